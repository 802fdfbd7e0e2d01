// SPDX-License-Identifier: MIT
// Times the settings' Load from one file: bench_settings_load FILE [RUNS]. Prints the median
// of RUNS loads, after one that is not counted and leaves the file in the page cache. Uses
// only what every build of the settings store has, so that the build before a change can
// be timed with the same source beside it (bench/settings_load.sh).
#include "platform/pixels_per_inch.h"
#include "settings/vaksys.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SetPixelsPerInchForTesting(96);
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        TVakConfig config;
        config.SettingsFile = file;
        QElapsedTimer timer;
        timer.start();
        config.Load();
        if (run > 0)
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("%.3f\n", times[times.size() / 2]);
    return 0;
}
