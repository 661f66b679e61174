#pragma once
// (f) The GSM page's full read and write over a pseudo-terminal at 9600 baud against the floor of the
// frames they require, and over TCP.
#include <string>

namespace tsk::bench {

// bin: the folder holding ccsim.
void BenchGsmPage(const std::string& bin);

}  // namespace tsk::bench
