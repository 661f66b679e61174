// TDevice's commands against the simulator: identification, software version, device statuses, the
// reply data it hands out, the request size guard, the phase and the wait-window texts.
#include <stdexcept>

#include "core/protocol/wait_guard.h"
#include "device_on_sim.h"

using namespace tsk;
using namespace e2e;

namespace {

using DeviceCommands = DeviceOnSim;

TEST_F(DeviceCommands, IdentifyKinds) {
    // The first two frames are answered with a bare status.
    Start("", {"--faults", "status:2,status:5"});
    EXPECT_EQ(device_.Identify(), kDeviceKindUnknown);  // no parameter 0: an unknown device
    try {
        device_.Identify();
        FAIL() << "status 5 passed";
    } catch (const TDeviceException& e) {
        FAIL() << "raised as a device error, code " << e.code;
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Блок данных поврежден");
    }

    device_.SetControllerMode(true);
    EXPECT_EQ(device_.Identify(), kDeviceKindController);
    EXPECT_EQ(device_.DeviceType(), 0x0003);

    // The meter behind the controller, with the type words written into its store.
    device_.SetControllerMode(false);
    struct Case {
        std::vector<uint8_t> type;
        int kind;
        uint16_t word;
    };
    const Case cases[] = {
        {{0x01, 0x01}, 1, 0x0101},   {{0x02, 0x01}, 2, 0x0102},
        {{0x03, 0x01}, 3, 0x0103},   {{0x04, 0x01}, 4, 0x0104},
        {{0x06, 0x01}, 5, 0x0106},   {{0x07, 0x01}, 6, 0x0107},
        {{0x05, 0x01}, 100, 0x0105}, {{0x03, 0x00, 0x99}, 7, 0x0003},
        {{0x01, 0x03}, 100, 0x0301}, {{0x03}, 100, 0},  // too short for a type word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatHex(c.type.data(), c.type.size()));
        Write(kParamDeviceType, c.type);
        EXPECT_EQ(device_.Identify(), c.kind);
        EXPECT_EQ(device_.DeviceType(), c.word);
    }
}

TEST_F(DeviceCommands, SoftwareVersionFoldsTheDigitsOfTheFirstFourBytes) {
    Start();
    struct Case {
        std::string reply;
        int version;
    };
    const Case cases[] = {
        {"0512", 512},
        {" 5.1", 51},
        {"12345", 1234},
        {"V7", 7},
        {"v.-", 0},
        // Past this short reply lie the zeroed CRC byte and the CRC's last byte, the digit '7' here.
        {"H3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Write(kParamSoftwareVersion, std::vector<uint8_t>(c.reply.begin(), c.reply.end()));
        EXPECT_EQ(device_.ReadSoftwareVersion(), c.version);
    }
}

TEST_F(DeviceCommands, EveryDeviceStatusBecomesItsDeviceException) {
    std::string errors;
    for (int status = 1; status <= 7; ++status) {
        errors += "error " + std::to_string(80 + status) + " = " + std::to_string(status) + "\n";
    }
    // Frames 1..7 answer normally (their statuses come from the table); then a wrong parameter byte,
    // status 9 and silence.
    Start(errors, {"--faults", "none*7,wrong-param,status:9,no-reply"});
    for (int status = 1; status <= 7; ++status) {
        SCOPED_TRACE(status);
        try {
            device_.ReadParameter(static_cast<uint8_t>(80 + status));
            FAIL() << "no error";
        } catch (const TDeviceException& e) {
            EXPECT_EQ(e.code, status);
            EXPECT_EQ(e.what(), DeviceErrorText(status));
        }
        EXPECT_TRUE(device_.LastReply().empty());  // the refusal carries no data
    }
    try {
        device_.ReadParameter(kParamSoftwareVersion);
        FAIL() << "no error";
    } catch (const TDeviceException& e) {
        EXPECT_EQ(e.code, 8);
        EXPECT_STREQ(e.what(), "Ошибка обмена");
    }
    EXPECT_EQ(ReplyHex(), "30 35 31 32");  // the mismatched reply is still there to look at

    try {
        device_.ReadParameter(kParamSoftwareVersion);
        FAIL() << "no error";
    } catch (const TDeviceException& e) {
        EXPECT_EQ(e.code, 9);
        EXPECT_STREQ(e.what(), "Нераспознанная ошибка (9)");
    }

    // A transport failure is a general error and leaves no stale reply behind.
    try {
        device_.ReadParameter(kParamSoftwareVersion);
        FAIL() << "no error";
    } catch (const TDeviceException&) {
        FAIL() << "raised as a device error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Нет связи с электросчетчиком");
    }
    EXPECT_TRUE(device_.LastReply().empty());
    EXPECT_EQ(device_.LastReply().data()[0], 0);
}

TEST_F(DeviceCommands, ReplyDataIsTerminatedAndReadsBackWhatWasWritten) {
    Start();
    const auto* text = reinterpret_cast<const char*>(device_.ReadParameter(kParamSoftwareVersion).data());
    EXPECT_STREQ(text, "0512");
    EXPECT_EQ(device_.LastReply().size(), 4u);

    // The longest value the device keeps goes out and comes back whole.
    std::vector<uint8_t> value(236);
    for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<uint8_t>(i * 7 + 1);
    Write(30, value);
    device_.ReadParameterIndexed(30, 0);
    const auto back = device_.LastReply();
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), value);
}

