// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"
#include "platform/labels.h"

/// How a label of the clock window looks before the first restart gives it the settings'
/// fonts: its design text, alignment, style and font.
struct LabelDesign {
    const char *Caption;
    TAlignment Alignment;
    TTextStyle Style;
    const char *Face;
    bool Bold;
    int CharacterHeight; ///< pixels
    TColor Color;
};

/// Gives `label` the design's text, alignment, style and font.
void ApplyLabelDesign(TRzLabel &label, const LabelDesign &design);

namespace ClockDesign {
extern const LabelDesign LinkLine;
extern const LabelDesign Minutes;
extern const LabelDesign Seconds;
extern const LabelDesign Caption;
extern const LabelDesign Separator;
extern const LabelDesign AmPm;
extern const LabelDesign Hours;
} // namespace ClockDesign
