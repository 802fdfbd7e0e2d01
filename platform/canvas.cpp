// SPDX-License-Identifier: MIT
#include "platform/canvas.h"
#include "platform/qt_font.h"

#include <cmath>

namespace {

// Absorbs the rounding of scaled values so that an exact whole number is not pushed up.
constexpr double Tolerance = 1e-3;

int CeilScaled(double referenceValue, int pixels)
{
    const double scaled = referenceValue * pixels / ReferenceFace::Pixels;
    return scaled <= 0.0 ? 0 : static_cast<int>(std::ceil(scaled - Tolerance));
}

// Extents from each face's reference measures, scaled to the size.
class ScalingMeasurer final : public TextMeasurer {
public:
    QSize Extent(const TFont &font, const QString &text) override
    {
        const int pixels = PixelSizeOf(font);
        ReferenceFace *face = ReferenceFaceOf(font);
        if (face == nullptr)
            return Approximate(pixels, text);
        return QSize(CeilScaled(face->Advance(text), pixels),
                     CeilScaled(face->Ascent(), pixels) + CeilScaled(face->Descent(), pixels));
    }

private:
    // Without a GUI application there is no font database: a typical face's proportions.
    static QSize Approximate(int pixels, const QString &text)
    {
        return QSize(static_cast<int>(std::ceil(0.6 * pixels * text.size())),
                     static_cast<int>(std::ceil(1.15 * pixels)));
    }
};

TextMeasurer *g_testMeasurer = nullptr;

} // namespace

TextMeasurer &CurrentTextMeasurer()
{
    static ScalingMeasurer production;
    return g_testMeasurer ? *g_testMeasurer : production;
}

void SetTextMeasurerForTesting(TextMeasurer *measurer)
{
    g_testMeasurer = measurer;
}

QSize TCanvas::TextExtent(const QString &text) const
{
    return CurrentTextMeasurer().Extent(Font, text);
}
