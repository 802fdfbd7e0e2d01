// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QFont>
#include <QFontMetricsF>

/// The em size in pixels that `font` is drawn at. A negative height is the character (em)
/// height; a positive one is the cell height (ascent + descent), scaled by the face's
/// proportions. Never below 1.
int PixelSizeOf(const TFont &font);

/// The Qt font that draws `font`: face, pixel size from its height, style, pitch. Hinting is
/// off and antialiasing on, so that advances scale linearly with the size and huge digits are
/// smooth; the measuring surface relies on that linearity.
QFont ToQFont(const TFont &font);

/// Copies face, size and style of `source` into `font` (colour, character set and pitch stay).
void AssignQFontToTFont(const QFont &source, TFont &font);

/// A text key of what selects the face apart from its size: face, style bits and pitch.
QString FaceKey(const TFont &font);

/// A face measured once at 1000 pixels to the em. Hinting is off, so its advances, ascent and
/// descent scale linearly to any size.
struct ReferenceFace {
    static constexpr double Pixels = 1000.0;
    explicit ReferenceFace(const QFont &font) : metrics(font), ascent(metrics.ascent()), descent(metrics.descent()) {}
    QFontMetricsF metrics;
    double ascent;
    double descent;
};

/// The reference measures of the font's face (FaceKey), built at its first use and kept until
/// the application ends; null without a GUI application, which has no font database.
const ReferenceFace *ReferenceFaceOf(const TFont &font);
