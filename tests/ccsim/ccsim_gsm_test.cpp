// The simulator's GSM module on its own: its options, the blocks a new device holds and keeps in the
// state file, the refusals of a real module, and the writes that start something.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/gsm_module.h"
#include "ccsim/options.h"
#include "ccsim/state_file.h"
#include "core/controller_pages/gsm_blocks.h"
#include "core/controller_pages/gsm_codec.h"
#include "core/hex.h"
#include "core/protocol/frame.h"

namespace ccsim {
namespace {

// Status byte of a controller command (after the pre-command) to address 5.
uint8_t ControllerStatus(DeviceModel& device, std::string_view command) {
    // The lambda turns spaced hex into a Plain layout frame for net address 5: the buffer starts
    // at kFrameBufferSize and is cut to the length BuildFrame returns.
    auto frame = [](std::string_view hex) {
        const auto bytes = tsk::ParseHexBytes(hex).value();
        tsk::TFrameAddress a;
        a.netAddress = 5;
        std::vector<uint8_t> out(tsk::kFrameBufferSize);
        out.resize(tsk::BuildFrame(out.data(), tsk::FrameLayout::Plain, a, bytes.data(), bytes.size()));
        return out;
    };
    // The pre-command goes first on the same device and its reply is thrown away, so the status
    // returned belongs only to the command that follows it.
    const auto pre = frame("03 4D 49 52 4F");
    device.HandleFrame(pre.data(), pre.size());
    const auto request = frame(command);
    const auto reply = device.HandleFrame(request.data(), request.size());
    // The reply is parsed back, and byte 2 of its command holds the status, the same position Send
    // in device_sim_test reads.
    const auto parsed = tsk::ParseFrame(reply->data(), reply->size());
    return parsed->command[2];
}

// Each byte comes with its own leading space, so the result is appended straight after a command
// string: Zeros(2) is " 00 00" and Zeros(0) is empty.
std::string Zeros(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += " 00";
    return s;
}

TEST(CcsimGsm, OptionsAreTaken) {
    const char* args[] = {"ccsim",
                          "--gsm-firmware",
                          "0103",
                          "--gsm-modem=UC200T",
                          "--gsm-no-module",
                          "--gsm-no-check-method",
                          "--gsm-refuse-write",
                          "137",
                          "--gsm-refuse-write",
                          "9:4"};
    // Both value forms are used, a separate argument ("--gsm-firmware 0103") and an attached one
    // ("--gsm-modem=UC200T"), and --gsm-refuse-write may be repeated.
    const Options o = ParseOptions(static_cast<int>(std::size(args)), args);
    EXPECT_EQ(o.gsm.firmware, "0103");
    EXPECT_EQ(o.gsm.modemId, "UC200T");
    EXPECT_TRUE(o.gsm.noModule);
    EXPECT_TRUE(o.gsm.noCheckMethod);
    // A bare index such as 137 is given status 7; "9:4" names the status 4 for index 9.
    EXPECT_EQ(o.gsm.refuseWrite, (std::map<uint8_t, uint8_t>{{137, 7}, {9, 4}}));
    // 300 does not fit a byte index, so the whole parse throws rather than skipping the option.
    const char* bad[] = {"ccsim", "--gsm-refuse-write", "300"};
    EXPECT_THROW(ParseOptions(3, bad), std::invalid_argument);
    // A refusal with status 0 is not accepted, and neither is text that is no number.
    EXPECT_FALSE(ParseGsmRefusal("5:0"));
    EXPECT_FALSE(ParseGsmRefusal("x"));
}

TEST(CcsimGsm, EveryBlockOfBothSlotsIsInTheStateFile) {
    const DeviceState state = FactoryState();
    // Every slot listed in kGsmSlotIndexes must have each of these indexes as a key under the
    // controller's kParamGsm parameter in the factory state.
    for (const auto& slot : tsk::kGsmSlotIndexes) {
        for (uint8_t index :
             {slot.smtpServer,    slot.smtpUser,  slot.smtpPassword, slot.senderName,    slot.senderEmail,
              slot.apn,           slot.apnUser,   slot.apnPassword,  slot.tcpServerPort, slot.timeouts,
              slot.ntpServer,     slot.utcOffset, slot.secureSmtp,   slot.radioAccess,   slot.checkMethod,
              slot.profile0Flags, slot.modemId,   slot.imei,         slot.imsi,          slot.ccid}) {
            EXPECT_TRUE(state.parameters.contains({Target::Controller, tsk::kParamGsm, index})) << int(index);
        }
    }
    // Each recipient k below kGsmRecipientCount adds five more indexes, and all of them must exist
    // as well.
    for (size_t k = 0; k < tsk::kGsmRecipientCount; ++k) {
        for (uint8_t index :
             {tsk::GsmRecipientIndex(k), tsk::GsmProfileFlagsIndex(k), tsk::GsmMeterSelectionIndex(k),
              tsk::GsmSecondSelectionIndex(k), tsk::GsmControllerSelectionIndex(k)}) {
            EXPECT_TRUE(state.parameters.contains({Target::Controller, tsk::kParamGsm, index})) << int(index);
        }
    }
    const std::string text = FormatStateText(state);
    // State text numbers are decimal: 69 is the 0x45 the write commands below address, and 133 is
    // their 0x85, the APN.
    EXPECT_NE(text.find("controller 69 133 = "), std::string::npos);
    std::vector<std::string> lines;
    size_t at = 0;
    // Only pieces that end in '\n' are collected, so any text after the last line end would be
    // left out.
    for (size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(text.substr(at, nl - at));
    // The round trip must report no problems and give back exactly the same parameter map.
    const StateText parsed = ParseStateText(lines);
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.state.parameters, state.parameters);
}

// One device is used throughout, and the order matters: FF 01 is busy only because FF 00 started
// just before, and FE CC is busy only because F0 restarted the modem.
TEST(CcsimGsm, WritesAreCheckedLikeARealModule) {
    DeviceModel device;
    EXPECT_EQ(ControllerStatus(device, "10 45 89" + Zeros(16)), kStatusOk);  // timeouts, 16 bytes
    // The length is checked exactly: timeouts take 16 value bytes, and one byte fewer is refused.
    EXPECT_EQ(ControllerStatus(device, "10 45 89" + Zeros(15)), kStatusArgumentUnavailable);
    EXPECT_EQ(ControllerStatus(device, "10 45 85" + Zeros(81)), kStatusOk);          // APN
    EXPECT_EQ(ControllerStatus(device, "10 45 80" + Zeros(83)), kStatusOk);          // SMTP server
    EXPECT_EQ(ControllerStatus(device, "10 45 00" + Zeros(82)), kStatusOk);          // recipient 0
    EXPECT_EQ(ControllerStatus(device, "10 45 01" + Zeros(30)), kStatusOk);          // profile flags 0
    EXPECT_EQ(ControllerStatus(device, "10 45 FA 4D"), kStatusFunctionUnavailable);  // modem id: read only
    EXPECT_EQ(ControllerStatus(device, "10 45 FF 04"), kStatusArgumentUnavailable);  // no recipient 4
    EXPECT_EQ(ControllerStatus(device, "10 45 FF 00"), kStatusOk);                   // test transmission
    EXPECT_EQ(ControllerStatus(device, "10 45 FF 01"), kStatusBusy);                 // one at a time
    EXPECT_EQ(ControllerStatus(device, "10 45 FE 00"), kStatusArgumentUnavailable);  // sync needs 0xCC
    EXPECT_EQ(ControllerStatus(device, "10 45 F0"), kStatusOk);                      // restart
    EXPECT_EQ(ControllerStatus(device, "10 45 FE CC"), kStatusBusy);  // the modem is restarting
}

TEST(CcsimGsm, OptionsGiveTheRefusalsOfAnOldOrMissingModule) {
    GsmOptions options;
    options.noModule = true;
    options.firmware = "0103";
    DeviceState state = FactoryState();
    // Applying the options changes stored values: byte 12 of controller parameter 0x44 index 0
    // becomes 0, and the firmware text is stored as ASCII in parameter 0x14.
    ApplyGsmOptions(options, state);
    EXPECT_EQ(state.parameters.at({Target::Controller, 0x44, 0})[12], 0);
    EXPECT_EQ(state.parameters.at({Target::Controller, 0x14, 0}), (std::vector<uint8_t>{'0', '1', '0', '3'}));
    DeviceModel device(state);
    // The refusals come from SetGsmOptions on the device, so a device built from the changed state
    // alone would not refuse this read.
    device.SetGsmOptions(options);
    EXPECT_EQ(ControllerStatus(device, "03 45 85 00 00"), kStatusParameterUnavailable);

    GsmOptions checkMethod;
    checkMethod.noCheckMethod = true;
    // The forced 7 for index 133 (0x85) is expected back as kStatusBusy on a write, while the read
    // of the same index after it still succeeds.
    checkMethod.refuseWrite[133] = 7;
    DeviceModel old;
    old.SetGsmOptions(checkMethod);
    // With noCheckMethod, both the read of index F4 and the write of index 74 are refused as
    // unavailable arguments.
    EXPECT_EQ(ControllerStatus(old, "03 45 F4 00 00"), kStatusArgumentUnavailable);
    EXPECT_EQ(ControllerStatus(old, "10 45 74 00"), kStatusArgumentUnavailable);
    EXPECT_EQ(ControllerStatus(old, "10 45 85" + Zeros(81)), kStatusBusy);
    EXPECT_EQ(ControllerStatus(old, "03 45 85 00 00"), kStatusOk);
}

}  // namespace
}  // namespace ccsim
