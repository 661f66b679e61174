/*
 * Checks TIniFile, which reads and writes Windows-style settings files, against real files in a
 * fresh temporary folder. Lookups ignore case in section and key names, use only the first of
 * duplicate keys and of duplicate sections, and skip comments and lines outside any section.
 * Writes change only the lines they touch or append new ones, and UpdateFile writes nothing unless
 * some value actually differs. Values pass through CP1251, so a read right after a write already
 * shows what a reload would. Files that cannot be loaded give defaults and a LoadError text, and
 * UpdateFile refuses to overwrite them with a TError.
 */
#include "core/text/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "core/error.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;
using TNames = std::vector<std::string>;

// A settings file as people leave them: comments, odd spacing, a stray line, CP1251 text.
const std::string kSample =
    "; written by hand\r\n"
    "orphan=before any section\r\n"
    "[Main]\r\n"
    "  Port = COM3  \r\n"
    "Speed=9600\r\n"
    "# disabled=1\r\n"
    "Name=\xD1\xF7\xB8\xF2\xF7\xE8\xEA\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Empty=\r\n"
    "port=COM9\r\n"
    "not a key line\r\n"
    "\r\n"
    "; comment about ports\r\n"
    "[ ports ] trailing text\r\n"
    "COM1=/dev/ttyUSB0\r\n"
    "[main]\r\n"
    "Hidden=1\r\n";

// Returns the file's inode number; a save that writes a new file and renames it into place changes
// it, so an equal number before and after shows the file was left alone.
ino_t InodeOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("stat failed");
    return st.st_ino;
}

// Each test gets its own temporary folder; m_path names a file in it that does not exist until
// Sample writes kSample there. m_dir is declared before m_path, and members initialize in
// declaration order, so m_dir is already built when m_path calls File on it.
class IniFileTest : public ::testing::Test {
   protected:
    std::string Sample() {
        WriteBytes(m_path, kSample);
        return m_path;
    }
    TTempFolder m_dir;
    const std::string m_path = m_dir.File("tsk550.cfg");
};

TEST_F(IniFileTest, ReadsWithWindowsRules) {
    TIniFile ini(Sample());
    EXPECT_EQ(ini.LoadError(), "");
    // The value in "  Port = COM3  " is trimmed, and the later "port=COM9" is never seen because
    // the first matching key wins.
    EXPECT_EQ(ini.ReadString("MAIN", "pOrT", "-"), "COM3");  // trimmed; the first of two wins
    EXPECT_EQ(ini.ReadString("main", "name", "-"), "Счётчик");
    // Surrounding double quotes are removed, but the blanks inside them are kept.
    EXPECT_EQ(ini.ReadString("main", "Quoted", "-"), "  padded  ");
    EXPECT_EQ(ini.ReadString("main", "Empty", "-"), "");  // present, so not the default
    EXPECT_EQ(ini.ReadString("main", "disabled", "-"), "-");
    EXPECT_EQ(ini.ReadString("main", "Hidden", "-"), "-");  // a repeated section is not consulted
    // A key line before the first section header belongs to no section, so no section lookup finds
    // it.
    EXPECT_EQ(ini.ReadString("main", "orphan", "-"), "-");
    EXPECT_EQ(ini.ReadString("Ports", "com1", "-"), "/dev/ttyUSB0");
    EXPECT_EQ(ini.ReadString("absent", "Port", "-"), "-");
    EXPECT_EQ(ini.ReadInteger("Main", "Speed", 0), 9600);

    // Sections lists each name once, in file order and as first spelled; the blanks inside the
    // brackets and the text after "]" are dropped.
    EXPECT_EQ(ini.Sections(), (TNames{"Main", "ports"}));
    // Only the first [Main] is listed, each key once in its first spelling; comments, the
    // duplicate "port" and the line without "=" are not keys.
    EXPECT_EQ(ini.ReadSection("MAIN"), (TNames{"Port", "Speed", "Name", "Quoted", "Empty"}));
    EXPECT_TRUE(ini.SectionExists("PORTS"));
    // A section name must match as a whole; only letter case is ignored.
    EXPECT_FALSE(ini.SectionExists("port"));
    EXPECT_TRUE(ini.ValueExists("main", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("main", "Hidden"));
    EXPECT_FALSE(ini.ValueExists("ports", "Port"));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    struct TCase {
        const char* value;
        int expected;  // 77 is the default, i.e. "not a number"
    };
    const TCase cases[] = {
        {"42", 42},
        {" -7 ", -7},
        {"+5", 5},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"0x7FFFFFFF", INT_MAX},
        {"2147483648", 77},
        {"0x80000000", 77},
        {"12abc", 77},
        {"", 77},
        {"abc", 77},
        {"0x", 77},
        {"1.5", 77},
        {"--1", 77},
        {"0x-1", 77},
        {"- 1", 77},
        {"\"12\"", 12},
        {"99999999999999999999", 77},
    };
    // m_path does not exist here and UpdateFile is never called, so every write stays in memory;
    // each case overwrites the same key, so each read sees only that case's value.
    TIniFile ini(m_path);
    for (const TCase& c : cases) {
        ini.WriteString("n", "v", c.value);
        // A value counts as an integer only if it fits in int, with optional blanks, one sign, a
        // 0x or 0X prefix and nothing else; for example "0x80000000" is 2147483648, one above
        // INT_MAX, so it gives the default. "\"12\"" gives 12 because quotes are stripped first.
        EXPECT_EQ(ini.ReadInteger("n", "v", 77), c.expected) << c.value;
    }
    EXPECT_EQ(ini.ReadInteger("n", "absent", 77), 77);

    // Any integer other than zero reads as true and zero as false, whether decimal or hex; the
    // default passed is the opposite of the expected value, so falling back to it would fail the
    // check.
    for (auto [value, expected] : {std::pair{"1", true}, {"0", false}, {"-3", true}, {"0x0", false}}) {
        ini.WriteString("b", "v", value);
        EXPECT_EQ(ini.ReadBool("b", "v", !expected), expected) << value;
    }
    ini.WriteString("b", "v", "true");  // not an integer: the default, whichever it is
    EXPECT_TRUE(ini.ReadBool("b", "v", true));
    EXPECT_FALSE(ini.ReadBool("b", "v", false));

    ini.WriteInteger("w", "i", -123);
    ini.WriteBool("w", "t", true);
    ini.WriteBool("w", "f", false);
    // WriteInteger stores decimal text and WriteBool stores "1" or "0", which is the form ReadBool
    // reads back.
    EXPECT_EQ(ini.ReadString("w", "i", ""), "-123");
    EXPECT_EQ(ini.ReadString("w", "t", ""), "1");
    EXPECT_EQ(ini.ReadString("w", "f", ""), "0");
}

