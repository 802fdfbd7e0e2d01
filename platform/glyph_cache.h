// SPDX-License-Identifier: MIT
// Glyph images with every layer of a label's style, built once and shared by all labels.
#pragma once

#include "platform/text_layers.h"

#include <QCache>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>

class QWidget;

/// One glyph in one font and style at one pen position in its label: the layers of the glyph
/// alone, cut to their ink. The position is part of the key because the outline is flattened
/// where the whole text puts it, so that the glyph's pixels are the whole text's.
struct GlyphKey {
    QString font;
    quint32 glyph = 0;
    qint64 penX = 0; // in 1/64 pixel, as the text engine places glyphs
    int baseline = 0;
    TTextStyle style = tsNormal;
    int depth = 0;
    TextLayerColors colors{};
    bool operator==(const GlyphKey &) const = default;
};

size_t qHash(const GlyphKey &key, size_t seed = 0);

struct GlyphImage {
    QImage image;
    QPoint topLeft; // in the label
    QRect textInk;  // the text layer alone, in the label: the whole text is cut at the label's edges
};

/// One cache for all labels: the clock's hours and minutes share their digits. Bounded by
/// bytes; the least recently used glyphs go first, and a label keeps the ones it shows alive.
QCache<GlyphKey, GlyphImage> &GlyphCache();

/// Widens the cache's budget to half the pixels of the widget's screen, never narrowing it.
void FitGlyphBudget(const QWidget *widget);

/// The key of a label's glyphs, keyed by its font, style and colours, before a glyph is placed.
GlyphKey BaseGlyphKey(const QString &glyphFont, TTextStyle style, int shadowDepth, TextLayerColors colors);

/// Puts `glyph` in `key` where the text engine places it: `position` from the text's `origin`.
void PlaceGlyph(GlyphKey &key, quint32 glyph, QPointF origin, QPointF position);

/// Keeps a built glyph in the cache; null when it is larger than the cache's whole budget.
const GlyphImage *CacheGlyph(const GlyphKey &key, GlyphImage glyph);

/// The glyph's image with the layers of the key's style, cut to their ink; a null image for a
/// glyph without ink.
GlyphImage BuildGlyph(const QRawFont &rawFont, const GlyphKey &key);
