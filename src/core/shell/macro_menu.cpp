/*
 * Builds the macro menu from a folder's ".kzm" files. It lists and sorts the files, maps each file
 * name to its caption, and maps a caption back to the file name it runs.
 */
#include "core/shell/macro_menu.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tsk {
namespace {

// Only A-Z are folded, so other bytes, such as those of UTF-8 letters, compare by their raw
// values.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(const std::string& text) {
    std::string folded = text;
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
    return folded;
}

}  // namespace

std::vector<std::string> ListMacroFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return names;
    // An error while advancing ends the listing with the names found so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        if (Folded(name).ends_with(kMacroExtension) && it->is_regular_file(typeError)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string fa = Folded(a), fb = Folded(b);
        // Names equal when folded, such as "A.kzm" and "a.kzm", fall back to plain byte order, so
        // any two distinct names have a fixed order.
        return fa != fb ? fa < fb : a < b;
    });
    return names;
}

std::string MacroMenuCaption(const std::string& fileName) { return fileName.substr(0, fileName.find('.')); }

std::string MacroFileForCaption(const std::string& caption) { return caption + kMacroExtension; }

}  // namespace tsk
