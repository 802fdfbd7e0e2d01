// SPDX-License-Identifier: MIT
// Times a program from its exec to its first painted frame on the X display in DISPLAY:
//   first_frame_probe ROW -- COMMAND [ARG...]   prints the milliseconds to the first frame
//   first_frame_probe calibrate -- COMMAND ...  prints the screen row that best shows a frame
//   first_frame_probe close ROW -- COMMAND ...  once the frame shows, presses Esc in the
//       program's window (xdotool) and prints the milliseconds from the key to the window's
//       leaving the screen, and from then to the program's exit
// The root window is painted one grey first; a frame counts as painted when the chosen row
// holds at least two colours other than that grey, so a window's bare background fill is not
// yet a frame, its text over it is. The row comes from a calibration run: the one with the
// most colour changes once the program has settled, which crosses its text.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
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

// No window of the program's shows along the row: it is all one colour.
bool RowBare(Display *display, int row)
{
    ImageHandle image = Grab(display, row, 1);
    return image && OtherColours(image.get(), 0, 1).empty();
}

// The previous run's window is gone and the root shows grey again along the row; said on
// standard error where it never does, for a start can't be timed then.
bool WaitForBareRow(Display *display, int row)
{
    const double start = Now();
    while (Now() - start < kTimeoutSeconds) {
        PaintRootGrey(display);
        if (RowBare(display, row))
            return true;
        Sleep(0.02);
    }
    std::fprintf(stderr, "first_frame_probe: the screen never showed bare grey at row %d\n", row);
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
    Sleep(5); // long enough for a program that waits 3 s for dbus-launch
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

// Waits up to the timeout for the row to show a frame; the seconds it took, or -1.
double WaitForFrame(Display *display, int row, double start)
{
    while (Now() - start < kTimeoutSeconds) {
        ImageHandle image = Grab(display, row, 1);
        if (image && OtherColours(image.get(), 0, 2).size() >= 2)
            return Now() - start;
        Sleep(0.001);
    }
    return -1;
}

// The program's largest viewable top-level window (the hidden owner window of the program is
// mapped too, at no size); 0 when it has none.
Window LargestWindowOf(Display *display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    Window root = 0, parent = 0, *children = nullptr, best = 0;
    unsigned count = 0;
    long bestArea = 0;
    if (pidAtom == None || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *value = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &value) == Success && value != nullptr) {
            const bool ours = items == 1 && pid_t(*reinterpret_cast<unsigned long *>(value)) == pid;
            XFree(value);
            const long area = long(attributes.width) * attributes.height;
            if (ours && area > bestArea) {
                best = children[i];
                bestArea = area;
            }
        }
    }
    XFree(children);
    return best;
}

// Focuses the program's window and presses Esc there (xdotool); whether it did.
bool PressEscape(Display *display, pid_t child)
{
    const Window window = LargestWindowOf(display, child);
    if (window == 0)
        return false;
    const std::string id = std::to_string(window);
    const char *command[] = {"xdotool", "windowfocus", id.c_str(), "key", "--clearmodifiers", "Escape", nullptr};
    const pid_t xdotool = Start(const_cast<char **>(command));
    int status = 0;
    waitpid(xdotool, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int TimeClose(Display *display, int row, char **command)
{
    if (!WaitForBareRow(display, row))
        return 1;
    const pid_t child = Start(command);
    if (WaitForFrame(display, row, Now()) < 0) {
        Stop(child);
        std::fprintf(stderr, "first_frame_probe: no frame within %.0f s\n", kTimeoutSeconds);
        return 1;
    }
    Sleep(0.5); // the program settles: its first tick, the events of its showing
    if (!PressEscape(display, child)) {
        Stop(child);
        std::fprintf(stderr, "first_frame_probe: xdotool found no window of the program to press Esc in\n");
        return 1;
    }
    const double pressed = Now();
    double gone = -1, ended = -1;
    int status = 0;
    while (Now() - pressed < kTimeoutSeconds && ended < 0) {
        if (gone < 0 && RowBare(display, row))
            gone = Now();
        if (waitpid(child, &status, WNOHANG) == child)
            ended = Now();
        else
            Sleep(0.001);
    }
    if (ended < 0) {
        Stop(child);
        std::fprintf(stderr, "first_frame_probe: the program did not end within %.0f s of Esc\n", kTimeoutSeconds);
        return 1;
    }
    if (gone < 0)
        gone = ended; // the window went with the process
    std::printf("%.1f %.1f\n", (gone - pressed) * 1000, (ended - gone) * 1000);
    return 0;
}

int TimeFirstFrame(Display *display, int row, char **command)
{
    if (!WaitForBareRow(display, row))
        return 1;
    const double start = Now();
    const pid_t child = Start(command);
    const double painted = WaitForFrame(display, row, start);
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
    const bool close = argc > 1 && std::strcmp(argv[1], "close") == 0;
    if (close) {
        ++argv;
        --argc;
    }
    if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
        std::fprintf(stderr, "usage: first_frame_probe [close] ROW|calibrate -- COMMAND [ARG...]\n");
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
    if (close)
        return TimeClose(display.get(), std::atoi(argv[1]), command);
    return TimeFirstFrame(display.get(), std::atoi(argv[1]), command);
}