// Only the lines written change; everything else goes back byte for byte.
TEST_F(IniFileTest, WritesInPlaceAndAppends) {
    TIniFile ini(Sample());
    ini.WriteString("MAIN", "PORT", "COM4");         // first of the duplicates, original spelling kept
    ini.WriteInteger("main", "NewKey", 5);           // after the section's last entry, before blank + comment
    ini.WriteString("ports", "COM2", "/dev/ttyS0");  // section without trailing blanks
    ini.WriteString("Новый", "Ключ", "значение");    // new section at the end
    ini.UpdateFile();
    // In the expected text the rewritten Port line loses its original spacing but keeps the file's
    // spelling of the key, NewKey lands before the blank line and comment that end [Main], the new
    // section is preceded by one blank line, and its name, key and value are written as CP1251
    // bytes.
    const std::string expected =
        "; written by hand\r\n"
        "orphan=before any section\r\n"
        "[Main]\r\n"
        "Port=COM4\r\n"
        "Speed=9600\r\n"
        "# disabled=1\r\n"
        "Name=\xD1\xF7\xB8\xF2\xF7\xE8\xEA\r\n"
        "Quoted=\"  padded  \"\r\n"
        "Empty=\r\n"
        "port=COM9\r\n"
        "not a key line\r\n"
        "NewKey=5\r\n"
        "\r\n"
        "; comment about ports\r\n"
        "[ ports ] trailing text\r\n"
        "COM1=/dev/ttyUSB0\r\n"
        "COM2=/dev/ttyS0\r\n"
        "[main]\r\n"
        "Hidden=1\r\n"
        "\r\n"
        "[\xCD\xEE\xE2\xFB\xE9]\r\n"
        "\xCA\xEB\xFE\xF7=\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n";
    EXPECT_EQ(ReadBytes(m_path), expected);

    // A fresh object loading the saved file finds the new values with lookups in any letter case,
    // so the appended lines parse back.
    TIniFile reloaded(m_path);
    EXPECT_EQ(reloaded.ReadString("main", "port", ""), "COM4");
    EXPECT_EQ(reloaded.ReadString("Новый", "Ключ", ""), "значение");
    EXPECT_EQ(reloaded.ReadInteger("Main", "newkey", 0), 5);
}

TEST_F(IniFileTest, RewritesOnlyWhenSomethingChanged) {
    {
        TIniFile ini(m_path);  // missing file
        EXPECT_EQ(ini.LoadError(), "");
        EXPECT_FALSE(ini.SectionExists("x"));
        // Nothing was written, so no file is created.
        ini.UpdateFile();
        EXPECT_FALSE(std::filesystem::exists(m_path));
        ini.WriteString("s", "k", "v");
        ini.UpdateFile();
        // A new file holds only the header and the key line, each ending in CR LF, with no blank
        // line before the header.
        EXPECT_EQ(ReadBytes(m_path), "[s]\r\nk=v\r\n");
    }
    TIniFile ini(Sample());
    // The inode is taken before a run of writes and erases that all leave every value as it was.
    const ino_t before = InodeOf(m_path);
    ini.WriteString("main", "speed", "9600");    // same value
    ini.WriteString("main", "Port", "  COM3 ");  // same once trimmed, as a reload would read it
    // Erasing a key or section that does not exist counts as no change.
    ini.EraseKey("main", "absent");
    ini.EraseSection("absent");
    ini.UpdateFile();
    EXPECT_EQ(InodeOf(m_path), before);  // AtomicSave would have put a new file in place
    EXPECT_EQ(ReadBytes(m_path), kSample);
}

