#pragma once
// tsk550-cli search: the controllers on a shared line, found by their serial numbers.
#include "cli/cli_options.h"

namespace tsk::cli {

// search [--low TEXT] [--high TEXT] [--count N] [--timeout MS]: prints each serial number as it is found,
// then "probes: N". Returns the exit code.
int RunSearch(const TCliOptions& options);

}  // namespace tsk::cli
