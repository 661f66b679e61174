#pragma once
// (e) The configuration read and the two archive reads over a pseudo-terminal at 9600 baud, against the
// floor their frames set on the line.
#include <string>

namespace tsk::bench {

// bin: the folder holding ccsim.
void BenchPageReads(const std::string& bin);

}  // namespace tsk::bench