TEST_F(DeviceCommands, OversizedRequestsAreRefusedBeforeAnythingIsSent) {
    Start();
    for (size_t count : {251u, 249u, 1000u}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> value(count, 0x5A);
        try {
            Write(30, value);
            FAIL() << "no error";
        } catch (const TError& e) {
            EXPECT_STREQ(e.what(), "Недопустимая длина запроса");
        }
    }
    EXPECT_TRUE(trace_.commands.empty());
    EXPECT_EQ(device_.Statistics().transactions, 0u);
    EXPECT_THROW(device_.Command(kWriteCommand, 30, 0, nullptr, 3), TError);
}

TEST_F(DeviceCommands, PhaseSelectsTheReadCommand) {
    Start();
    for (int phase = 0; phase <= 3; ++phase) {
        device_.SetPhase(phase);
        EXPECT_STREQ(reinterpret_cast<const char*>(device_.ReadParameter(kParamSoftwareVersion).data()), "0512");
    }
    EXPECT_EQ(trace_.commands, (std::vector<std::string>{"03 14 00 00 00", "13 14 00 00 00", "23 14 00 00 00",
                                                         "33 14 00 00 00"}));
    EXPECT_THROW(device_.SetPhase(4), std::out_of_range);
    EXPECT_THROW(device_.SetPhase(-1), std::out_of_range);
    EXPECT_EQ(device_.Phase(), 3);
}

TEST_F(DeviceCommands, CommandsWriteTheirTextsIntoAnOpenWaitWindowOnly) {
    Start();
    device_.ReadParameter(kParamSoftwareVersion);
    EXPECT_TRUE(ui_.waitTexts.empty());
    {
        TWait wait;
        EXPECT_TRUE(ui_.waitOpen);
        device_.ReadParameter(kParamSoftwareVersion);
        device_.ReadParameterIndexed(kParamSoftwareVersion, 0);
        Write(30, {1});
        EXPECT_TRUE(device_.EnterPassword(0, kFactoryPassword));
        device_.EndSession();
        device_.Disconnect();
    }
    EXPECT_FALSE(ui_.waitOpen);
    EXPECT_EQ(ui_.waitTexts,
              (std::vector<std::string>{"Чтение данных...", "Чтение данных...", "Запись данных...",
                                        "Запись данных...", "Запись данных...", "Разрыв связи..."}));
}

}  // namespace
