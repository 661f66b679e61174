/*
 * Tests how ParseProfile splits profile text into name, port type, bracketed addressing and
 * parameters, how bad text is reported, and how ComposeProfile and TConnection::WithProfileAddress
 * write it back. TConnection's port adoption is covered too. The list tests load the connection
 * file, keeping good lines and collecting bad ones in a capped report. They edit the list under a
 * given ordering and save it with bad lines kept, never rewriting a damaged or read-only file. The
 * serial number list gets the same refuse-whole treatment. File tests work inside a TTempFolder.
 */
#include "core/protocol/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/connection/port_types.h"
#include "core/error.h"
#include "core/protocol/connection.h"
#include "core/protocol/profile_list.h"
#include "core/settings_path.h"
#include "core/text/plain_text.h"
#include "support/temp_folder.h"

using namespace tsk;

namespace {

// Gives the TError text ParseProfile throws, or an empty string when it parses, so tests compare
// messages directly.
std::string ErrorOf(const std::string& text) {
    try {
        ParseProfile(text);
    } catch (const TError& e) {
        return e.what();
    }
    return "";
}

// Stands in for the dial-up modem port: kind 6, settings compared by a tag.
class TStandInModem : public TPort {
   public:
    explicit TStandInModem(int tag) : tag_(tag) {}
    // Open returns 30 and reads and writes do nothing, so no device is needed; the tests rely on
    // Kind and SameSettings.
    int Open() override { return 30; }
    int Write(const uint8_t*, int) override { return 0; }
    int Read(uint8_t*, int, unsigned, TReplyEnd*) override { return 0; }
    PortKind Kind() const override { return PortKind::Modem; }
    bool SameSettings(const TPort& other) const override {
        return static_cast<const TStandInModem&>(other).tag_ == tag_;
    }

   private:
    // Equal tags mean the same modem settings.
    int tag_;
};

}  // namespace

// A profile is name=Type[address,repeats,serial,extended](params), with every part but the type
// optional. Text after the type that is neither brackets nor parentheses is ignored, and an empty
// bracket field keeps its default.
TEST(Profile, ShapesParse) {
    struct Case {
        std::string text;
        PortKind kind;
        std::string name;
        int address;
        int repeats;
        std::string serial;
        int extended;
        std::string params;
    };
    const Case cases[] = {
        {"Opto(1)", PortKind::Opto, "", 0, 0, "", 0, "1"},
        {"Щит 3=RS485[5,2,,1](3,19200)", PortKind::RS485, "Щит 3", 5, 2, "", 1, "3,19200"},
        {"a=Opto[0,0,1234????,0](1)", PortKind::Opto, "a", 0, 0, "1234????", 0, "1"},
        {"RS232", PortKind::RS232, "", 0, 0, "", 0, ""},
        {"RS232 trailing words", PortKind::RS232, "", 0, 0, "", 0, ""},
        {"CL[1](2)", PortKind::CL, "", 1, 0, "", 0, "2"},
        {"x=MBUS[255,1,,2]", PortKind::MBUS, "x", 255, 1, "", 0, ""},    // extended 2 is 0
        {"RS232[,,,4294967297]", PortKind::RS232, "", 0, 0, "", 0, ""},  // wider than 32 bits: no number
        {"RS232[x,y,,1]", PortKind::RS232, "", 0, 0, "", 1, ""},         // not numbers: defaults kept
        {"a=b=RS232(1)", PortKind::Unknown, "", 0, 0, "", 0, ""},        // the name ends at the first "="
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Unknown in the table means ParseProfile must throw, and the message quotes everything
        // after the first "=".
        if (c.kind == PortKind::Unknown) {
            EXPECT_EQ(ErrorOf(c.text), "Ошибка создания соединения 'b=RS232(1)'");
            continue;
        }
        // port is the object made for the matched type, and params keeps the parenthesised text as
        // written.
        const TParsedProfile p = ParseProfile(c.text);
        EXPECT_EQ(p.port->Kind(), c.kind);
        EXPECT_EQ(p.fields.name, c.name);
        EXPECT_EQ(p.fields.address, c.address);
        EXPECT_EQ(p.fields.repeats, c.repeats);
        EXPECT_EQ(p.fields.serialNumber, c.serial);
        EXPECT_EQ(p.fields.extended, c.extended);
        EXPECT_EQ(p.params, c.params);
    }
}

