// SPDX-License-Identifier: MIT
#include "platform/text_layers.h"

#include <QList>
#include <QPoint>

#include <algorithm>

namespace {

struct Layer {
    QRgb color;
    QPoint offset;
};

// Bottom layer first.
QList<Layer> LayersOf(TTextStyle style, int depth, const TextLayerColors &colors)
{
    switch (style) {
    case tsRaised:
        return {{colors[1], {1, 1}}, {colors[2], {-1, -1}}, {colors[0], {0, 0}}};
    case tsShadow:
        return {{colors[1], {depth, depth}}, {colors[0], {0, 0}}};
    case tsNormal:
        break;
    }
    return {{colors[0], {0, 0}}};
}

// x / 255 rounded as Qt's raster engine rounds it.
constexpr uint DivideBy255(uint x)
{
    return (x + (x >> 8) + 0x80) >> 8;
}

// Each channel of a premultiplied pixel times alpha / 255.
constexpr QRgb Scaled(QRgb pixel, uint alpha)
{
    return qRgba(int(DivideBy255(uint(qRed(pixel)) * alpha)), int(DivideBy255(uint(qGreen(pixel)) * alpha)),
                 int(DivideBy255(uint(qBlue(pixel)) * alpha)), int(DivideBy255(uint(qAlpha(pixel)) * alpha)));
}

// One layer blended over `target`, by hand: Qt's painter would want an image of each layer
// first, and blends a big one in its thread pool, waking every pooled thread. A pixel depends
// only on its coverage and what lies under it, so the colour at each of the 256 coverages is
// worked out once rather than per pixel.
void BlendLayer(QImage &target, QPoint at, const QImage &coverage, const QRect &ink, QRgb color)
{
    std::array<QRgb, 256> tint;
    for (uint alpha = 0; alpha < 256; ++alpha)
        tint[alpha] = Scaled(qRgba(qRed(color), qGreen(color), qBlue(color), 255), alpha);
    const QRect area = ink.translated(at) & target.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(coverage.constScanLine(y - at.y())) - at.x();
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const uint alpha = qAlpha(source[x]);
            if (alpha == 255)
                line[x] = tint[255];
            else if (alpha != 0)
                line[x] = tint[alpha] + Scaled(line[x], 255 - alpha);
        }
    }
}

} // namespace

void DrawTextLayers(QImage &target, QPoint at, const QImage &coverage, const QRect &ink, TTextStyle style,
                    int depth, const TextLayerColors &colors)
{
    Q_ASSERT(coverage.format() == QImage::Format_ARGB32_Premultiplied);
    Q_ASSERT(target.format() == QImage::Format_ARGB32_Premultiplied);
    for (const Layer &layer : LayersOf(style, depth, colors))
        BlendLayer(target, at + layer.offset, coverage, ink, layer.color);
}

QRect TextLayersInk(const QRect &ink, TTextStyle style, int depth)
{
    QRect all;
    if (ink.isEmpty())
        return all;
    for (const Layer &layer : LayersOf(style, depth, {}))
        all |= ink.translated(layer.offset);
    return all;
}

QRect CoverageInk(const QImage &coverage)
{
    const int width = coverage.width(), height = coverage.height();
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(coverage.constScanLine(y));
        const auto inked = [](QRgb pixel) { return qAlpha(pixel) != 0; };
        const QRgb *first = std::find_if(line, line + width, inked);
        if (first == line + width)
            continue;
        const QRgb *last =
            std::find_if(std::make_reverse_iterator(line + width), std::make_reverse_iterator(first), inked).base();
        left = std::min(left, int(first - line));
        right = std::max(right, int(last - line) - 1);
        top = std::min(top, y);
        bottom = y;
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
