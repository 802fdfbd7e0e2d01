// SPDX-License-Identifier: MIT
#include "clock/size_search.h"

namespace {

constexpr int kSizeStep = 4;
constexpr int kFirstDigitSize = 40;
constexpr int kFirstMessageSize = 24;

// Integer comparisons throughout: a row exactly at a limit must count as fitting.
bool DigitRowTooWide(int width, int monitorWidth)
{
    // The 64-bit products keep large widths from overflowing. On a monitor 1000 wide, 970 still
    // fits and 971 does not.
    return 100LL * width > 97LL * monitorWidth;
}

bool MessageTooBig(MeasuredExtent extent, int monitorWidth, int monitorHeight)
{
    if (4LL * extent.Height > monitorHeight)
        return true;
    return 10LL * extent.Width > 9LL * monitorWidth;
}

} // namespace

int SearchDigitSize(const std::function<int(int size)> &rowWidth, int monitorWidth)
{
    int size = kFirstDigitSize;
    // Starting below any real width lets the first measurement count as growth, even when it is 0.
    int previous = -1;
    for (;; size += kSizeStep) {
        const int width = rowWidth(size);
        // The size returned is the one that broke a limit, not the last that fitted, so the
        // resulting row may be slightly wider than 97/100 of the monitor.
        if (DigitRowTooWide(width, monitorWidth) || width <= previous || size >= kLargestFontSize)
            return size;
        previous = width;
    }
}

int SearchMessageSize(const std::function<MeasuredExtent(int size)> &measure, int monitorWidth,
                      int monitorHeight)
{
    int size = kFirstMessageSize;
    MeasuredExtent previous{-1, -1};
    for (;; size += kSizeStep) {
        const MeasuredExtent extent = measure(size);
        if (MessageTooBig(extent, monitorWidth, monitorHeight))
            return size;
        // Growth in either direction is enough to go on: an empty message keeps its width at 0
        // while the font height still rises towards its limit.
        const bool grew = extent.Width > previous.Width || extent.Height > previous.Height;
        if (!grew || size >= kLargestFontSize)
            return size;
        previous = extent;
    }
}
