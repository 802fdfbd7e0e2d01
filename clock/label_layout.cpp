// SPDX-License-Identifier: MIT
#include "clock/label_layout.h"

#include "platform/font.h" // MulDiv

#include <algorithm>

namespace {

// Halving each extent before subtracting can differ by a pixel from halving the difference: 1366
// and a row of 301 give 683 - 150 = 533, not 532.
int Half(int value)
{
    return value / 2;
}

// Hidden labels add no width, so the row is centred on what is actually displayed.
int RowWidth(const ClockRowExtents &e)
{
    int width = e.Hours.width() + e.Separator.width() + e.Minutes.width();
    if (e.ShowSeconds)
        width += e.Seconds.width();
    if (e.AmPmVisible)
        width += e.AmPm.width();
    return width;
}

int CaptionTop(int digitsTop, int captionHeight)
{
    // With the digits at 100, a caption 80 high goes to 5; one 90 high would land at -5 and goes
    // to the fallback instead.
    const int top = digitsTop - captionHeight - kCaptionGap;
    return top < 0 ? kCaptionFallbackTop : top;
}

} // namespace

ClockRowPlacement ArrangeClockRow(const ClockRowExtents &e)
{
    ClockRowPlacement p;
    // A row wider than the monitor starts at the left edge and overruns only on the right.
    const int left = std::max(0, Half(e.Monitor.width()) - Half(RowWidth(e)));
    const int top = Half(e.Monitor.height()) - Half(e.Minutes.height());
    p.Hours = {left, top};
    p.Separator = {left + e.Hours.width(), top};
    p.Minutes = {p.Separator.x() + e.Separator.width(), top};
    // The seconds are placed even while hidden: the AM/PM text reads their height.
    const int afterMinutes = p.Minutes.x() + e.Minutes.width();
    p.Seconds = {afterMinutes, top + e.Seconds.height() / 5};
    if (e.AmPmVisible) {
        const int amPmLeft = e.ShowSeconds ? p.Seconds.x() + e.Seconds.width() : afterMinutes;
        // This step rounds where the seconds' offset truncates: a height of 52 gives 42 here and
        // 10 there.
        p.AmPm = QPoint(amPmLeft, top + MulDiv(e.Seconds.height(), 4, 5));
    }
    p.Caption = {Half(e.Monitor.width()) - Half(e.Caption.width()), CaptionTop(top, e.Caption.height())};
    return p;
}
