// SPDX-License-Identifier: MIT
#include "clock/clock_face.h"

namespace {

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

ClockFace ClockFaceAt(int hour24, int minute, int second, bool use24Hour,
                      const QString &amText, const QString &pmText)
{
    ClockFace face;
    face.Hour = hour24;
    if (!use24Hour) {
        if (IsAmHour(hour24)) {
            face.AmPmText = amText;
        } else {
            face.Hour -= 12;
            face.AmPmText = pmText;
        }
        // Only midnight gets here as 0: it takes the AM branch unchanged and becomes 12, while 13
        // to 23 have already become 1 to 11.
        if (face.Hour == 0)
            face.Hour = 12;
    }
    face.HoursText = QString::number(face.Hour);
    face.MinutesText = TwoDigits(minute);
    face.SecondsText = TwoDigits(second);
    // The numbers are unpadded here, unlike the labels: 9, 5 and 3 give "9:5:3" while the labels
    // read "9", "05" and "03".
    face.Caption = QStringLiteral("%1:%2:%3").arg(face.Hour).arg(minute).arg(second);
    return face;
}
