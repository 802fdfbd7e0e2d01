// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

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
class ReferenceFace {
public:
    static constexpr double Pixels = 1000.0;
    explicit ReferenceFace(const QFont &font);

    double Ascent() const { return m_ascent; }
    double Descent() const { return m_descent; }
    /// The advance of `text` at the reference size, measured once (a bounded number of texts
    /// is kept: message texts are typed by the user).
    double Advance(const QString &text);

private:
    QFontMetricsF m_metrics;
    double m_ascent;
    double m_descent;
    QHash<QString, double> m_advances;
};

/// The reference measures of the font's face (FaceKey), built at its first use and kept until
/// the application ends; null without a GUI application, which has no font database.
ReferenceFace *ReferenceFaceOf(const TFont &font);
