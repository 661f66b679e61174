#include "bench_sim.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/error.h"
#include "core/settings_path.h"

namespace tsk::bench {

Sim StartSim(const std::string& bin, const std::vector<std::string>& extra, bool tcp) {
    Sim sim;
    char tmpl[] = "/tmp/tsk550-bench-XXXXXX";
    sim.dir = mkdtemp(tmpl);
    sim.link = sim.dir + "/ttyCC";
    int out[2];
    if (pipe(out) != 0) throw TError("pipe");
    sim.pid = fork();
    if (sim.pid == 0) {
        dup2(out[1], 1);
        std::vector<std::string> args = {bin + "/ccsim"};
        if (tcp) {
            args.insert(args.end(), {"--tcp", "0"});
        } else {
            args.insert(args.end(), {"--link", sim.link});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') sim.firstLine += c;
    close(out[0]);
    std::ofstream(sim.dir + "/tsk550.cfg") << "[ports]\r\nCOM7=" << sim.link << "\r\n";
    SetSettingsFilePath(sim.dir + "/tsk550.cfg");
    return sim;
}

void StopSim(Sim& sim) {
    kill(sim.pid, SIGTERM);
    waitpid(sim.pid, nullptr, 0);
    std::remove((sim.dir + "/tsk550.cfg").c_str());
    rmdir(sim.dir.c_str());
}

}  // namespace tsk::bench
