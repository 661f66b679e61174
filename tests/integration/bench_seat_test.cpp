// The bench-seat selection over the local control socket, against the simulator's stand-in for the
// bench's control program: every answer, a program that hangs, one that is not running, and the whole
// connection of a "CLOU_" profile.
#include "core/protocol/bench_seat.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ccsim/bench_control.h"
#include "core/connection/bench_control.h"
#include "core/error.h"
#include "core/text/cp1251.h"
#include "port_test_util.h"
#include "support/temp_folder.h"

namespace tsk {
namespace {

using test::ErrorOf;

// The two titles looked up when the settings name no program; the test at 118 shows that the
// calibration one wins whenever both are running.
constexpr const char* kCalibration = "Калибровка электросчетчиков";
constexpr const char* kVerification = "Поверка электросчетчиков";

// Each test gets its own runtime folder through XDG_RUNTIME_DIR and a settings file in a temporary
// folder. Simulated control programs run on their own threads until teardown.
class BenchSeat : public ::testing::Test {
   protected:
    void SetUp() override {
        // Short, so that every socket path fits; each test process has its own.
        std::string folder = "/tmp/tsk-seat-XXXXXX";
        // mkdtemp fills in the XXXXXX inside folder's own buffer, so folder holds the created path
        // afterwards; a null result ends SetUp through the assertion.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        runtime_ = folder;
        // The third argument 1 overwrites any inherited value, so the test sees only its own
        // folder.
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        // Writes an empty title at once, so a settings file exists even for tests that never call
        // Settings.
        Settings("");
    }
    void TearDown() override {
        // Cleared before controls_, because each thread's lambda holds a raw pointer to a control
        // in controls_.
        threads_.clear();
        controls_.clear();
        std::filesystem::remove_all(runtime_);
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Rewrites the whole file each call, so the last call decides both values. For example,
    // Settings("Стенд", 1) writes the title in CP1251 and a timeout of 1, with CRLF line ends.
    void Settings(const std::string& title, int timeoutSeconds = 5) {
        std::ofstream(settings_, std::ios::binary) << "[common]\r\nclou_title=" << Utf8ToCp1251(title)
                                                   << "\r\nclou_timeout=" << timeoutSeconds << "\r\n";
    }
    // The unique_ptr keeps the control at a fixed address while the vectors grow, so both the
    // returned reference and the thread's captured pointer stay valid until TearDown.
    ccsim::BenchControl& Control(const std::string& title, ccsim::ControlAnswer answer) {
        controls_.push_back(std::make_unique<ccsim::BenchControl>(title, answer));
        ccsim::BenchControl* control = controls_.back().get();
        threads_.push_back(
            std::make_unique<test::TSimThread>([control](const ccsim::StopSource& s) { control->Run(s); }));
        return *control;
    }
    // Each call builds a fresh TLocalBenchControl and returns the text of whatever SelectBenchSeat
    // raised.
    std::string Select(const std::string& name) {
        TLocalBenchControl local;
        return ErrorOf([&] { SelectBenchSeat(name, settings_, local); });
    }

    std::string runtime_;
    test::TTempFolder dir_;
    // dir_ is declared before settings_, so it is already built when this initializer calls
    // dir_.File.
    std::string settings_ = dir_.File("tsk550.cfg");
    std::vector<std::unique_ptr<ccsim::BenchControl>> controls_;
    std::vector<std::unique_ptr<test::TSimThread>> threads_;
};

// Every case uses a new title, so each case's program listens apart from those of earlier cases,
// which keep running until teardown.
TEST_F(BenchSeat, EveryAnswerOfTheControlProgramGivesItsMessage) {
    struct Case {
        ccsim::ControlAnswer answer;
        std::string message;
    };
    const std::string of = " в программе CHECK.EXE управления CLOU";
    const Case cases[] = {
        {ccsim::ControlAnswer::Correct, ""},
        {ccsim::ControlAnswer::NotOpen, "Не открыто окно прямого управления стендом" + of},
        {ccsim::ControlAnswer::WrongSeat, "Неверный номер места 12" + of},
        {ccsim::ControlAnswer::Error, "Ошибка установки места 12" + of},
        {ccsim::ControlAnswer::Unknown, "Неопределенная ошибка установки места 12" + of},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // For example, an enum value of 2 gives the title "Стенд 2".
        const std::string title = "Стенд " + std::to_string(static_cast<int>(c.answer));
        Settings(title);
        const ccsim::BenchControl& control = Control(title, c.answer);
        EXPECT_EQ(Select("CLOU_12"), c.message);
        // Seat 12, taken from "CLOU_12", reaches the program even when its answer is an error.
        EXPECT_EQ(control.LastSeat(), 12);
    }
}

// With a one-second timeout, a program that never answers gives the same text as the WrongSeat
// answer, not a separate timeout message.
TEST_F(BenchSeat, AProgramThatHangsIsAFailedCallAfterTheTimeOut) {
    Settings("Стенд", 1);
    Control("Стенд", ccsim::ControlAnswer::Hang);
    EXPECT_EQ(Select("CLOU_3"), "Неверный номер места 3 в программе CHECK.EXE управления CLOU");
}

// The first call runs before any socket folder exists.
TEST_F(BenchSeat, NoProgramRunningIsSaidSo) {
    const std::string notFound = "Не найдена программа CHECK.EXE управления CLOU";
    EXPECT_EQ(Select("CLOU_3"), notFound);
    // A socket left behind by a program that died: nobody listens.
    Settings("Стенд");
    // Created here because no control program has run to create it.
    std::filesystem::create_directory(BenchSocketFolder());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = BenchSocketPath("Стенд");
    // Copies the terminating NUL as well.
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    // Binding creates the socket file, but with no listen() a connect to it fails, so this counts
    // as no program running.
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);  // bound, never listening
    EXPECT_EQ(Select("CLOU_3"), notFound);
    close(fd);
}

// The title stays empty from SetUp. With only verification running it is chosen. Once calibration
// also runs, it takes the next request.
TEST_F(BenchSeat, WithoutATitleTheCalibrationProgramComesBeforeTheVerificationOne) {
    const ccsim::BenchControl& verification = Control(kVerification, ccsim::ControlAnswer::Correct);
    EXPECT_EQ(Select("CLOU_4"), "");
    EXPECT_EQ(verification.LastSeat(), 4);
    const ccsim::BenchControl& calibration = Control(kCalibration, ccsim::ControlAnswer::Correct);
    EXPECT_EQ(Select("CLOU_5"), "");
    EXPECT_EQ(calibration.LastSeat(), 5);
    // A count still at 1 shows that the second selection never reached the verification program.
    EXPECT_EQ(verification.Requests(), 1);
}

// "CLOU_" and "CLOU7" are not seat names at all. "CLOU_7a" and the ten-digit number are seat names
// but are refused by the selection with the same message.
TEST_F(BenchSeat, OnlyNamesWithDigitsAfterThePrefixSelectASeat) {
    EXPECT_FALSE(NamesBenchSeat("CLOU_"));
    EXPECT_FALSE(NamesBenchSeat("CLOU7"));
    EXPECT_TRUE(NamesBenchSeat("CLOU_7"));
    Control(kCalibration, ccsim::ControlAnswer::Correct);
    EXPECT_EQ(Select("CLOU_7a"), "Неверный номер места стенда в имени подключения CLOU_7a");
    EXPECT_EQ(Select("CLOU_1234567890"), "Неверный номер места стенда в имени подключения CLOU_1234567890");
}

}  // namespace
}  // namespace tsk
