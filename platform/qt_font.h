// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QFont>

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