// Longer names are matched before their prefixes, so "CLOU" wins over "CL"; no match gives null.
TEST(Profile, TypeNamesAreTriedInOrder) {
    EXPECT_EQ(MatchPortType("CLOU_3=x")->kind, PortKind::Clou);  // not the current loop
    EXPECT_EQ(MatchPortType("CLOU(33)")->kind, PortKind::Clou);
    EXPECT_EQ(MatchPortType("CL(3)")->kind, PortKind::CL);
    EXPECT_EQ(MatchPortType("Модем(1)")->kind, PortKind::Modem);
    EXPECT_EQ(MatchPortType("rs232(1)"), nullptr);  // case-sensitive
}

// Each creation error quotes the profile from the type onward, without "name=". An empty profile
// adds its own reason, and a bad serial speed gets the port's message with the allowed range.
TEST(Profile, BadProfilesNameTheTextAfterTheName) {
    EXPECT_EQ(ErrorOf("n=Serial(1)"), "Ошибка создания соединения 'Serial(1)'");
    EXPECT_EQ(ErrorOf("n=RS232[5,0(1)"), "Ошибка создания соединения 'RS232[5,0(1)'");
    EXPECT_EQ(ErrorOf("RS232(1"), "Ошибка создания соединения 'RS232(1'");
    EXPECT_EQ(ErrorOf(""), "Ошибка создания соединения '': подключение не выбрано");
    EXPECT_EQ(ErrorOf("RS232(1,99)"),
              "Ошибка задания параметров последовательного порта: скорость вне "
              "диапазона 100..115200");
}

