#include "traffic_log_cost.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "core/connection/com_variants.h"
#include "core/protocol/connection.h"
#include "core/protocol/device.h"
#include "core/settings_path.h"
#include "gui/shell/traffic_log.h"
#include "support/process_util.h"

namespace tsk::bench {
namespace {

double CpuUs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>((u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000L + u.ru_utime.tv_usec +
                               u.ru_stime.tv_usec);
}

// Keeps the frames of the exchanges, to be fed to the log afterwards.
class TFrameCopy : public TExchangeTrace {
   public:
    void FrameSent(const uint8_t* bytes, size_t count) override { sent.assign(bytes, bytes + count); }
    void ReplyReceived(const uint8_t* bytes, size_t count) override { reply.assign(bytes, bytes + count); }
    std::vector<uint8_t> sent;
    std::vector<uint8_t> reply;
};

}  // namespace

TTrafficLogCost MeasureTrafficLogCost() {
    e2e::TTempFolder dir;
    e2e::Simulator sim(dir, {});
    SetSettingsFilePath(e2e::WriteSettings(dir, 7, sim.linkPath()));
    TDevice device;
    device.Connection().AdoptPort(std::make_unique<TRS232>("7,9600"));
    device.Connection().SetNetAddress(5);
    device.Connection().Port().Open();
    TFrameCopy frames;
    device.Connection().SetTrace(&frames);
    device.ReadSoftwareVersion();  // warm-up, and the frames of one exchange
    device.Connection().SetTrace(nullptr);

    // The exchange alone: CPU over batches of ten, the median batch.
    constexpr int kBatches = 5;
    constexpr int kPerBatch = 10;
    std::vector<double> perExchange;
    for (int b = 0; b < kBatches; ++b) {
        const double start = CpuUs();
        for (int i = 0; i < kPerBatch; ++i) device.ReadSoftwareVersion();
        perExchange.push_back((CpuUs() - start) / kPerBatch);
    }
    std::sort(perExchange.begin(), perExchange.end());
    device.Connection().Close();
    SetSettingsFilePath("");

    // Recording: the log full already, so every frame also pushes the oldest out; hidden, as it records
    // most of the time, then on screen (its repaints are left to the event loop, as in the program).
    gui::TTrafficLog log(device);
    auto& trace = static_cast<TExchangeTrace&>(*device.Connection().Trace());
    for (size_t i = 0; i < gui::kTrafficLogRows; ++i) trace.FrameSent(frames.sent.data(), frames.sent.size());
    const auto record = [&] {
        constexpr int kRecords = 20000;
        const double start = CpuUs();
        for (int i = 0; i < kRecords; ++i) {
            trace.FrameSent(frames.sent.data(), frames.sent.size());
            trace.ReplyReceived(frames.reply.data(), frames.reply.size());
        }
        return (CpuUs() - start) / kRecords;
    };
    TTrafficLogCost cost;
    cost.recordCpuUs = record();
    log.show();
    QCoreApplication::processEvents();
    cost.shownRecordCpuUs = record();
    cost.exchangeCpuUs = perExchange[perExchange.size() / 2];
    return cost;
}

}  // namespace tsk::bench
