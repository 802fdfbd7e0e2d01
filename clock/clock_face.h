// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

/// What one tick shows for a decoded time of day.
struct ClockFace {
    int Hour = 0;           ///< 0 to 23 in 24-hour mode, 1 to 12 in 12-hour mode
    QString HoursText;      ///< "%d"
    QString MinutesText;    ///< "%.2d"
    QString SecondsText;    ///< "%.2d"
    QString Caption;        ///< "%d:%d:%d", the hour as shown, no AM/PM text
    std::optional<QString> AmPmText; ///< empty in 24-hour mode: the label is left alone
};

/// The AM text counts up to 12 inclusive, so 12:00 to 12:59 shows it.
inline bool IsAmHour(int hour24) { return hour24 <= 12; }

/// The face of `hour24`:`minute`:`second` in 24-hour or 12-hour form.
ClockFace ClockFaceAt(int hour24, int minute, int second, bool use24Hour,
                      const QString &amText, const QString &pmText);