// Address and repeat count must lie in 0..255. An overflowing number gets the same range message
// instead of being read as some other value.
TEST(Profile, AddressingOutOfRangeIsRefusedNotWrapped) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"a=RS485[261](3)", "Ошибка создания соединения 'RS485[261](3)': адрес вне диапазона 0..255"},
        {"RS485[256]", "Ошибка создания соединения 'RS485[256]': адрес вне диапазона 0..255"},
        {"RS485[-1]", "Ошибка создания соединения 'RS485[-1]': адрес вне диапазона 0..255"},
        {"RS485[99999999999999999999]",
         "Ошибка создания соединения 'RS485[99999999999999999999]': адрес вне диапазона 0..255"},
        {"RS485[1,300]", "Ошибка создания соединения 'RS485[1,300]': число повторов вне диапазона 0..255"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

// Default fields write no brackets, but once any field differs all four are written. A serial
// shorter than eight characters is padded with "?" to eight and a longer one is cut to its first
// eight, which ParseProfile reads back unchanged.
TEST(Profile, CanonicalWritingParsesBack) {
    TProfileFields f;
    EXPECT_EQ(ComposeProfile(f, "Opto", "1"), "Opto(1)");
    f.name = "n";
    f.address = 5;
    EXPECT_EQ(ComposeProfile(f, "RS485", ""), "n=RS485[5,0,,0]");
    f.serialNumber = "12345";
    f.extended = 1;
    EXPECT_EQ(ComposeProfile(f, "RS232", "3"), "n=RS232[5,0,12345???,1](3)");
    f.serialNumber = "1234567890";
    const std::string text = ComposeProfile(f, "RS232", "3");
    EXPECT_EQ(text, "n=RS232[5,0,12345678,1](3)");
    const auto back = ParseProfile(text);
    EXPECT_EQ(back.fields.serialNumber, "12345678");
    EXPECT_EQ(back.fields.address, 5);
    EXPECT_EQ(back.fields.extended, 1);
}

// The new address replaces the first bracket field and the other fields stay. A profile without
// brackets gains "[address]" and, with no name, a leading "=". An address outside 0..255 returns
// the text unchanged.
TEST(Profile, WithProfileAddress) {
    struct Case {
        std::string text;
        int address;
        std::string expected;
    };
    const Case cases[] = {
        {"Opto(1)", 5, "=Opto[5](1)"},
        {"a=RS485[3,2,,1](2)", 7, "a=RS485[7,2,,1](2)"},
        {"a=RS485[3](2)", 0, "a=RS485[0](2)"},
        {"RS232", 255, "=RS232[255]"},
        {"a=RS232(1)", 256, "a=RS232(1)"},
        {"a=RS232(1)", -1, "a=RS232(1)"},
        // An unclosed part gets closed; the parameters stay (COM3 does not become COM1).
        {"a=RS232[4(3)", 9, "a=RS232[9](3)"},
        {"a=RS232[4,2(3,19200)", 9, "a=RS232[9,2](3,19200)"},
        {"a=RS232[4", 9, "a=RS232[9]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string result = TConnection::WithProfileAddress(c.text, c.address);
        EXPECT_EQ(result, c.expected);
        // Only a valid address is read back: ProfileAddress must find it, and the name before "=",
        // even an empty one, must survive.
        if (c.address >= 0 && c.address <= 255) {
            EXPECT_EQ(TConnection::ProfileAddress(result), c.address);
            EXPECT_EQ(ParseProfile(result).fields.name, c.expected.substr(0, c.expected.find('=')));
        }
    }
}

TEST(Profile, ConnectTakesOverTheAddressingOnlyWhenOpenSucceeds) {
    test::TTempFolder dir;
    // Settings point at a file in the temp folder that does not exist, and the empty path is
    // restored at the end so later tests are not affected.
    SetSettingsFilePath(dir.File("none.cfg"));
    TConnection connection;
    connection.SetNetAddress(9);
    // Connect installs the RS232 port before opening it. Because the open fails, the address 9 set
    // earlier and the serial-addressing flag stay as they were.
    EXPECT_THROW(connection.Connect("a=RS232[5,2,12345,1](200)"), TError);  // COM200: no such device
    EXPECT_EQ(connection.NetAddress(), 9);
    EXPECT_FALSE(connection.SerialAddressing());
    EXPECT_EQ(connection.Port().Kind(), PortKind::RS232);  // installed, not opened
    SetSettingsFilePath("");
}

// AdoptPort returns the port now installed, so comparing addresses shows whether the old object
// was kept or replaced.
TEST(Profile, SameModemIsKeptOtherPortsAreReplaced) {
    TConnection connection;
    connection.AdoptPort(std::make_unique<TStandInModem>(1));
    TPort* modem = &connection.Port();
    EXPECT_EQ(&connection.AdoptPort(std::make_unique<TStandInModem>(1)), modem);  // the call survives
    EXPECT_NE(&connection.AdoptPort(std::make_unique<TStandInModem>(2)), modem);
    TPort* serial = &connection.AdoptPort(ParseProfile("RS232(1)").port);
    EXPECT_NE(&connection.AdoptPort(ParseProfile("RS232(1)").port), serial);  // a fresh serial port
}

TEST(ProfileList, GoodLinesKeptBadOnesReported) {
    test::TTempFolder dir;
    const std::string path = dir.File("connection.cfg");
    {
        std::ofstream out(path, std::ios::binary);
        // "Модем" in CP1251, a bad type, an unclosed bracket, a good serial line, an empty line.
        out << "m=\xCC\xEE\xE4\xE5\xEC(1)\r\nbad=Serial(1)\r\nRS232[1\r\n\r\nok=RS232[5](3)\r\n";
    }
    // Lines are counted from one and empty lines are neither kept nor reported. The CP1251 line
    // comes back as "m=Модем(1)", so the file is decoded on load.
    const TLoadedProfiles list = LoadProfileList(path);
    ASSERT_EQ(list.profiles.size(), 2u);
    EXPECT_EQ(list.profiles[0], "m=Модем(1)");
    EXPECT_EQ(list.profiles[1], "ok=RS232[5](3)");
    const std::vector<std::string> errors = list.errors.Lines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("строка 2: Ошибка создания соединения 'Serial(1)'"), std::string::npos);
    EXPECT_NE(errors[1].find("строка 3"), std::string::npos);
    // FindProfile needs the whole name before "=", so "o" does not find "ok"; no match gives an
    // empty string.
    EXPECT_EQ(FindProfile(list.profiles, "ok"), "ok=RS232[5](3)");
    EXPECT_EQ(FindProfile(list.profiles, "o"), "");
    // badLines keeps the raw text of each refused line in file order.
    EXPECT_EQ(list.badLines, (std::vector<std::string>{"bad=Serial(1)", "RS232[1"}));
}

TEST(ProfileList, EditedInTheOrderGivenAndSavedWithTheBadLinesKept) {
    test::TTempFolder dir;
    const std::string path = dir.File("connection.cfg");
    test::WriteBytes(path, "b=Opto\r\nbad=Serial(1)\r\nA=Opto[3]\r\nc=Opto\r\n");
    // Letter case ignored: the window passes its collator, the list only keeps to it.
    TProfileList list(
        path, [](const std::string& a, const std::string& b) { return AsciiLowered(a) < AsciiLowered(b); });
    // Load returns the problems found, one here for the Serial line, and the entries are kept
    // sorted by the comparison passed in.
    EXPECT_EQ(list.Load().size(), 1u);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"A=Opto[3]", "b=Opto", "c=Opto"}));
    // Insert and Replace return the index where the entry lands under that ordering. Replace(0)
    // drops "A=Opto[3]", and "d=Opto" sorts after b, Bb and c to index 3.
    EXPECT_EQ(list.Insert("Bb=Opto"), 2);  // byte order would put it first
    EXPECT_EQ(list.Replace(0, "d=Opto"), 3);
    list.Remove(0);
    EXPECT_EQ(list.IndexOf("c=Opto"), 1);
    EXPECT_EQ(list.IndexOf("A=Opto[3]"), -1);
    // Save writes the entries in list order with CRLF endings, then the bad lines kept from the
    // load.
    list.Save();
    EXPECT_EQ(test::ReadBytes(path), "Bb=Opto\r\nc=Opto\r\nd=Opto\r\nbad=Serial(1)\r\n");

    // The name of a new profile: the first number not taken.
    list.Assign({"Подключение_1=Opto", "Подключение_3=Opto", "Подключение_=Opto"});
    // With 1 and 3 taken, 2 is the first free number.
    EXPECT_EQ(list.UnusedName("Подключение_"), "Подключение_2");
    // Without an order: byte order.
    TProfileList plain(path);
    plain.Load();
    EXPECT_EQ(plain.Entries(), (std::vector<std::string>{"Bb=Opto", "c=Opto", "d=Opto"}));
}

