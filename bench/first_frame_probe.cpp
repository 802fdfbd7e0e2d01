// SPDX-License-Identifier: MIT
// Times a program from its exec to its first painted frame on the X display in DISPLAY:
//   first_frame_probe ROW -- COMMAND [ARG...]   prints the milliseconds to the first frame
//   first_frame_probe calibrate -- COMMAND ...  prints the screen row that best shows a frame
// The root window is painted one grey first; a frame counts as painted when the chosen row
// holds at least two colours other than that grey, so a window's bare background fill is not
// yet a frame, its text over it is. The row comes from a calibration run: the one with the
// most colour changes once the program has settled, which crosses its text.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr unsigned long kGrey = 0x808080;
constexpr double kTimeoutSeconds = 15;

using DisplayHandle = std::unique_ptr<Display, decltype(&XCloseDisplay)>;
// XDestroyImage is a macro, not a function.
struct ImageDeleter {
    void operator()(XImage *image) const { XDestroyImage(image); }
};
using ImageHandle = std::unique_ptr<XImage, ImageDeleter>;

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void Sleep(double seconds)
{
    const timespec wait{time_t(seconds), long((seconds - time_t(seconds)) * 1e9)};
    nanosleep(&wait, nullptr);
}

ImageHandle Grab(Display *display, int top, int height)
{
    const Screen *screen = DefaultScreenOfDisplay(display);
    return ImageHandle(XGetImage(display, DefaultRootWindow(display), 0, top, unsigned(screen->width),
                                 unsigned(height), AllPlanes, ZPixmap));
}

// Colours of one image row other than the root's grey, up to `enough` of them.
std::set<unsigned long> OtherColours(XImage *image, int row, std::size_t enough)
{
    std::set<unsigned long> colours;
    for (int x = 0; x < image->width && colours.size() < enough; ++x) {
        const unsigned long pixel = XGetPixel(image, x, row) & 0xffffff;
        if (pixel != kGrey)
            colours.insert(pixel);
    }
    return colours;
}

int Transitions(XImage *image, int row)
{
    int changes = 0;
    for (int x = 1; x < image->width; ++x)
        changes += XGetPixel(image, x, row) != XGetPixel(image, x - 1, row);
    return changes;
}

void PaintRootGrey(Display *display)
{
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, kGrey);
    XClearWindow(display, root);
    XSync(display, False);
}

// The previous run's window is gone and the root shows grey again along the row.
bool WaitForBareRow(Display *display, int row)
{
    const double start = Now();
    while (Now() - start < kTimeoutSeconds) {
        PaintRootGrey(display);
        ImageHandle image = Grab(display, row, 1);
        if (image && OtherColours(image.get(), 0, 1).empty())
            return true;
        Sleep(0.02);
    }
    return false;
}

pid_t Start(char **command)
{
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        // What the program prints is not the benchmark's output.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(command[0], command);
        std::perror(command[0]);
        _exit(127);
    }
    return child;
}

void Stop(pid_t child)
{
    kill(-child, SIGTERM);
    const double start = Now();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Now() - start > 3) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            return;
        }
        Sleep(0.01);
    }
}

int Calibrate(Display *display, char **command)
{
    PaintRootGrey(display);
    const pid_t child = Start(command);
    Sleep(3);
    const int height = DefaultScreenOfDisplay(display)->height;
    ImageHandle image = Grab(display, 0, height);
    Stop(child);
    if (!image)
        return 1;
    int best = 0, bestChanges = -1;
    for (int row = 0; row < height; ++row) {
        const int changes = Transitions(image.get(), row);
        if (changes > bestChanges) {
            best = row;
            bestChanges = changes;
        }
    }
    std::printf("%d\n", best);
    return 0;
}

int TimeFirstFrame(Display *display, int row, char **command)
{
    if (!WaitForBareRow(display, row)) {
        std::fprintf(stderr, "first_frame_probe: the screen never showed bare grey at row %d\n", row);
        return 1;
    }
    const double start = Now();
    const pid_t child = Start(command);
    double painted = -1;
    while (Now() - start < kTimeoutSeconds) {
        ImageHandle image = Grab(display, row, 1);
        if (image && OtherColours(image.get(), 0, 2).size() >= 2) {
            painted = Now() - start;
            break;
        }
        Sleep(0.001);
    }
    Stop(child);
    if (painted < 0) {
        std::fprintf(stderr, "first_frame_probe: no frame within %.0f s\n", kTimeoutSeconds);
        return 1;
    }
    std::printf("%.1f\n", painted * 1000);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: first_frame_probe ROW|calibrate -- COMMAND [ARG...]\n");
        return 2;
    }
    DisplayHandle display(XOpenDisplay(nullptr), &XCloseDisplay);
    if (!display) {
        std::fprintf(stderr, "first_frame_probe: cannot open the display\n");
        return 1;
    }
    char **command = argv + 3;
    if (std::strcmp(argv[1], "calibrate") == 0)
        return Calibrate(display.get(), command);
    return TimeFirstFrame(display.get(), std::atoi(argv[1]), command);
}
