#pragma once
// TDevice in process over a real pseudo-terminal against the simulator, with a scripted user interface
// and a record of the frames sent.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/faults.h"
#include "ccsim/pty_line.h"
#include "ccsim/responder.h"
#include "ccsim/stop_source.h"
#include "core/connection/com_variants.h"
#include "core/hex.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "support/process_util.h"

namespace e2e {

// Answers prompts from a script and records what was asked. An unexpected prompt fails the test.
class TScriptedUi : public tsk::TUserInterface {
   public:
    struct Prompt {
        std::string prompt;
        std::string title;
    };

    std::deque<std::optional<std::string>> passwords;  // nullopt: the user cancels
    std::optional<tsk::TPasswordChange> change;         // the password-change dialog's answer
    std::vector<Prompt> prompts;
    std::vector<std::string> changeTitles;
    std::vector<std::string> waitTexts;
    bool waitOpen = false;

    std::optional<std::string> PromptPassword(const std::string& prompt, const std::string& title) override {
        prompts.push_back({prompt, title});
        if (passwords.empty()) {
            ADD_FAILURE() << "unexpected password prompt: " << prompt;
            return std::nullopt;
        }
        auto answer = passwords.front();
        passwords.pop_front();
        return answer;
    }
    std::optional<tsk::TPasswordChange> PromptPasswordChange(const std::string& title) override {
        changeTitles.push_back(title);
        return change;
    }
    void BeginWait() override { waitOpen = true; }
    void EndWait() override { waitOpen = false; }
    bool HasWaitWindow() const override { return waitOpen; }
    void SetWaitText(const std::string& text) override { waitTexts.push_back(text); }
};

// The command bytes of every frame sent (Plain layout: without the address and the CRC).
class TCommandTrace : public tsk::TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override {
        commands.push_back(count > 3 ? tsk::FormatHex(bytes + 1, count - 3) : "");
    }
    void ReplyReceived(const uint8_t*, size_t) override {}
    std::vector<std::string> commands;
};

// What a fresh simulator holds, so that a state file written by a test keeps the device identifiable.
inline constexpr const char* kSeedState =
    "controller 0 0 = 03 00\n"
    "controller 20 0 = 30 35 31 32\n"
    "meter 0 0 = 01 01\n"
    "meter 20 0 = 30 35 31 32\n";

class DeviceOnSim : public ::testing::Test {
   protected:
    enum class Line { RS232, MBUS };

    // extraState: state-file lines added to the seed; the simulator keeps its state in StatePath().
    void Start(const std::string& extraState = "", std::vector<std::string> simArgs = {},
               Line line = Line::RS232) {
        {
            std::ofstream state(StatePath(), std::ios::binary);
            state << kSeedState << extraState;
        }
        simArgs.insert(simArgs.end(), {"--state", StatePath()});
        sim_ = std::make_unique<Simulator>(dir_, simArgs);
        tsk::SetSettingsFilePath(WriteSettings(dir_, 7, sim_->linkPath()));
        const std::string params = "7,9600,,,,300";
        if (line == Line::MBUS) {
            device_.Connection().AdoptPort(std::make_unique<tsk::TMBUS>(params));
        } else {
            device_.Connection().AdoptPort(std::make_unique<tsk::TRS232>(params));
        }
        device_.Connection().Port().Open();
        device_.Connection().SetNetAddress(5);
        device_.Connection().SetTrace(&trace_);
        tsk::SetUserInterface(&ui_);
    }
    void TearDown() override {
        device_.Connection().SetTrace(nullptr);
        device_.Disconnect();
        tsk::SetUserInterface(nullptr);
        tsk::SetSettingsFilePath("");
    }

    std::string StatePath() const { return dir_.File("device.state"); }
    std::string StateText() const {
        std::ifstream in(StatePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The reply data of the last command as hex.
    std::string ReplyHex() const {
        const auto data = device_.LastReply();
        return tsk::FormatHex(data.data(), data.size());
    }
    void Write(uint8_t parameter, const std::vector<uint8_t>& value, uint8_t index = 0) {
        device_.WriteParameter(parameter, index, value.data(), value.size());
    }
    // The code of the TDeviceException fn raises; -1 when it raises none.
    template <typename Fn>
    static int DeviceErrorCode(Fn&& fn) {
        try {
            std::forward<Fn>(fn)();
        } catch (const tsk::TDeviceException& e) {
            return e.code;
        }
        return -1;
    }

    TTempFolder dir_;
    std::unique_ptr<Simulator> sim_;
    tsk::TDevice device_;
    TScriptedUi ui_;
    TCommandTrace trace_;
};

}  // namespace e2e

namespace tsk::test {

// The device model in this process behind a real pseudo-terminal (COM7, replies unpaced: the exchanges, not
// the line speed, are under test), served on a thread of its own. Its store can be looked at once the
// line has stopped.
class ModelOnSim : public ::testing::Test {
   protected:
    // prepare adjusts the model before the line runs; faults as ccsim --faults; portParams of the RS-232
    // port the device talks through (address 5).
    void StartModel(ccsim::DeviceState state, std::string_view faults, const std::string& portParams,
                    TUserInterface& ui, TExchangeTrace& trace,
                    const std::function<void(ccsim::DeviceModel&)>& prepare = {}) {
        model_ = std::make_unique<ccsim::DeviceModel>(std::move(state));
        if (prepare) prepare(*model_);
        responder_ = std::make_unique<ccsim::Responder>(*model_, ccsim::FaultQueue::Parse(faults));
        ccsim::PtyLineOptions options;
        options.baud = 0;
        line_ = std::make_unique<ccsim::PtyLine>(options);
        stop_ = std::make_unique<ccsim::StopSource>();
        thread_ = std::thread([this] { line_->Run(responder_.get(), *stop_); });

        WriteBytes(dir_.File("tsk550.cfg"), "[ports]\r\nCOM7=" + line_->SlavePath() + "\r\n");
        SetSettingsFilePath(dir_.File("tsk550.cfg"));
        device_.Connection().AdoptPort(std::make_unique<TRS232>(portParams));
        device_.Connection().Port().Open();
        device_.Connection().SetNetAddress(5);
        device_.Connection().SetTrace(&trace);
        SetUserInterface(&ui);
    }
    void TearDown() override {
        device_.Connection().SetTrace(nullptr);
        device_.Disconnect();
        StopLine();
        SetUserInterface(nullptr);
        SetSettingsFilePath("");
    }
    void StopLine() {
        if (!thread_.joinable()) return;
        stop_->Request();
        thread_.join();
    }
    // The device's parameters once the line has stopped.
    const ccsim::ParameterStore& Stored() {
        StopLine();
        return model_->State().parameters;
    }
    // The error text fn raises; "no error" when it raises none.
    template <typename Fn>
    static std::string ErrorOf(Fn&& fn) {
        try {
            fn();
        } catch (const TError& e) {
            return e.what();
        }
        return "no error";
    }

    TTempFolder dir_;
    std::unique_ptr<ccsim::DeviceModel> model_;
    std::unique_ptr<ccsim::Responder> responder_;
    std::unique_ptr<ccsim::PtyLine> line_;
    std::unique_ptr<ccsim::StopSource> stop_;
    std::thread thread_;
    TDevice device_;
};

}  // namespace tsk::test
