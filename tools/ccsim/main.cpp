// ccsim: the controller simulator on a pseudo-terminal or behind a TCP converter. See UsageText() for the
// command line.
#include <poll.h>
#include <signal.h>

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ccsim/bench_control.h"
#include "ccsim/bench_udp.h"
#include "ccsim/device_model.h"
#include "ccsim/hayes_modem.h"
#include "ccsim/options.h"
#include "ccsim/pty_line.h"
#include "ccsim/responder.h"
#include "ccsim/state_file.h"
#include "ccsim/stop_source.h"
#include "ccsim/tcp_line.h"

namespace {

// Set only while Serve runs, so a signal outside that window does nothing.
ccsim::StopSource* stopSource = nullptr;

extern "C" void OnStopSignal(int) {
    if (stopSource) stopSource->Request();
}

void SetSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Ignoring SIGPIPE turns a write to a closed peer into a write error instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);
}

// A stop signal that arrives while we are already shutting down stays pending instead of killing us.
void BlockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

// Starts from the factory state, which a state file replaces when one loads. The command-line
// address and serial then override the file, and the first bus serial overrides --serial. Archive
// seeding and the GSM options are applied last, to the final parameters.
ccsim::DeviceState InitialState(const ccsim::Options& options) {
    ccsim::DeviceState state = ccsim::FactoryState();
    if (!options.statePath.empty()) {
        if (auto loaded = ccsim::LoadStateFile(options.statePath, std::cerr)) state = std::move(*loaded);
    }
    if (options.address) state.identity.netAddress = *options.address;
    if (options.serial) state.identity.serialNumber = *options.serial;
    if (!options.bus.empty()) state.identity.serialNumber = options.bus.front();
    if (options.archive) ccsim::SeedArchives(state.parameters, *options.archive);
    ccsim::ApplyGsmOptions(options.gsm, state);
    return state;
}

// Detaches the signal handler from the stop source before the source goes, on every way out of Serve.
struct SignalGuard {
    ~SignalGuard() {
        // Signals are blocked before the pointer is cleared, so no handler runs while the stop
        // source is being detached.
        BlockStopSignals();
        stopSource = nullptr;
    }
};

// The bench's seat servers and its control program, each on a thread of its own, until the stop.
int ServeBench(const ccsim::Options& options, ccsim::StopSource& stop, std::ostream* log) {
    std::vector<std::unique_ptr<ccsim::BenchServer>> servers;
    for (size_t i = 0; i < options.benches.size(); ++i) {
        ccsim::BenchServerOptions o;
        // Bench seats are numbered from 1 in the order given.
        o.number = static_cast<int>(i) + 1;
        o.serverPort = options.benches[i].serverPort;
        o.bindPort = options.benches[i].bindPort;
        o.faults = options.faults;
        o.log = log;
        servers.push_back(std::make_unique<ccsim::BenchServer>(o));
    }
    std::unique_ptr<ccsim::BenchControl> control;
    if (options.benchControl) {
        control = std::make_unique<ccsim::BenchControl>(options.benchControl->title,
                                                        options.benchControl->answer, log);
    }
    // Everything listens before the first line tells the caller we are ready.
    for (const auto& server : servers) std::cout << server->Address() << "\n";
    if (control) std::cout << control->SocketPath() << "\n";
    // The caller reads these lines to learn the addresses, so they must leave before any serving
    // starts.
    std::cout.flush();
    std::vector<std::thread> threads;
    std::exception_ptr failure;
    // Records the failure and requests the stop, so one failing server or the control program ends
    // the whole bench.
    const auto guarded = [&failure, &stop](auto body) {
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
            stop.Request();
        }
    };
    for (auto& server : servers)
        threads.emplace_back([&, s = server.get()] { guarded([&] { s->Run(stop); }); });
    // The control program runs on this thread; without it, this thread waits on the stop
    // descriptor and polls again after interruptions.
    if (control)
        guarded([&] { control->Run(stop); });
    else {
        pollfd fd{stop.Fd(), POLLIN, 0};
        while (!stop.Requested() && poll(&fd, 1, -1) <= 0) {
        }
    }
    // Requested again so the server threads also end when the control program returned on its own.
    stop.Request();
    for (auto& t : threads) t.join();
    // Every thread is joined before the failure is rethrown, so none outlives the locals it uses.
    if (failure) std::rethrow_exception(failure);
    return 0;
}

