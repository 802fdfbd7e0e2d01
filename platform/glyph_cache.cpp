// SPDX-License-Identifier: MIT
#include "platform/glyph_cache.h"

#include "platform/label_drawing.h"

#include <QGlyphRun>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

size_t qHash(const GlyphKey &key, size_t seed)
{
    return qHashMulti(seed, key.font, key.glyph, key.penX, key.baseline, int(key.style), key.depth, key.colors[0],
                      key.colors[1], key.colors[2]);
}

QCache<GlyphKey, GlyphImage> &GlyphCache()
{
    static QCache<GlyphKey, GlyphImage> cache(4 << 20);
    return cache;
}

// Half a screen's pixels, and never less than the first budget: a two-digit seconds label
// cycles through 16 glyphs, and a cache smaller than that would build one at every tick.
void FitGlyphBudget(const QWidget *widget)
{
    if (const QScreen *screen = widget->screen()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        const qsizetype budget = qsizetype(size.width()) * size.height() * 2;
        if (budget > GlyphCache().maxCost())
            GlyphCache().setMaxCost(budget);
    }
}

// Glyphs as far apart as the whole text has them: a glyph image keyed by the label's font,
// style and colours, placed where the text engine puts the glyph.
GlyphKey BaseGlyphKey(const QString &glyphFont, TTextStyle style, int shadowDepth, TextLayerColors colors)
{
    GlyphKey key;
    key.font = glyphFont;
    key.style = style;
    key.depth = style == tsShadow ? shadowDepth : 0;
    key.colors = colors;
    if (style == tsNormal)
        key.colors[1] = key.colors[2] = 0;
    else if (style == tsShadow)
        key.colors[2] = 0;
    return key;
}

void PlaceGlyph(GlyphKey &key, quint32 glyph, QPointF origin, QPointF position)
{
    // The pen as the text engine puts it: in 1/64 pixel along the baseline.
    key.glyph = glyph;
    key.penX = std::llround((origin.x() + position.x()) * 64);
    key.baseline = int(origin.y());
}

const GlyphImage *CacheGlyph(const GlyphKey &key, GlyphImage glyph)
{
    const qsizetype cost = std::max<qsizetype>(1, glyph.image.sizeInBytes());
    GlyphCache().insert(key, new GlyphImage(std::move(glyph)), cost);
    return GlyphCache().object(key);
}

GlyphImage BuildGlyph(const QRawFont &rawFont, const GlyphKey &key)
{
    const QPointF pen(double(key.penX) / 64, key.baseline);
    const QRect area = rawFont.boundingRect(key.glyph).translated(pen).toAlignedRect().adjusted(-2, -2, 2, 2);
    QGlyphRun run;
    run.setRawFont(rawFont);
    run.setGlyphIndexes({key.glyph});
    run.setPositions({pen});
    const QImage coverage = Coverage(area.size(), 1, [&](QPainter &painter) {
        painter.translate(-area.topLeft());
        painter.drawGlyphRun(QPointF(0, 0), run);
    });
    const QRect ink = CoverageInk(coverage);
    GlyphImage glyph;
    if (ink.isEmpty())
        return glyph;
    // Only the layers' ink is kept: the image starts where the first layer's ink does.
    const QRect layersInk = TextLayersInk(ink, key.style, key.depth);
    glyph.image = TransparentImage(layersInk.size(), 1);
    DrawTextLayers(glyph.image, -layersInk.topLeft(), coverage, ink, key.style, key.depth, key.colors);
    glyph.topLeft = area.topLeft() + layersInk.topLeft();
    glyph.textInk = ink.translated(area.topLeft());
    return glyph;
}
