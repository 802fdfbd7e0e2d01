// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QSize>
#include <QString>

/// Gives the extent of a text in a font as the system's text-extent call does: the width is
/// the advance of the whole text, the height the font's line height whatever the text.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual QSize Extent(const TFont &font, const QString &text) = 0;
};

/// The measurer in use: the test's, or the production one, which measures each face once at
/// a reference size and scales, so that stepping a size through hundreds of values is cheap.
TextMeasurer &CurrentTextMeasurer();
/// Tests substitute exact extents; nullptr restores the production measurer. The caller keeps
/// ownership and must restore before the measurer dies.
void SetTextMeasurerForTesting(TextMeasurer *measurer);

/// The measuring surface of a control: a font of its own, apart from the control's font.
class TCanvas {
public:
    TFont Font;

    QSize TextExtent(const QString &text) const;
    int TextWidth(const QString &text) const { return TextExtent(text).width(); }
    int TextHeight(const QString &text) const { return TextExtent(text).height(); }
};
