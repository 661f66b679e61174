#include "core/protocol/profile_list.h"

#include "core/connection/port_types.h"
#include "core/error.h"
#include "core/protocol/profile.h"
#include "core/protocol/search_bounds.h"
#include "core/settings_path.h"
#include "core/text/text_file.h"

namespace tsk {
namespace {

// Cut to at most bytes, never inside a UTF-8 sequence.
std::string CutText(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

}  // namespace

void TBadLineReport::Add(const std::string& path, size_t lineNumber, const std::string& error) {
    if (shown_.size() == kShownBadLines) {
        ++more_;
        return;
    }
    shown_.push_back(
        CutText(path + ", строка " + std::to_string(lineNumber) + ": " + error, kBadLineTextBytes));
}

std::vector<std::string> TBadLineReport::Lines() const {
    std::vector<std::string> lines = shown_;
    if (more_ > 0) lines.push_back("... и ещё " + std::to_string(more_) + " строк с ошибками");
    return lines;
}

ProfileList LoadProfileList(const std::string& path) {
    ProfileList list;
    const auto lines = ReadTextFileLinesIfExists(path);
    if (!lines) return list;
    for (size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        if (line.empty()) continue;
        try {
            ParseProfile(line);
            list.profiles.push_back(line);
        } catch (const TUnsupportedPortType&) {
            list.profiles.push_back(line);  // well formed; kept for the builds that open it
        } catch (const TError& e) {
            list.errors.Add(path, i + 1, e.what());
        }
    }
    return list;
}

void SaveProfileList(const std::string& path, const std::vector<std::string>& profiles) {
    WriteTextFileLines(path, profiles);
}

std::string FindProfile(const std::vector<std::string>& profiles, const std::string& name) {
    for (const auto& profile : profiles) {
        const size_t eq = profile.find('=');
        if (eq != std::string::npos && profile.compare(0, eq, name) == 0) return profile;
    }
    return {};
}

std::vector<std::string> LoadSerialNumbers(const std::string& path) {
    std::vector<std::string> serials;
    const auto lines = ReadTextFileLinesIfExists(path);
    if (!lines) return serials;
    for (size_t i = 0; i < lines->size(); ++i) {
        const std::string& line = (*lines)[i];
        if (line.empty()) continue;
        if (SerialMaskError(line)) {
            throw TError(path + ", строка " + std::to_string(i + 1) + ": '" + line +
                         "' - не заводской номер (до 8 цифр, латинских букв или '?')");
        }
        serials.push_back(line);
    }
    return serials;
}

namespace {

std::string SettingsFolder() {
    const std::string settings = SettingsFilePath();
    const size_t slash = settings.rfind('/');
    return slash == std::string::npos ? std::string(".") : settings.substr(0, slash);
}

}  // namespace

std::string SerialSaveFilePath() { return SettingsFolder() + "/" + kSerialListFile; }

std::string SerialListFolder() { return SettingsFolder() + "/" + kSerialListFolderName; }

void SaveSerialNumbers(const std::string& path, const std::vector<std::string>& serialNumbers) {
    WriteTextFileLines(path, serialNumbers);
}

}  // namespace tsk
