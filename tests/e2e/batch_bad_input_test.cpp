// tsk550 --batch given what a new user gets wrong: settings and profile files it may not or cannot use,
// tables of another page or cut short, a print job with nowhere to go. Each is told on standard error
// ("title: text"), the files already on disk stay as they were, and the macro goes on where it can.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/process_util.h"

using namespace e2e;

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Texts in the program's files are CP1251: "А", "Б", "В" and the two tabs the macros select.
const std::string kA = "\xC0";
const std::string kB = "\xC1";
const std::string kV = "\xC2";
const std::string kSelectConfig = "SelectPage(\xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF)\r\n";
const std::string kSelectArchive2 = "SelectPage(\xC0\xF0\xF5\xE8\xE2 2)\r\n";
const std::string kSelectArchive3 = "SelectPage(\xC0\xF0\xF5\xE8\xE2 3)\r\n";

std::string DeleteQuestion(const std::string& name) {
    return "Удаление подключения: Вы уверены что хотите удалить соединение: '" + name + "'\n";
}

class BatchBadInput : public ::testing::Test {
   protected:
    std::string Settings() const { return dir_.File("tsk550.cfg"); }
    std::string Profiles() const { return dir_.File("connection.cfg"); }

    RunResult Batch(const std::string& macro, std::vector<std::string> options = {}) {
        WriteBytes(dir_.File("job.kzm"), macro);
        std::vector<std::string> argv = {BinDir() + "/tsk550", "--config", Settings(), "--batch"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("job.kzm");
        return e2e::Run(argv, 60000, dir_.Path());
    }

    // A simulator on COM1 and one profile for it.
    void StartSimulator() {
        sim_ = std::make_unique<Simulator>(simDir_,
                                           std::vector<std::string>{"--state", simDir_.File("state.txt")});
        WriteBytes(Settings(), "[ports]\r\nCOM1=" + sim_->linkPath() + "\r\n");
        WriteBytes(Profiles(), "One=RS232[5](1)\r\n");
    }

    TTempFolder dir_;
    TTempFolder simDir_;
    std::unique_ptr<Simulator> sim_;
};

// Deleting a profile is what a macro does to both files: connection.cfg loses the line and the settings
// file takes the new selection.
TEST_F(BatchBadInput, SettingsFileThatCannotBeUsedIsLeftAsItIs) {
    const std::string textGarbage =
        "\xFD\xF2\xEE \xED\xE5 ini\r\n[MainForm\r\nWidth=\xF8\xE8\xF0\xEE\xEA\xE8\xE9\r\n";
    const std::string binary("\x01\x00\x02garbage\x00", 11);
    struct Case {
        const char* name;
        std::string settings;  // empty: no file
        bool readOnly;
        std::string err;
        std::string left;  // the profile the deletion leaves
    };
    const Case cases[] = {
        {"missing", "", false, DeleteQuestion("А"), kB},
        // Read all the same: the stored selection is the second profile.
        {"read-only", "[common]\r\ncur_connection=1\r\n", true, DeleteQuestion("Б"), kA},
        {"binary", binary, false,
         "Ошибка: Файл " + Settings() +
             " не является текстовым; Программа работает с настройками по умолчанию и не изменяет этот "
             "файл.\n" +
             DeleteQuestion("А"),
         kB},
        {"text garbage", textGarbage, false, DeleteQuestion("А"), kB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Settings());
        if (!c.settings.empty()) WriteBytes(Settings(), c.settings);
        if (c.readOnly) chmod(Settings().c_str(), 0444);
        WriteBytes(Profiles(), kA + "=Opto[1]\r\n" + kB + "=Opto[2]\r\n");

        const RunResult r = Batch("DeleteConnection\r\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadBytes(Profiles()), c.left + "=Opto[" + (c.left == kA ? "1" : "2") + "]\r\n");
        if (c.settings.empty()) continue;
        const std::string after = ReadBytes(Settings());
        if (c.settings == textGarbage) {
            // Lines it cannot read are kept as they were; the selection is added to them.
            EXPECT_EQ(after.substr(0, textGarbage.size()), textGarbage);
        } else {
            EXPECT_EQ(after, c.settings);
        }
    }
}

TEST_F(BatchBadInput, ProfileFileThatCannotBeSavedIsLeftAsItIs) {
    // Read-only: the deletion is asked, the reason it cannot be saved is told, the macro stops there (a
    // change that was not saved is a failure), and the file keeps all three profiles.
    const std::string three = kA + "=Opto[1]\r\n" + kB + "=Opto[2]\r\n" + kV + "=Opto[3]\r\n";
    WriteBytes(Profiles(), three);
    chmod(Profiles().c_str(), 0444);
    RunResult r = Batch("DeleteConnection\r\nDeleteConnection\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              DeleteQuestion("А") +
                  "Ошибка: Список подключений не сохранен: файл connection.cfg доступен только для чтения\n");
    EXPECT_EQ(ReadBytes(Profiles()), three);
    std::filesystem::remove(Profiles());

    // Not a text file: the one default profile is used (nothing to delete) and the file stays.
    const std::string binary = kA + std::string("=Opto\0\0\x01", 8);
    WriteBytes(Profiles(), binary);
    r = Batch("DeleteConnection\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Ошибка: Файл connection.cfg не является текстовым\n");
    EXPECT_EQ(ReadBytes(Profiles()), binary);
    std::filesystem::remove(Profiles());

    // Missing: the default profile is not written anywhere.
    r = Batch("DeleteConnection\r\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(Exists(Profiles()));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    return lines;
}

std::string Join(const std::vector<std::string>& lines, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i];
    return text;
}

TEST_F(BatchBadInput, TableOfAnotherPageOrCutShortIsRefused) {
    StartSimulator();
    RunResult r = Batch(kSelectConfig + "Read\r\nSaveToFile(config.txt)\r\n" + kSelectArchive2 +
                        "Read\r\nSaveToFile(errors.txt)\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> config = Lines(ReadBytes(dir_.File("config.txt")));
    const std::vector<std::string> errors = Lines(ReadBytes(dir_.File("errors.txt")));
    // Header, then border / row pairs: cut inside a row, and after a whole row's closing border.
    ASSERT_GT(config.size(), 40u);
    ASSERT_GT(errors.size(), 40u);
    std::string cutRow = Join(config, 30);
    cutRow += config[30].substr(0, 20);
    WriteBytes(dir_.File("config-cut.txt"), cutRow);
    WriteBytes(dir_.File("errors-cut.txt"), Join(errors, 32));

    struct Case {
        std::string page;
        std::string file;
        std::string err;
    };
    const Case cases[] = {
        {kSelectConfig, "errors.txt", "Ошибка: Cчитанный файл не таблица конфигурации\n"},
        {kSelectArchive2, "config.txt", "Ошибка: Файл не содержит таблицу «Архив ошибок»\n"},
        {kSelectArchive3, "errors.txt", "Ошибка: Файл не содержит таблицу «Архив внешних воздействий»\n"},
        {kSelectConfig, "config-cut.txt", "Ошибка: Файл config-cut.txt не является таблицей или поврежден\n"},
        {kSelectArchive2, "errors-cut.txt", "Ошибка: Файл не содержит таблицу «Архив ошибок»\n"},
        {kSelectConfig, "none.txt", "Ошибка: Файл не найден: none.txt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string before = ReadBytes(dir_.File(c.file));
        r = Batch(c.page + "LoadFromFile(" + c.file + ")\r\nSaveToFile(after.txt)\r\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadBytes(dir_.File(c.file)), before);
        EXPECT_FALSE(Exists(dir_.File("after.txt")));  // the macro stopped at the load
    }
}

TEST_F(BatchBadInput, PrintJobWithNowhereToGoIsAPrintError) {
    StartSimulator();
    const std::string cases[] = {dir_.File("no folder/report.pdf"), dir_.Path()};
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        const RunResult r =
            Batch(kSelectArchive2 + "PrintTable\r\nSaveToFile(after.txt)\r\n", {"--print-to", target});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err.rfind("Ошибка: Ошибка печати", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
        EXPECT_FALSE(Exists(dir_.File("after.txt")));
    }
    EXPECT_FALSE(Exists(dir_.File("no folder")));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.Path()));
}

}  // namespace
