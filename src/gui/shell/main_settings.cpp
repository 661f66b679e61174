/*
 * Reads and writes the main window's keys in the settings file, opening a fresh TIniFile at every
 * call so nothing stays open between calls. Reads go straight to the file, with a default for each
 * absent key. Every write goes through Update, which skips a read-only file or one that failed to
 * load, applies the change and rewrites the file. Update reports only the first write failure in
 * the life of this object.
 */
#include "gui/shell/main_settings.h"

#include "core/error.h"
#include "core/protocol/show_warning.h"
#include "core/settings_path.h"
#include "core/text/ini_file.h"
#include "core/text/atomic_save.h"

namespace tsk::gui {
namespace {

constexpr const char* kCommon = "common";
constexpr const char* kMainForm = "MainForm";

}  // namespace

std::optional<std::string> TMainSettings::LoadProblem() const {
    const TIniFile ini(SettingsFilePath());
    // An empty LoadError means the file loaded or is missing, so there is no problem to return.
    if (ini.LoadError().empty()) return std::nullopt;
    return ini.LoadError();
}

template <typename Fn>
void TMainSettings::Update(Fn&& change) {
    const std::string path = SettingsFilePath();
    if (IsReadOnlyFile(path)) return;
    TIniFile ini(path);
    if (!ini.LoadError().empty()) return;  // told at start-up; the file stays as it is
    change(ini);
    try {
        ini.UpdateFile();
    } catch (const TError& e) {
        // The flag belongs to this object, so a save that keeps failing shows its box once and
        // then stays silent.
        if (writeFailureReported_) return;
        writeFailureReported_ = true;
        ShowWarning(std::string("Настройки программы не сохранены.\n") + e.what());
    }
}

int TMainSettings::ReadCurConnection() const {
    // Gives 0 when the key, its section or the whole file is absent.
    return TIniFile(SettingsFilePath()).ReadInteger(kCommon, "cur_connection", 0);
}

void TMainSettings::WriteCurConnection(int index) {
    Update([index](TIniFile& ini) { ini.WriteInteger(kCommon, "cur_connection", index); });
}

TWindowPlacement TMainSettings::ReadPlacement() const {
    const TIniFile ini(SettingsFilePath());
    // A default-built placement supplies each key's fallback: a section without "Width" gives 800.
    const TWindowPlacement d;
    return {ini.ReadInteger(kMainForm, "State", d.state), ini.ReadInteger(kMainForm, "Left", d.left),
            ini.ReadInteger(kMainForm, "Top", d.top), ini.ReadInteger(kMainForm, "Width", d.width),
            ini.ReadInteger(kMainForm, "Height", d.height)};
}

void TMainSettings::WritePlacement(const TWindowPlacement& p) {
    Update([&p](TIniFile& ini) {
        ini.WriteInteger(kMainForm, "State", p.state);
        ini.WriteInteger(kMainForm, "Left", p.left);
        ini.WriteInteger(kMainForm, "Top", p.top);
        ini.WriteInteger(kMainForm, "Width", p.width);
        ini.WriteInteger(kMainForm, "Height", p.height);
    });
}

TBenchSettings TMainSettings::ReadBench() const { return ReadBenchSettings(SettingsFilePath()); }

}  // namespace tsk::gui
