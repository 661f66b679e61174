#include "core/protocol/profile_list.h"

#include "core/connection/port_types.h"
#include "core/error.h"
#include "core/protocol/profile.h"
#include "core/protocol/search_bounds.h"
#include "core/settings_path.h"
#include "core/text/text_file.h"

namespace tsk {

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
            list.errors.push_back(path + ", строка " + std::to_string(i + 1) + ": " + e.what());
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
