#pragma once
// TDevice in process against the simulated Hayes modem on a pseudo-terminal (COM7), the controller at the
// far end of every call; a user interface that records the wait texts and can cancel a dial.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ccsim/device_model.h"
#include "ccsim/hayes_modem.h"
#include "ccsim/responder.h"
#include "core/connection/modem.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "core/user_interface.h"
#include "port_test_util.h"
#include "support/temp_folder.h"

namespace tsk::test {

inline constexpr int kWaitMs = 10000;

// Cancels once the modem is dialling; records the wait texts and the notices. The wait window counts as
// open throughout; waitEvents also records where one was opened ("begin") and closed ("end").
class TDialUi : public TUserInterface {
   public:
    const ccsim::HayesModem* cancelWhileDialling = nullptr;
    std::vector<std::string> waitTexts;
    std::vector<std::string> waitEvents;
    std::vector<std::string> notices;

    bool CheckAbort() override {
        return cancelWhileDialling != nullptr && cancelWhileDialling->Line() == ccsim::ModemLine::Dialling;
    }
    void BeginWait() override { waitEvents.emplace_back("begin"); }
    void EndWait() override { waitEvents.emplace_back("end"); }
    bool HasWaitWindow() const override { return true; }
    void SetWaitText(const std::string& text) override {
        waitTexts.push_back(text);
        waitEvents.push_back(text);
    }
    void Notice(const std::string& text) override { notices.push_back(text); }
};

class ModemPort : public ::testing::Test {
   protected:
    void Start(ccsim::HayesModemOptions options = {}) {
        modem_ = std::make_unique<ccsim::HayesModem>(std::move(options));
        const std::string settings = dir_.File("tsk550.cfg");
        std::ofstream(settings, std::ios::binary) << "[ports]\r\nCOM7=" << modem_->SlavePath() << "\r\n";
        SetSettingsFilePath(settings);
        SetUserInterface(&ui_);
        sim_ = std::make_unique<test::TSimThread>(
            [this](const ccsim::StopSource& stop) { modem_->Run(responder_, stop); });
    }
    void TearDown() override {
        device_.Disconnect();
        sim_.reset();
        SetUserInterface(nullptr);
        SetSettingsFilePath("");
    }
    TModem& Modem() { return dynamic_cast<TModem&>(device_.Connection().Port()); }
    bool WaitFor(ccsim::ModemLine line) {
        return modem_->WaitUntil([&] { return modem_->Line() == line; }, kWaitMs);
    }

    // Guard time of 5/50 s keeps each hang-up short; the dial is tone to 5551234 on COM7.
    static constexpr const char* kProfile = "Линия=Модем[5](T5551234,7,S12=5,45)";

    test::TTempFolder dir_;
    ccsim::DeviceModel model_;
    ccsim::Responder responder_{model_, ccsim::FaultQueue()};
    std::unique_ptr<ccsim::HayesModem> modem_;
    std::unique_ptr<test::TSimThread> sim_;
    TDialUi ui_;
    TDevice device_;
};

}  // namespace tsk::test
