// SPDX-License-Identifier: MIT
// One sample of running processes for the idle benchmark:
//   proc_sample PID...
// prints, one line per process: pid, CPU seconds of all its threads, the voluntary and the
// involuntary context switches of its main thread, resident memory in KiB. A voluntary switch
// is a sleep, so each is a wakeup to come; an involuntary one is a preemption of a running
// thread, no wakeup. The CPU time is the kernel's per-process clock in
// nanoseconds: /proc/PID/stat counts in 10 ms ticks, too coarse for a program that uses
// half a millisecond a second.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <time.h>

namespace {

long long StatusField(pid_t pid, const std::string &file, const char *name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + file);
    std::string line;
    const std::size_t length = std::strlen(name);
    while (std::getline(in, line)) {
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':')
            return std::atoll(line.c_str() + length + 1);
    }
    return -1;
}

double CpuSeconds(pid_t pid)
{
    clockid_t clock;
    timespec now{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0)
        return -1;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const pid_t pid = pid_t(std::atol(argv[i]));
        const std::string mainThread = "/task/" + std::to_string(pid) + "/status";
        std::printf("%d %.9f %lld %lld %lld\n", int(pid), CpuSeconds(pid),
                    StatusField(pid, mainThread, "voluntary_ctxt_switches"),
                    StatusField(pid, mainThread, "nonvoluntary_ctxt_switches"), StatusField(pid, "/status", "VmRSS"));
    }
    return 0;
}
