/*
 * Tests the layer that reads and writes text files as lists of lines. Reading splits on CR LF, LF
 * or a lone CR and turns CP1251 into UTF-8; writing does the reverse and ends every line with CR
 * LF. Each failure is a TError whose message names the path: a missing file, something that is not
 * a regular file, NUL bytes and an over-long line each have their own message.
 * ReadTextFileLinesIfExists gives nullopt only for a missing file and raises for all the other
 * failures. Every test writes raw bytes into a TTempFolder, then checks the lines or the error
 * text.
 */
#include "core/text/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "core/error.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;
using TLines = std::vector<std::string>;

// Turns a read into its error text so that cases can compare messages directly; a read that
// succeeds gives "no error", which matches no expected message.
std::string ReadError(const std::string& path) {
    try {
        ReadTextFileLines(path);
    } catch (const TError& e) {
        return e.what();
    }
    return "no error";
}

TEST(TextFileTest, SplitsLinesWhateverTheLineEnds) {
    struct TCase {
        std::string bytes;
        TLines lines;
    };
    // A line end closes the line before it, so the final line end adds no empty line but one in
    // the middle does: "a\r\n\r\n" gives "a" and one empty line.
    const TCase cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb", {"a", "b"}},  // last line cut short
        {"a\nb\r\nc\n", {"a", "b", "c"}},
        {"a\r\n\r\n", {"a", ""}},  // only the final line end is not a line
        {"\n\nx", {"", "", "x"}},
        {"a\r", {"a"}},  // CR alone ends a line too
        {"a\rb\r\n", {"a", "b"}},
        {"// note\rRead\rSaveToFile(x.txt)\r", {"// note", "Read", "SaveToFile(x.txt)"}},
        {"a\r\rb\n\rc", {"a", "", "b", "", "c"}},
        {"\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xB9 5\r\n", {"Привет", "№ 5"}},
    };
    TTempFolder dir;
    const std::string path = dir.File("t.txt");
    for (const TCase& c : cases) {
        WriteBytes(path, c.bytes);
        EXPECT_EQ(ReadTextFileLines(path), c.lines) << ::testing::PrintToString(c.bytes);
    }
}

TEST(TextFileTest, WritesCp1251WithCrLfAndReadsItBack) {
    TTempFolder dir;
    const std::string path = dir.File("list.snlst");
    const TLines lines = {"Счётчик №1", "", "  spaces kept  ", "x"};
    WriteTextFileLines(path, lines);
    // Every line ends in CR LF, the empty one included, and blanks at both ends of a line are
    // written as they are.
    EXPECT_EQ(ReadBytes(path), "\xD1\xF7\xB8\xF2\xF7\xE8\xEA \xB9\x31\r\n\r\n  spaces kept  \r\nx\r\n");
    EXPECT_EQ(ReadTextFileLines(path), lines);

    // An empty list writes an empty file, with no line end at all.
    WriteTextFileLines(path, {});
    EXPECT_EQ(ReadBytes(path), "");
    WriteTextFileLines(path, {"café"});
    // A character that has no CP1251 byte is written as "?".
    EXPECT_EQ(ReadBytes(path), "caf?\r\n");
}

TEST(TextFileTest, MissingFile) {
    TTempFolder dir;
    const std::string path = dir.File("absent.kzm");
    EXPECT_EQ(ReadError(path), "Файл не найден: " + path);
    // Both a missing file and a file in a missing folder give nullopt instead of an error.
    EXPECT_EQ(ReadTextFileLinesIfExists(path), std::nullopt);
    EXPECT_EQ(ReadTextFileLinesIfExists(dir.File("absent/deeper.kzm")), std::nullopt);

    WriteBytes(path, "x\r\n");
    EXPECT_EQ(ReadTextFileLinesIfExists(path), TLines{"x"});
}

TEST(TextFileTest, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
    TTempFolder dir;
    const std::string folder = dir.File("folder.kzm");
    std::filesystem::create_directory(folder);
    // A FIFO with no writer: opening it for reading the usual way would wait for ever.
    const std::string fifo = dir.File("connection.cfg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // /dev/null exists and opens but is a device, not a regular file, so it gets the same refusal
    // as the folder and the FIFO, also from ReadFileBytes.
    for (const std::string& path : {folder, fifo, std::string("/dev/null")}) {
        const std::string expected = path + " не является файлом";
        EXPECT_EQ(ReadError(path), expected);
        try {
            ReadTextFileLinesIfExists(path);
            ADD_FAILURE() << "an existing but unreadable file must not pass for a missing one";
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
        try {
            ReadFileBytes(path, 100);
            ADD_FAILURE() << path;
        } catch (const TError& e) {
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

TEST(TextFileTest, NulBytesMeanNotText) {
    TTempFolder dir;
    const std::string path = dir.File("image.kzm");
    const std::string notText = "Файл " + path + " не является текстовым";
    WriteBytes(path, std::string("MZ\x90\0\x03\0", 6));
    EXPECT_EQ(ReadError(path), notText);
    // Far into the file, past the first read.
    std::string bytes;
    // 20000 lines of 14 bytes each put the NUL after 280000 bytes.
    for (int i = 0; i < 20000; ++i) bytes += "line of text\r\n";
    WriteBytes(path, bytes + std::string(1, '\0'));
    EXPECT_EQ(ReadError(path), notText);
    // Also when the IfExists variant is used: only a missing file is excused.
    EXPECT_THROW(ReadTextFileLinesIfExists(path), TError);
}

TEST(TextFileTest, LineLengthLimit) {
    TTempFolder dir;
    const std::string path = dir.File("long.txt");
    const std::string tooLong = "Слишком длинная строка в файле " + path;
    // The limit counts the line's own bytes; its line end is not part of it.
    const std::string longest(kMaxTextLineBytes, 'a');

    // Lines at the limit pass, also when they straddle reads and end in CR LF, LF, CR or nothing.
    WriteBytes(path, longest + "\r\n" + longest + "\n" + longest + "\r\n" + longest + "\r");
    EXPECT_EQ(ReadTextFileLines(path), TLines(4, longest));
    WriteBytes(path, "short\r\n" + longest);
    EXPECT_EQ(ReadTextFileLines(path), (TLines{"short", longest}));

    // Each file has at least one line one byte over the limit: a trailing "b" with or without a
    // line end, a middle line ended by a lone CR, two limits with no break, and a single 10 MiB
    // line.
    for (const std::string& bytes : {longest + "b", longest + "b\r\n", "x\r\n" + longest + "b\rc",
                                     longest + longest + "\n", std::string(10 * 1024 * 1024, 'z')}) {
        WriteBytes(path, bytes);
        EXPECT_EQ(ReadError(path), tooLong) << bytes.size() << " bytes";
    }
}

}  // namespace
}  // namespace tsk