TEST(ProfileList, AFileThatCouldNotBeReadOrIsReadOnlyIsNeverRewritten) {
    test::TTempFolder dir;
    const std::string damaged = dir.File("damaged.cfg");
    // A NUL byte makes Load report one problem and keep nothing; Save then throws, and the file
    // keeps its original bytes.
    test::WriteBytes(damaged, std::string("RS232(1)\r\n\0", 11));
    TProfileList list(damaged);
    const std::vector<std::string> problems = list.Load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(list.Count(), 0);
    list.Insert("a=Opto");
    EXPECT_THROW(list.Save(), TError);
    EXPECT_EQ(test::ReadBytes(damaged), std::string("RS232(1)\r\n\0", 11));

    const std::string locked = dir.File("locked.cfg");
    test::WriteBytes(locked, "a=Opto\r\n");
    // chmod makes the file read-only, and Save must throw with the path in the message instead of
    // replacing it.
    chmod(locked.c_str(), 0444);
    TProfileList readOnly(locked);
    readOnly.Load();
    readOnly.Insert("b=Opto");
    try {
        readOnly.Save();
        FAIL() << "a read-only file was replaced";
    } catch (const TError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Список подключений не сохранен: файл " + locked + " доступен только для чтения");
    }
    EXPECT_EQ(test::ReadBytes(locked), "a=Opto\r\n");
}

// Display text is the name before "=", or the whole line when there is no name or it is empty; the
// definition is the text after the first "=". The shown address is taken from the brackets even
// when the parameters do not parse or the type is unknown, and an address out of range shows as 0.
TEST(ProfileLine, NameKindAndShownAddress) {
    struct Case {
        const char* line;
        const char* display;
        const char* definition;
        PortKind kind;
        int address;
    };
    const Case cases[] = {
        {"Щит=RS485[5,2,,1](3,19200)", "Щит", "RS485[5,2,,1](3,19200)", PortKind::RS485, 5},
        {"Opto[7](2)", "Opto[7](2)", "Opto[7](2)", PortKind::Opto, 7},
        {"=RS232[9](1)", "=RS232[9](1)", "RS232[9](1)", PortKind::RS232, 9},
        {"Модем 2=RS232(1)", "Модем 2", "RS232(1)", PortKind::RS232, 0},  // the name is no port type
        {"Линия=Модем[4](T555,7)", "Линия", "Модем[4](T555,7)", PortKind::Modem, 4},
        {"ПЛК=PLCModem[1,3,,0](3)", "ПЛК", "PLCModem[1,3,,0](3)", PortKind::PLCModem, 1},
        {"x=RS232[12](7,abc)", "x", "RS232[12](7,abc)", PortKind::RS232, 12},  // parameters that do not parse
        {"x=RS232[300](7)", "x", "RS232[300](7)", PortKind::RS232, 0},
        {"x=Serial[5](1)", "x", "Serial[5](1)", PortKind::Unknown, 5},
        {"", "", "", PortKind::Unknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ProfileDisplayText(c.line), c.display);
        EXPECT_EQ(ProfileDefinition(c.line), c.definition);
        EXPECT_EQ(ProfilePortKind(c.line), c.kind);
        EXPECT_EQ(ShownProfileAddress(c.line), c.address);
    }
}

