// SPDX-License-Identifier: MIT
// JPEG decoding against libjpeg-turbo's own command-line decoder.
//
//   bench_jpeg_decode FILE [RUNS] [DJPEG]
//
// Decodes FILE RUNS times with the program's loader (file read included), then runs
// `DJPEG -outfile /dev/null FILE` as many times, alternating the two so that a drift in the
// machine's speed touches both alike. Prints both medians and their ratio. The decoder's
// runs are whole processes (start-up included), ours are calls: the ratio slightly favours
// us by the decoder's start-up, a millisecond or so against a decode of some 100 ms.
#include "platform/picture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds of one run of the decoder program; negative when it fails.
double RunDecoder(const std::string &decoder, const std::string &file)
{
    std::string outfile = "-outfile";
    std::string devnull = "/dev/null";
    std::string program = decoder;
    std::string input = file;
    char *arguments[] = {program.data(), outfile.data(), devnull.data(), input.data(), nullptr};
    QElapsedTimer timer;
    timer.start();
    pid_t child = 0;
    if (posix_spawnp(&child, decoder.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS] [DJPEG]\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    const std::string decoder = argc > 3 ? argv[3] : "djpeg";

    // One untimed run of each warms the file cache and the libraries.
    const Picture first = LoadPicture(file);
    if (first.IsNull()) {
        std::fprintf(stderr, "the loader cannot decode %s\n", argv[1]);
        return 1;
    }
    if (RunDecoder(decoder, argv[1]) < 0) {
        std::fprintf(stderr, "%s fails on %s\n", decoder.c_str(), argv[1]);
        return 1;
    }

    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const Picture picture = LoadPicture(file);
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (picture.IsNull())
            return 1;
        const double decoderTime = RunDecoder(decoder, argv[1]);
        if (decoderTime < 0)
            return 1;
        theirs.push_back(decoderTime);
    }

    const double oursMedian = Median(ours);
    const double theirsMedian = Median(theirs);
    std::printf("picture          %d x %d\n", first.image.width(), first.image.height());
    std::printf("runs             %d\n", runs);
    std::printf("loader median    %.1f ms\n", oursMedian);
    std::printf("%-16s %.1f ms\n", (decoder + " median").c_str(), theirsMedian);
    std::printf("ratio            %.2f (loader / %s; target at most 1.30)\n", oursMedian / theirsMedian, decoder.c_str());
    return 0;
}