TEST_F(IniFileTest, EraseKeyAndSection) {
    TIniFile ini(Sample());
    ini.EraseKey("MAIN", "port");  // both copies, or the second would surface
    EXPECT_FALSE(ini.ValueExists("main", "Port"));
    ini.EraseSection("main");  // both sections of that name, each with all its lines
    EXPECT_EQ(ini.Sections(), TNames{"ports"});
    ini.UpdateFile();
    // A section owns every line up to the next header, so the blank line and the comment above "[
    // ports ]" go with [Main]; the lines before the first header stay.
    EXPECT_EQ(ReadBytes(m_path),
              "; written by hand\r\n"
              "orphan=before any section\r\n"
              "[ ports ] trailing text\r\n"
              "COM1=/dev/ttyUSB0\r\n");
}

TEST_F(IniFileTest, TruncatedFileReadsAndIsCompletedOnWrite) {
    // The last line has no line end; it is still read, and the line end is added to it before z is
    // appended.
    WriteBytes(m_path, "[a]\r\nx=1\r\ny=2");
    TIniFile ini(m_path);
    EXPECT_EQ(ini.ReadInteger("a", "y", 0), 2);
    ini.WriteString("a", "z", "3");
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(m_path), "[a]\r\nx=1\r\ny=2\r\nz=3\r\n");
}

TEST_F(IniFileTest, ValuesAreStoredAsTheFileWillHoldThem) {
    TIniFile ini(m_path);
    // Each CR and each LF becomes a blank, so "one\r\ntwo" reads back as "one  two" with two
    // blanks.
    ini.WriteString("s", "multi", "one\r\ntwo");  // a line break would split the entry
    ini.WriteString("s", "emoji", "a😀b");         // not in CP1251
    EXPECT_EQ(ini.ReadString("s", "multi", ""), "one  two");
    EXPECT_EQ(ini.ReadString("s", "emoji", ""), "a?b");
    ini.UpdateFile();
    TIniFile reloaded(m_path);
    EXPECT_EQ(reloaded.ReadString("s", "multi", ""), "one  two");
    EXPECT_EQ(reloaded.ReadString("s", "emoji", ""), "a?b");
    EXPECT_EQ(reloaded.ReadSection("s"), (TNames{"multi", "emoji"}));
}

// Files that cannot be loaded give defaults and an explanation, and are never overwritten.
TEST_F(IniFileTest, DamagedFilesGiveDefaults) {
    // A value line of ten mebibytes is longer than the loader accepts.
    std::string hugeLine = "[a]\r\nk=";
    hugeLine.append(10 * 1024 * 1024, '1');
    struct TCase {
        std::string bytes;
        std::string error;
    };
    // The length 14 is given so the string keeps the NUL and the bytes after it; those bytes make
    // the loader treat the file as not text.
    const TCase cases[] = {
        {std::string("[a]\r\nk=5\r\n\0\x01\x02\xFF", 14), "Файл " + m_path + " не является текстовым"},
        {hugeLine + "\r\n", "Слишком длинная строка в файле " + m_path},
    };
    for (const TCase& c : cases) {
        WriteBytes(m_path, c.bytes);
        TIniFile ini(m_path);
        EXPECT_EQ(ini.LoadError(), c.error);
        EXPECT_EQ(ini.ReadInteger("a", "k", -1), -1);
        EXPECT_TRUE(ini.Sections().empty());
        // With nothing changed UpdateFile returns quietly; only after a write does it refuse.
        ini.UpdateFile();  // nothing changed: nothing to refuse
        ini.WriteInteger("a", "k", 1);
        try {
            ini.UpdateFile();
            ADD_FAILURE() << "a damaged file was overwritten";
        } catch (const TError& e) {
            // The refusal repeats the load error and adds that the changes were not saved, and the
            // file's bytes are checked to be unchanged.
            EXPECT_EQ(std::string(e.what()), c.error + ". Изменения не сохранены.");
        }
        EXPECT_EQ(ReadBytes(m_path), c.bytes);
    }

    // A folder at the settings path is reported through LoadError rather than being read as a
    // missing file.
    std::filesystem::create_directory(m_dir.File("dir.cfg"));
    TIniFile folder(m_dir.File("dir.cfg"));
    EXPECT_EQ(folder.LoadError(), m_dir.File("dir.cfg") + " не является файлом");
}

TEST_F(IniFileTest, UpdateFailureIsReported) {
    // The parent folder does not exist, so the save cannot create the file and UpdateFile must
    // throw TError rather than drop the change.
    TIniFile ini(m_dir.File("absent/tsk550.cfg"));
    ini.WriteString("s", "k", "v");
    EXPECT_THROW(ini.UpdateFile(), TError);
}

}  // namespace
}  // namespace tsk
