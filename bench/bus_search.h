#pragma once
// (g) The controller search: probes per device on simulated buses beside the least the tree needs, and the
// wall time of a probe a device answers against the wire time of its reply.
#include <string>

namespace tsk::bench {

void BenchBusSearch(const std::string& bin);

}  // namespace tsk::bench
