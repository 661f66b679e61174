// A macro that stops on a step failing without a message of its own: the batch run names the line, so a
// script's log never ends with exit code 1 and nothing said.
#include <gtest/gtest.h>

#include <string>

#include "support/process_util.h"

using namespace e2e;

namespace {

TEST(BatchSilentStop, TheLineWhereTheMacroStoppedIsNamed) {
    TTempFolder dir;
    // The stored selection names a profile that is no longer in connection.cfg: nothing is selected, and
    // ReadHash fails without a word.
    WriteBytes(dir.File("tsk550.cfg"), "[common]\r\ncur_connection=5\r\n");
    WriteBytes(dir.File("connection.cfg"), "One=RS232[5](1)\r\n");
    WriteBytes(dir.File("job.kzm"), "// identity first\r\nReadHash\r\nPause(0)\r\n");
    const RunResult r = e2e::Run(
        {BinDir() + "/tsk550", "--config", dir.File("tsk550.cfg"), "--batch", "job.kzm"}, 60000, dir.Path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Макрокоманда: выполнение остановлено в строке 2 (ReadHash): команда не выполнена\n");
    // Nothing the user had is lost.
    EXPECT_EQ(ReadBytes(dir.File("connection.cfg")), "One=RS232[5](1)\r\n");
}

}  // namespace
