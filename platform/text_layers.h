// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

#include <array>

enum TTextStyle { tsNormal, tsRaised, tsShadow };

/// The colours of a style's layers: the text's, then the shadow's, then the highlight's.
using TextLayerColors = std::array<QRgb, 3>;

/// Draws the style's layers of a text's coverage (its alpha, in premultiplied ARGB) into
/// `target` (premultiplied ARGB), the coverage's top-left at `at`, bottom layer first: raised
/// puts the shadow colour one pixel down and right and the highlight colour one pixel up and
/// left, shadow puts the shadow colour `depth` pixels down and right. Each layer is blended as
/// a source-over draw of the coverage filled with its colour, to the same pixels. `ink` is
/// the coverage's CoverageInk, which the caller has worked out already: only it is blended.
void DrawTextLayers(QImage &target, QPoint at, const QImage &coverage, const QRect &ink, TTextStyle style,
                    int depth, const TextLayerColors &colors);

/// Where the layers of a coverage whose ink lies in `ink` put ink.
QRect TextLayersInk(const QRect &ink, TTextStyle style, int depth);

/// The smallest rectangle holding every pixel of a coverage whose alpha is not zero.
QRect CoverageInk(const QImage &coverage);
