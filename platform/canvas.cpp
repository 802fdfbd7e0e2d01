// SPDX-License-Identifier: MIT
#include "platform/canvas.h"
#include "platform/gui_app.h"

#include "platform/qt_font.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <cmath>
#include <memory>

namespace {

// Faces are measured at this em size; with hinting off advances scale linearly from it.
constexpr double ReferencePixels = 1000.0;
// Bounds the widths kept per face: message texts are typed by the user.
constexpr qsizetype MaxCachedTexts = 4096;
// Absorbs the rounding of scaled values so that an exact whole number is not pushed up.
constexpr double Tolerance = 1e-3;

int CeilScaled(double referenceValue, int pixels)
{
    const double scaled = referenceValue * pixels / ReferencePixels;
    return scaled <= 0.0 ? 0 : static_cast<int>(std::ceil(scaled - Tolerance));
}

class ScalingMeasurer final : public TextMeasurer {
public:
    QSize Extent(const TFont &font, const QString &text) override
    {
        const int pixels = PixelSizeOf(font);
        if (!HaveGuiApp())
            return Approximate(pixels, text);
        Face &face = FaceOf(font);
        auto it = face.widths.constFind(text);
        if (it == face.widths.constEnd()) {
            if (face.widths.size() >= MaxCachedTexts)
                face.widths.clear();
            it = face.widths.insert(text, face.metrics.horizontalAdvance(text));
        }
        return QSize(CeilScaled(*it, pixels), CeilScaled(face.ascent, pixels) + CeilScaled(face.descent, pixels));
    }

private:
    struct Face {
        explicit Face(const QFont &font) : metrics(font), ascent(metrics.ascent()), descent(metrics.descent()) {}
        QFontMetricsF metrics;
        double ascent;
        double descent;
        QHash<QString, double> widths;
    };

    Face &FaceOf(const TFont &font)
    {
        const QString key = FaceKey(font);
        if (const auto it = m_faces.constFind(key); it != m_faces.constEnd())
            return **it;
        if (!m_cleanupRegistered) {
            // Font metrics must not outlive the application's font cache.
            qAddPostRoutine(&ScalingMeasurer::ForgetFaces);
            m_cleanupRegistered = true;
        }
        QFont reference = ToQFont(font);
        reference.setPixelSize(static_cast<int>(ReferencePixels));
        auto face = std::make_shared<Face>(reference);
        m_faces.insert(key, face);
        return *face;
    }

    // Without a GUI application there is no font database: a typical face's proportions.
    static QSize Approximate(int pixels, const QString &text)
    {
        return QSize(static_cast<int>(std::ceil(0.6 * pixels * text.size())),
                     static_cast<int>(std::ceil(1.15 * pixels)));
    }

    static void ForgetFaces()
    {
        m_faces.clear();
        m_cleanupRegistered = false;
    }

    static inline QHash<QString, std::shared_ptr<Face>> m_faces;
    static inline bool m_cleanupRegistered = false;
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
