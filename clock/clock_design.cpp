// SPDX-License-Identifier: MIT
#include "clock/clock_design.h"

#include "platform/colors.h"

namespace ClockDesign {
// Values follow the field order of LabelDesign, so the number before the colour is the character
// height in pixels.
const LabelDesign LinkLine{"Quorvane - " QUORVANE_WEB_HOST, taRightJustify, tsNormal, "MS Sans Serif", true, 13, clWindowText};
const LabelDesign Minutes{"00", taRightJustify, tsRaised, "Verdana", true, 43, clLime};
const LabelDesign Seconds{"00", taLeftJustify, tsRaised, "Verdana", true, 21, clLime};
const LabelDesign Caption{"The time is now", taCenter, tsShadow, "MS Sans Serif", false, 11, clLime};
const LabelDesign Separator{":", taLeftJustify, tsRaised, "Verdana", true, 43, clLime};
const LabelDesign AmPm{"am", taLeftJustify, tsRaised, "Verdana", true, 21, clLime};
const LabelDesign Hours{"00", taRightJustify, tsRaised, "Verdana", true, 43, clLime};
} // namespace ClockDesign

void ApplyLabelDesign(TRzLabel &label, const LabelDesign &design)
{
    // Starting from a fresh font means nothing of the label's earlier font survives, and the label
    // receives the finished font in one call.
    TFont font;
    font.SetName(QString::fromUtf8(design.Face));
    // By the usual font convention a negative height selects the character height rather than the
    // cell height, so 43 is passed as -43.
    font.SetHeight(-design.CharacterHeight);
    font.SetStyle(design.Bold ? fsBold : 0);
    font.SetColor(design.Color);
    label.SetFont(font);
    label.SetAlignment(design.Alignment);
    label.SetTextStyle(design.Style);
    label.SetCaption(QString::fromUtf8(design.Caption));
}
