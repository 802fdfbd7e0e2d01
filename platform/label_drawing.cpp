// SPDX-License-Identifier: MIT
#include "platform/label_drawing.h"

#include "platform/bands.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// Turns a caption into pixels by one of two routes. DrawWholeText paints the text once as black
// coverage and passes it to the layer drawing, which colours it into a transparent image of the
// same size. LayOutText instead asks Qt's text engine where the glyphs go, so that a caller can
// draw and keep them singly; DrawnWhole tells beforehand which captions are not for that route. No
// state is kept between calls.
void DrawInBands(QPainter &painter, QPoint at, const QImage &image)
{
    ForEachBand(image.rect(), [&](const QRect &band) { painter.drawImage(at + band.topLeft(), image, band); });
}

QImage TransparentImage(QSize size, qreal ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QImage Coverage(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw)
{
    QImage coverage = TransparentImage(size, ratio);
    QPainter painter(&coverage);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    draw(painter);
    return coverage;
}

// What the glyph images give where the text's glyphs keep apart.
QImage DrawWholeText(const QString &caption, const QFont &font, QSize box, qreal ratio, QPointF origin,
                     TTextStyle style, int depth, const TextLayerColors &colors)
{
    // `box` is in logical units: 100 by 20 at a ratio of 1.5 gives 150 by 30 device pixels. The
    // coverage takes the same size and ratio, so the two match pixel for pixel.
    QImage image = TransparentImage(box * ratio, ratio);
    const QImage coverage = Coverage(image.size(), ratio, [&](QPainter &painter) {
        painter.setFont(font);
        painter.drawText(origin, caption);
    });
    DrawTextLayers(image, QPoint(0, 0), coverage, CoverageInk(coverage), style, depth, colors);
    return image;
}

namespace {

// Compared with QString::size(), so it counts UTF-16 units: "12:34:56" has 8 and may go glyph by
// glyph, one more character may not.
constexpr int kMaxGlyphs = 8;

} // namespace

bool DrawnWhole(const QFont &font, const QString &caption)
{
    // Underlines and strike-outs run across glyphs: such texts are drawn whole, and so are
    // longer ones, whose glyphs seldom keep apart.
    return font.underline() || font.strikeOut() || font.overline() || caption.size() > kMaxGlyphs;
}

std::optional<LaidOutText> LayOutText(const QString &caption, const QFont &font)
{
    const QString fontKey = font.key();
    std::optional<LaidOutText> text;
    QTextLayout layout(caption, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // Only one line is ever created, so it is made far wider than a caption needs; text that
        // wrapped would be missing from the glyph runs.
        line.setLineWidth(1e6);
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Only one run of glyphs, all on the baseline, is drawn glyph by glyph.
        if (runs.size() == 1) {
            const QList<QPointF> positions = runs.first().positions();
            const bool onBaseline = std::all_of(positions.begin(), positions.end(), [&](QPointF at) {
                return std::abs(at.y() - line.ascent()) <= 1e-6;
            });
            if (onBaseline) {
                const QRawFont rawFont = runs.first().rawFont();
                // The requested font's key alone does not tell which face the engine fell back to
                // for this caption. With family and style added, glyph images of different faces
                // get different keys.
                text = LaidOutText{rawFont, runs.first().glyphIndexes(), positions,
                                   fontKey + QLatin1Char('|') + rawFont.familyName() + QLatin1Char('|')
                                       + rawFont.styleName()};
            }
        }
    }
    return text;
}
