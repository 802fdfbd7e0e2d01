// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

/// What the layout of the clock row reads: the monitor's full size and the measured size of
/// each label with its template text.
struct ClockRowExtents {
    QSize Monitor;
    QSize Hours;
    QSize Separator;
    QSize Minutes;
    QSize Seconds;
    QSize AmPm;
    QSize Caption;
    bool ShowSeconds = false;
    bool AmPmVisible = false;
};

/// Where each label goes, top-left corners in the window's client area.
struct ClockRowPlacement {
    QPoint Hours;
    QPoint Separator;
    QPoint Minutes;
    QPoint Seconds;
    std::optional<QPoint> AmPm; ///< none while the AM/PM text is hidden: it is not moved
    QPoint Caption;
};

/// The gap between the message line and the top of the digits.
inline constexpr int kCaptionGap = 15;
/// Where the message line goes when the gap would push it above the window.
inline constexpr int kCaptionFallbackTop = 4;

/// Centres the row of digits on the monitor (halves taken separately, fractions dropped),
/// puts the seconds a fifth of their height and the AM/PM text four fifths (rounded) below
/// the top of the digits, and the message line centred kCaptionGap above them.
ClockRowPlacement ArrangeClockRow(const ClockRowExtents &extents);
