// SPDX-License-Identifier: MIT
#include "platform/canvas.h"
#include "platform/qt_font.h"

#include <QHash>

#include <cmath>

namespace {

// Bounds the widths kept per face: message texts are typed by the user.
constexpr qsizetype MaxCachedTexts = 4096;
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
        const ReferenceFace *face = ReferenceFaceOf(font);
        if (face == nullptr)
            return Approximate(pixels, text);
        QHash<QString, double> &widths = m_widths[FaceKey(font)];
        auto it = widths.constFind(text);
        if (it == widths.constEnd()) {
            if (widths.size() >= MaxCachedTexts)
                widths.clear();
            it = widths.insert(text, face->metrics.horizontalAdvance(text));
        }
        return QSize(CeilScaled(*it, pixels), CeilScaled(face->ascent, pixels) + CeilScaled(face->descent, pixels));
    }

private:
    // Without a GUI application there is no font database: a typical face's proportions.
    static QSize Approximate(int pixels, const QString &text)
    {
        return QSize(static_cast<int>(std::ceil(0.6 * pixels * text.size())),
                     static_cast<int>(std::ceil(1.15 * pixels)));
    }

    // The reference widths of the texts measured in each face.
    QHash<QString, QHash<QString, double>> m_widths;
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
