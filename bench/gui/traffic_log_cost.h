#pragma once
// What the always-on traffic log costs an exchange: the CPU time of recording a request and its reply,
// against the CPU time the exchange itself takes over a pseudo-terminal at 9600 baud.
namespace tsk::bench {

struct TTrafficLogCost {
    double exchangeCpuUs = 0;     // CPU of one exchange without the log (median run, per exchange)
    double recordCpuUs = 0;       // CPU of recording one request and its reply in a full log, hidden
    double shownRecordCpuUs = 0;  // the same with the log on screen
};

// Needs a QApplication. Raises TError when the simulator does not answer.
TTrafficLogCost MeasureTrafficLogCost();

}  // namespace tsk::bench
