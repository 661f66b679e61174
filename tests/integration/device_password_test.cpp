// The password dialogue, the password change and the session end against the simulator.
#include "device_on_sim.h"

using namespace tsk;
using namespace e2e;

namespace {

using DevicePassword = DeviceOnSim;

constexpr char kProtected[] = "protect = 1\n";
// "11112222" as the main password, "33334444" as the additional one.
constexpr char kOwnPasswords[] =
    "password 0 = 31 31 31 31 32 32 32 32\n"
    "password 1 = 33 33 33 33 34 34 34 34\n";

const std::string kEnterDefaultMain = "1F 00 00 32 34 36 38 31 33 35 37";

TEST_F(DevicePassword, FactoryPasswordOpensASessionWithoutAsking) {
    Start(kProtected);
    EXPECT_EQ(DeviceErrorCode([&] { Write(30, {1}); }), kDeviceUnauthorized);
    device_.Authorize(kAuthDefaultMain | kAuthAskMain);
    EXPECT_TRUE(ui_.prompts.empty());
    Write(30, {2});
    device_.EndSession();
    EXPECT_EQ(DeviceErrorCode([&] { Write(30, {3}); }), kDeviceUnauthorized);
    EXPECT_EQ(trace_.commands[1], kEnterDefaultMain);
}

TEST_F(DevicePassword, WrongAnswerAsksAgainUntilTheRightOne) {
    Start(std::string(kProtected) + kOwnPasswords);
    ui_.passwords = {"wrong", "11112222"};
    device_.Authorize(kAuthDefaultMain | kAuthAskMain);
    ASSERT_EQ(ui_.prompts.size(), 2u);
    for (const auto& p : ui_.prompts) {
        EXPECT_EQ(p.prompt, "Введите основной пароль");
        EXPECT_EQ(p.title, "Пароль счетчика");
    }
    // The default, the wrong answer fitted to 8 characters, the right one.
    EXPECT_EQ(trace_.commands,
              (std::vector<std::string>{kEnterDefaultMain, "1F 00 00 77 72 6F 6E 67 20 20 20",
                                        "1F 00 00 31 31 31 31 32 32 32 32"}));
    Write(30, {1});  // the session is open
}

TEST_F(DevicePassword, PromptAndTitleFollowTheFlagsAndTheMode) {
    Start(std::string(kProtected) + kOwnPasswords);
    struct Case {
        uint8_t flags;
        bool controller;
        const char* answer;
        const char* prompt;
        const char* title;
        size_t passwordFrames;  // EnterPassword commands sent
    };
    const Case cases[] = {
        {0x05, true, "11112222", "Введите основной пароль", "Пароль контроллера", 2},
        {0x0F, false, "33334444", "Введите основной или дополнительный пароль", "Пароль счетчика", 4},
        {0x8A, true, "33334444", "Введите дополнительный пароль", "Пароль контроллера", 2},
        {0x08, false, "33334444", "Введите основной или дополнительный пароль", "Пароль счетчика", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        device_.SetControllerMode(c.controller);
        ui_.prompts.clear();
        ui_.passwords = {c.answer};
        trace_.commands.clear();
        device_.Authorize(c.flags);
        ASSERT_EQ(ui_.prompts.size(), 1u);
        EXPECT_EQ(ui_.prompts[0].prompt, c.prompt);
        EXPECT_EQ(ui_.prompts[0].title, c.title);
        size_t passwordFrames = 0;
        for (const auto& command : trace_.commands) passwordFrames += command.starts_with("1F");
        EXPECT_EQ(passwordFrames, c.passwordFrames);
    }
    // The last session is at the additional level: it reaches the network address, not the rest.
    device_.SetControllerMode(false);
    Write(21, {9});
    EXPECT_EQ(DeviceErrorCode([&] { Write(30, {1}); }), kDeviceUnauthorized);
}

TEST_F(DevicePassword, CancelAndExhaustedFlagsRaiseUnauthorized) {
    Start(kOwnPasswords);
    ui_.passwords = {std::nullopt};
    try {
        device_.Authorize(kAuthDefaultMain | kAuthAskMain);
        FAIL() << "no error";
    } catch (const TDeviceException& e) {
        EXPECT_EQ(e.code, kDeviceUnauthorized);
        EXPECT_STREQ(e.what(), "Несанкционированный доступ");
    }
    EXPECT_EQ(ui_.prompts.size(), 1u);

    // Only the default additional password may be tried: no dialog.
    EXPECT_EQ(DeviceErrorCode([&] { device_.Authorize(kAuthDefaultAdditional); }), kDeviceUnauthorized);
    EXPECT_EQ(ui_.prompts.size(), 1u);
    EXPECT_EQ(trace_.commands.back(), "1F 00 01 32 34 36 38 31 33 35 37");

    const size_t sent = trace_.commands.size();
    device_.Authorize(0);
    EXPECT_EQ(trace_.commands.size(), sent);
}

TEST_F(DevicePassword, EnterPasswordTellsWrongFromOtherRefusals) {
    Start("", {"--faults", "none*2,status:4"});
    EXPECT_TRUE(device_.EnterPassword(1, kFactoryPassword));
    EXPECT_FALSE(device_.EnterPassword(0, "24681358"));
    try {
        device_.EnterPassword(0, kFactoryPassword);
        FAIL() << "no error";
    } catch (const TDeviceException&) {
        FAIL() << "raised as a device error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Несанкционированный доступ");
    }
}

TEST_F(DevicePassword, ChangeWritesTheNewPasswordWhichThenOpensTheSession) {
    Start(kProtected);
    device_.ChangePassword("87654321");
    EXPECT_TRUE(device_.ControllerMode());
    EXPECT_TRUE(ui_.prompts.empty());  // the factory password was still in force
    EXPECT_TRUE(ui_.changeTitles.empty());
    // Pre-command and command for each step: authorize, write, end the session.
    const std::vector<std::string> expected = {
        "03 4D 49 52 4F", kEnterDefaultMain, "03 4D 49 52 4F", "10 25 00 38 37 36 35 34 33 32 31",
        "03 4D 49 52 4F", "20 00 00",
    };
    EXPECT_EQ(trace_.commands, expected);
    EXPECT_NE(StateText().find("\npassword 0 = 38 37 36 35 34 33 32 31\n"), std::string::npos) << StateText();

    EXPECT_FALSE(device_.EnterPassword(0, kFactoryPassword));
    ui_.passwords = {"87654321"};
    device_.Authorize(kAuthDefaultMain | kAuthAskMain);
    Write(30, {1});
}

TEST_F(DevicePassword, ChangeAsksForPasswordAndLevelWhenNoneIsGiven) {
    Start();
    ui_.change = TPasswordChange{"пароль", 1};
    device_.ChangePassword("");
    EXPECT_EQ(ui_.changeTitles, (std::vector<std::string>{"Изменение пароля счетчика"}));
    // Fitted to 8 characters and sent in CP1251 as the additional password.
    EXPECT_NE(StateText().find("\npassword 1 = EF E0 F0 EE EB FC 20 20\n"), std::string::npos) << StateText();
    EXPECT_TRUE(device_.EnterPassword(1, "пароль"));
    EXPECT_TRUE(device_.EnterPassword(0, kFactoryPassword));

    // Cancelled: nothing is sent. The title now names the controller, where the last change went.
    ui_.change.reset();
    const size_t sent = trace_.commands.size();
    device_.ChangePassword("");
    EXPECT_EQ(trace_.commands.size(), sent);
    EXPECT_EQ(ui_.changeTitles.back(), "Изменение пароля контроллера");
}

TEST_F(DevicePassword, EndSessionPassesOnAnEchoingLine) {
    // The port reads its own echo back; the device's reply to the end of a session is then the very
    // frame sent, which must not count as an echo.
    Start("", {"--echo-line"}, Line::MBUS);
    EXPECT_TRUE(device_.EnterPassword(0, kFactoryPassword));
    device_.EndSession();
    EXPECT_STREQ(reinterpret_cast<const char*>(device_.ReadParameter(kParamSoftwareVersion).data()), "0512");
    EXPECT_EQ(device_.Statistics().echoes, 0u);
    EXPECT_EQ(device_.Statistics().transactionsOk, 3u);
}

TEST_F(DevicePassword, EndSessionSkipsTheEchoTestForItselfOnly) {
    // A line that sends every frame back: the end of a session passes, the next command is an echo again.
    Start("", {"--faults", "echo*"});
    device_.EndSession();
    try {
        device_.ReadParameter(kParamSoftwareVersion);
        FAIL() << "no error";
    } catch (const TError& e) {
        EXPECT_STREQ(e.what(), "Принято эхо от передатчика\nВозможно неправильно выбран тип интерфейса");
    }
}

}  // namespace
