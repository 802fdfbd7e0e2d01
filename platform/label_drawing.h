// SPDX-License-Identifier: MIT
// How a label's text becomes pixels: drawn whole, or laid out into glyphs that are drawn apart.
#pragma once

#include "platform/text_layers.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <functional>
#include <optional>

/// Copies `image` to `at` in bands (platform/bands.h), so that the raster engine blends it at once.
void DrawInBands(QPainter &painter, QPoint at, const QImage &image);

/// A premultiplied ARGB image of `size` device pixels, cleared to transparent.
QImage TransparentImage(QSize size, qreal ratio);

/// A text's coverage: what `draw` paints in black, its alpha the coverage. In premultiplied
/// ARGB, the format Qt draws into directly (an alpha-only image goes through a conversion per span).
QImage Coverage(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw);

/// The whole text at once, with every layer of its style, in a `box` of its own.
QImage DrawWholeText(const QString &caption, const QFont &font, QSize box, qreal ratio, QPointF origin,
                     TTextStyle style, int depth, const TextLayerColors &colors);

/// Whether a caption is always drawn whole, never glyph by glyph.
bool DrawnWhole(const QFont &font, const QString &caption);

/// The text engine's placing of a caption's glyphs.
struct LaidOutText {
    QRawFont rawFont;
    QList<quint32> indexes;
    QList<QPointF> positions; // from the line's top left, all on its baseline
    QString glyphFont;        // the font as the glyph images are keyed: the face the engine chose
};

/// The caption laid out in `font`; nothing when it is not one run of glyphs on the baseline.
std::optional<LaidOutText> LayOutText(const QString &caption, const QFont &font);