int Serve(ccsim::Options options) {
    ccsim::StopSource stop;
    stopSource = &stop;
    // Declared after stop, so it is destroyed first and detaches the handler before the stop
    // source goes.
    const SignalGuard guard;
    SetSignalHandlers();

    ccsim::DeviceModel device(InitialState(options));
    device.SetPreCommandStatus(options.preCommandStatus);
    device.SetGsmOptions(options.gsm);
    if (!options.statePath.empty()) {
        // Every change is written to the state file, but only for the main device.
        device.SetOnChange([path = options.statePath](const ccsim::DeviceState& state) {
            // A full disk must not take the device off the line; the write itself was accepted.
            try {
                ccsim::SaveStateFile(path, state);
            } catch (const std::exception& e) {
                std::cerr << "ccsim: " << e.what() << "\n";
            }
        });
    }
    std::ostream* log = options.verbose ? &std::cerr : nullptr;
    // Bench mode is served by ServeBench alone; none of the line setups below apply to it.
    if (!options.benches.empty() || options.benchControl) return ServeBench(options, stop, log);
    // A bus: the devices beside the first one, each with its own serial number.
    std::vector<std::unique_ptr<ccsim::DeviceModel>> busDevices;
    std::vector<ccsim::DeviceModel*> onLine{&device};
    // Bus item 0 is the main device, which InitialState already gave that serial. The others get
    // fresh state and the same pre-command status, but no GSM options set on the model and no
    // state-file saving.
    for (size_t k = 0; k < options.bus.size(); ++k) {
        if (k == 0) continue;
        ccsim::DeviceState state = InitialState(options);
        state.identity.serialNumber = options.bus[k];
        busDevices.push_back(std::make_unique<ccsim::DeviceModel>(std::move(state)));
        busDevices.back()->SetPreCommandStatus(options.preCommandStatus);
        onLine.push_back(busDevices.back().get());
    }
    ccsim::Responder responder(std::move(onLine), std::move(options.faults), log);
    // With loopback the TCP and terminal lines get no responder.
    ccsim::Responder* const answering = options.loopback ? nullptr : &responder;
    // Only one line is served, chosen in this order: TCP port, then modem, then plain
    // pseudo-terminal.
    if (options.tcpPort) {
        ccsim::TcpLineOptions tcpOptions;
        tcpOptions.port = *options.tcpPort;
        tcpOptions.echoLine = options.echoLine;
        tcpOptions.loopback = options.loopback;
        tcpOptions.log = log;
        ccsim::TcpLine line(tcpOptions);
        // The first line on stdout tells the caller where to connect; endl flushes it at once.
        std::cout << line.Address() << std::endl;
        line.Run(answering, stop);
        return 0;
    }
    if (options.modem) {
        ccsim::HayesModemOptions modemOptions;
        modemOptions.dials = std::move(options.dials);
        modemOptions.behaviour = options.modemBehaviour;
        modemOptions.ringMs = options.ringMs;
        modemOptions.log = log;
        modemOptions.linkPath = options.linkPath;
        // The modem always answers through the responder: loopback, echoLine, baud and parity do
        // not reach it.
        ccsim::HayesModem modem(modemOptions);
        std::cout << modem.SlavePath() << std::endl;
        modem.Run(responder, stop);
        return 0;
    }
    ccsim::PtyLineOptions lineOptions;
    lineOptions.baud = options.baud;
    lineOptions.parityBit = options.parity;
    lineOptions.linkPath = options.linkPath;
    lineOptions.echoLine = options.echoLine;
    lineOptions.loopback = options.loopback;
    lineOptions.log = log;
    ccsim::PtyLine line(lineOptions);

    std::cout << line.SlavePath() << std::endl;
    line.Run(answering, stop);
    return 0;
}

}  // namespace

// Exit codes: 1 for bad options, 0 for help or a normal stop, 2 for an error while serving.
int main(int argc, char** argv) {
    ccsim::Options options;
    try {
        options = ccsim::ParseOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::cerr << "ccsim: " << e.what() << "\n(ccsim --help shows the usage)\n";
        return 1;
    }
    if (options.help) {
        std::cout << ccsim::UsageText();
        return 0;
    }
    try {
        return Serve(std::move(options));
    } catch (const std::exception& e) {
        std::cerr << "ccsim: " << e.what() << "\n";
        return 2;
    }
}
