#pragma once
// Ports against the simulator in the test process: a simulator line on a thread of its own, and the
// message of an error raised.
#include <functional>
#include <string>
#include <thread>

#include "ccsim/stop_source.h"
#include "core/error.h"

namespace tsk::test {

class TSimThread {
   public:
    explicit TSimThread(std::function<void(const ccsim::StopSource&)> run)
        : thread_([this, run = std::move(run)] { run(stop_); }) {}
    ~TSimThread() {
        stop_.Request();
        thread_.join();
    }
    TSimThread(const TSimThread&) = delete;
    TSimThread& operator=(const TSimThread&) = delete;

   private:
    ccsim::StopSource stop_;
    std::thread thread_;
};

// The error text fn raises; empty when it raises none.
template <typename Fn>
std::string ErrorOf(Fn&& fn) {
    try {
        fn();
    } catch (const TError& e) {
        return e.what();
    }
    return {};
}

}  // namespace tsk::test
