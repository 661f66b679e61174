/*
 * Gives each test a fresh, uniquely named folder under the system temp directory, removed with
 * everything inside it when the object is destroyed, plus whole-file byte reads and truncating
 * writes.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tsk::test {

TTempFolder::TTempFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "tsk550-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in the buffer itself, so templ holds the created
    // folder's path afterwards.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TTempFolder::~TTempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::set<std::string> TTempFolder::Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.insert(entry.path().filename().string());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopened stream yields no characters, which is how an unreadable file becomes "".
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace tsk::test
