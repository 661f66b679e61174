// The GSM page's write against the real simulator: afterwards its state file holds exactly the page's
// image, block for block, the typed password scrambled and the untouched one as the device had it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/connection/com_variants.h"
#include "core/controller_pages/gsm_codec.h"
#include "core/controller_pages/gsm_page.h"
#include "core/hex.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "support/process_util.h"

namespace {

using namespace tsk;

// "controller 69 N = HEX" lines of a state file: index -> bytes.
std::map<int, std::vector<uint8_t>> GsmBlocksOf(const std::string& text) {
    std::map<int, std::vector<uint8_t>> blocks;
    std::istringstream in(text);
    std::string line;
    const std::string prefix = "controller 69 ";
    while (std::getline(in, line)) {
        // Only lines that start with the "controller 69 " prefix count, so blocks of other
        // controllers and other lines are skipped.
        if (!line.starts_with(prefix)) continue;
        // The index is the text between the prefix and " = ", and the bytes are the text after it.
        // For example, "controller 69 12 = 0A FF" sets blocks[12] = {0x0A, 0xFF}. A later line
        // with the same index replaces an earlier one.
        const size_t eq = line.find(" = ");
        // The parsed bytes are taken with value() and not checked first, so a hex text that does
        // not parse stops the test at this line instead of adding a block.
        blocks[std::stoi(line.substr(prefix.size(), eq - prefix.size()))] =
            ParseHexBytes(line.substr(eq + 3)).value();
    }
    return blocks;
}

template <size_t N>
std::vector<uint8_t> Vec(const std::array<uint8_t, N>& a) {
    // Turns an encoder's fixed-size array into a vector, so it can be compared with EXPECT_EQ
    // against a block parsed from the state file.
    return {a.begin(), a.end()};
}

TEST(GsmStateFile, AfterAWriteTheStateFileHoldsExactlyThePagesImage) {
    e2e::TTempFolder dir;
    const std::string state = dir.File("device.state");
    // The simulator keeps its device image in the state file inside the temporary folder, so the
    // test can read what the write left behind.
    e2e::Simulator sim(dir, {"--state", state, "--baud", "0"});
    // The settings file path is global. It is set before the device and port are built and is
    // reset to "" after the exchange, so later tests do not inherit it.
    SetSettingsFilePath(e2e::WriteSettings(dir, 7, sim.linkPath()));
    TDevice device;
    device.Connection().AdoptPort(std::make_unique<TRS232>("7,38400,,,,1000"));
    device.Connection().Port().Open();
    device.Connection().SetNetAddress(5);

    TGsmPage page(device);
    // The page is read first, so its image starts as the device's. The edits below then change one
    // field of each kind, and every block the write sends can be predicted from the page's own
    // settings.
    page.Read();
    TGsmSettings& s = page.Settings();
    s.modules[0].apn = "Точка-доступа";                      // a text, Cyrillic
    s.modules[1].ntpPort = 1123;                             // a number
    s.recipients[1].flags.Set(0, kProfileEnabled, false);    // a flag
    s.modules[0].apnPassword.SetText("apn-secret");          // a password
    At(s.modules[1].timeouts, TGsmTimeout::NoExchange) = 5;  // a time-out (limited to 10)
    // ASSERT stops the test here if the write fails, because every later check compares against a
    // state file the write must have produced.
    ASSERT_TRUE(page.Write());
    device.Disconnect();
    // The state file is read only after the simulator has stopped, so what it holds is final.
    sim.Stop();
    SetSettingsFilePath("");

    const auto blocks = GsmBlocksOf(e2e::ReadBytes(state));
    // The 5 set before the write reads back as 10 afterwards, so the write changes the settings
    // themselves. The block checks below therefore compare against the value after the write.
    EXPECT_EQ(At(s.modules[1].timeouts, TGsmTimeout::NoExchange), 10);
    // The expected password block is built step by step, encoding and then scrambling with the
    // same key string and APN base used below. This checks the scramble apart from
    // EncodeGsmPassword.
    TGsmTextField apnPassword = EncodeGsmText("apn-secret");
    ScrambleGsmPassword(apnPassword, GsmScrambleKey("0012345678"), kApnPasswordBase);
    EXPECT_EQ(blocks.at(kGsmSlotIndexes[0].apnPassword), Vec(apnPassword));
    EXPECT_EQ(blocks.at(kGsmSlotIndexes[0].apn), Vec(EncodeGsmText("Точка-доступа")));
    EXPECT_EQ(blocks.at(kGsmSlotIndexes[0].apn)[0], 0xD2);  // CP1251 "Т"

    // Every slot is compared block by block against its own settings. This includes the passwords
    // nobody typed, which must still encode to what the device had.
    for (size_t m = 0; m < kGsmSlotCount; ++m) {
        const TGsmModuleBlock& b = s.modules[m];
        const TGsmSlotIndexes& i = kGsmSlotIndexes[m];
        const TGsmScrambleKey key = GsmScrambleKey("0012345678");
        EXPECT_EQ(blocks.at(i.apn), Vec(EncodeGsmText(b.apn)));
        EXPECT_EQ(blocks.at(i.apnUser), Vec(EncodeGsmText(b.apnUser)));
        EXPECT_EQ(blocks.at(i.apnPassword), Vec(EncodeGsmPassword(b.apnPassword, key, kApnPasswordBase)));
        EXPECT_EQ(blocks.at(i.smtpPassword), Vec(EncodeGsmPassword(b.smtpPassword, key, kSmtpPasswordBase)));
        EXPECT_EQ(blocks.at(i.smtpServer), Vec(EncodeGsmHost({b.smtpPort, b.smtpServer})));
        EXPECT_EQ(blocks.at(i.smtpUser), Vec(EncodeGsmText(b.smtpUser)));
        EXPECT_EQ(blocks.at(i.senderName), Vec(EncodeGsmText(b.senderName)));
        EXPECT_EQ(blocks.at(i.senderEmail), Vec(EncodeGsmText(b.senderEmail)));
        EXPECT_EQ(blocks.at(i.tcpServerPort), Vec(EncodeGsmWord(b.tcpServerPort)));
        EXPECT_EQ(blocks.at(i.timeouts), Vec(EncodeGsmTimeouts(b.timeouts)));
        EXPECT_EQ(blocks.at(i.ntpServer), Vec(EncodeGsmHost({b.ntpPort, b.ntpServer})));
        EXPECT_EQ(blocks.at(i.utcOffset), std::vector<uint8_t>{EncodeUtcOffset(b.utcOffset)});
        EXPECT_EQ(blocks.at(i.secureSmtp), std::vector<uint8_t>{b.secureSmtp});
        EXPECT_EQ(blocks.at(i.radioAccess), std::vector<uint8_t>{b.radioAccess});
        EXPECT_EQ(blocks.at(i.checkMethod), std::vector<uint8_t>{EncodeCheckMethod(b.checkMethod)});
    }
    // Only slot 1 has a profile-0 flags block in this image, so it is checked outside the loop.
    EXPECT_EQ(blocks.at(kGsmSlotIndexes[1].profile0Flags), Vec(s.slot1Profile0Flags.bytes));
    // Each recipient has five blocks, each at an index given by its own function. All of them must
    // match the page's image, including the recipients that were not edited.
    for (size_t k = 0; k < kGsmRecipientCount; ++k) {
        const TGsmRecipient& r = s.recipients[k];
        EXPECT_EQ(blocks.at(GsmRecipientIndex(k)), Vec(EncodeGsmRecipient(r.address)));
        EXPECT_EQ(blocks.at(GsmProfileFlagsIndex(k)), Vec(r.flags.bytes));
        EXPECT_EQ(blocks.at(GsmMeterSelectionIndex(k)), Vec(r.meterSelection.bytes));
        EXPECT_EQ(blocks.at(GsmSecondSelectionIndex(k)), Vec(r.secondSelection.bytes));
        EXPECT_EQ(blocks.at(GsmControllerSelectionIndex(k)), Vec(r.controllerSelection.bytes));
    }
    // Byte 1 of recipient 1's flags holds the kProfileEnabled bit cleared before the write. It is
    // checked as a raw byte as well as through the comparison above.
    EXPECT_EQ(blocks.at(GsmProfileFlagsIndex(1))[1], 0x00);  // profile 1 now off
}

}  // namespace