// 100000 bad lines of over 5000 bytes each must yield a short report. kShownBadLines lines of at
// most kBadLineTextBytes + 3 bytes come first, then one line counting the rest. Here that count is
// 99990, so kShownBadLines is 10.
TEST(ProfileList, ManyBadLinesMakeAShortReport) {
    TBadLineReport report;
    const std::string longLine(5000, 'x');
    for (size_t i = 1; i <= 100000; ++i)
        report.Add("connection.cfg", i, "Ошибка создания соединения '" + longLine + "'");
    const std::vector<std::string> lines = report.Lines();
    ASSERT_EQ(lines.size(), TBadLineReport::kShownBadLines + 1);
    EXPECT_TRUE(lines[0].starts_with("connection.cfg, строка 1: Ошибка создания соединения 'xx")) << lines[0];
    for (size_t i = 0; i < TBadLineReport::kShownBadLines; ++i) {
        EXPECT_LE(lines[i].size(), TBadLineReport::kBadLineTextBytes + 3);
    }
    EXPECT_EQ(lines.back(), "... и ещё 99990 строк с ошибками");
}

// A file with control bytes beyond the line breaks, or one of 10 MiB, makes LoadProfileList throw
// and leaves the file as it was. A missing file is no error and gives an empty list.
TEST(ProfileList, DamagedFilesRaiseAndStayUntouched) {
    test::TTempFolder dir;
    const std::string binary = dir.File("binary.cfg");
    const std::string huge = dir.File("huge.cfg");
    const std::string garbage("RS232(1)\r\n\x00\x01\x02\xFF", 14);
    std::ofstream(binary, std::ios::binary) << garbage;
    std::ofstream(huge, std::ios::binary) << std::string(10 * 1024 * 1024, 'R');
    EXPECT_THROW(LoadProfileList(binary), TError);
    EXPECT_THROW(LoadProfileList(huge), TError);
    EXPECT_EQ(test::ReadBytes(binary), garbage);
    EXPECT_EQ(test::ReadBytes(huge).size(), 10u * 1024 * 1024);
    EXPECT_TRUE(LoadProfileList(dir.File("missing.cfg")).profiles.empty());
}

// The numbers come back in the order saved, and a missing file loads as an empty list.
TEST(SerialList, RoundTrip) {
    test::TTempFolder dir;
    const std::string path = dir.File("sn_save.cfg");
    SaveSerialNumbers(path, {"12345678", "87654321"});
    EXPECT_EQ(LoadSerialNumbers(path), (std::vector<std::string>{"12345678", "87654321"}));
    EXPECT_TRUE(LoadSerialNumbers(dir.File("none")).empty());
}

TEST(SerialList, DamagedListIsRefusedWholeAndLeftAsItIs) {
    test::TTempFolder dir;
    const std::string path = dir.File("list.snlst");
    // Each byte string has a line LoadSerialNumbers must refuse: letters with a comma, nine
    // digits, or a NUL. One bad line refuses the whole list without changing the file.
    for (const std::string& bytes :
         {std::string("12345678\r\nabc,1\r\n"), std::string("123456789\r\n"), std::string("1234\0\r\n", 7)}) {
        test::WriteBytes(path, bytes);
        EXPECT_THROW(LoadSerialNumbers(path), TError) << bytes;
        EXPECT_EQ(test::ReadBytes(path), bytes);
    }
    // Empty lines are skipped, and "?" is accepted in a serial, matching the padding
    // ComposeProfile writes.
    test::WriteBytes(path, "1234????\r\n\r\n00000001\r\n");
    EXPECT_EQ(LoadSerialNumbers(path), (std::vector<std::string>{"1234????", "00000001"}));
}
