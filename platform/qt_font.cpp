// SPDX-License-Identifier: MIT
#include "platform/qt_font.h"
#include "platform/gui_app.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>
#include <memory>

namespace {

// Height 0 asks for the system's default size.
constexpr int DefaultPixels = 12;

// Sets everything about the font except its size. ReferenceFaceOf and ToQFont both start from it,
// so the face that is measured and the face that is drawn differ in pixel size alone.
QFont BaseFont(const TFont &font)
{
    QFont qfont;
    if (!font.Name().isEmpty())
        qfont.setFamily(font.Name());
    const TFontStyles style = font.Style();
    qfont.setBold((style & fsBold) != 0);
    qfont.setItalic((style & fsItalic) != 0);
    qfont.setUnderline((style & fsUnderline) != 0);
    qfont.setStrikeOut((style & fsStrikeOut) != 0);
    if (font.Pitch() == TFontPitch::fpFixed) {
        qfont.setFixedPitch(true);
        // The second argument sets the style strategy too, so both branches end with antialiasing
        // preferred.
        qfont.setStyleHint(QFont::Monospace, QFont::PreferAntialias);
    } else {
        qfont.setStyleStrategy(QFont::PreferAntialias);
    }
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

// Cell height (ascent + descent) per em of the face.
double CellPerEm(const TFont &font)
{
    const ReferenceFace *face = ReferenceFaceOf(font);
    if (face == nullptr)
        return 1.15; // a typical sans face's proportion
    // For example, an ascent of 900 and a descent of 250 at 1000 pixels give 1.15. The fallback
    // below keeps PixelSizeOf from dividing by zero.
    const double ratio = (face->Ascent() + face->Descent()) / ReferenceFace::Pixels;
    return ratio > 0.0 ? ratio : 1.0;
}

QHash<QString, std::shared_ptr<ReferenceFace>> &ReferenceFaces()
{
    static QHash<QString, std::shared_ptr<ReferenceFace>> faces;
    return faces;
}

} // namespace

// Keys the cache in ReferenceFaceOf, so whatever BaseFont reads from the font must appear here;
// otherwise two different faces would share one entry.
QString FaceKey(const TFont &font)
{
    return font.Name() + QLatin1Char('|') + QString::number(font.Style()) + QLatin1Char('|')
        + QString::number(static_cast<int>(font.Pitch()));
}

int PixelSizeOf(const TFont &font)
{
    // Without a GUI application a height of 23 gives 23 / 1.15 = 20 pixels, while -23 gives 23
    // directly.
    const int height = font.Height();
    int pixels = DefaultPixels;
    if (height < 0)
        pixels = -height;
    else if (height > 0)
        pixels = static_cast<int>(std::lround(height / CellPerEm(font)));
    return pixels < 1 ? 1 : pixels;
}

// The ascent and descent are read from m_metrics, which must therefore stay declared before them
// in the class.
ReferenceFace::ReferenceFace(const QFont &font)
    : m_metrics(font), m_ascent(m_metrics.ascent()), m_descent(m_metrics.descent())
{
}

double ReferenceFace::Advance(const QString &text)
{
    constexpr qsizetype MaxKeptTexts = 4096;
    if (const auto it = m_advances.constFind(text); it != m_advances.constEnd())
        return *it;
    // A full cache is emptied as a whole; texts still in use are simply measured again.
    if (m_advances.size() >= MaxKeptTexts)
        m_advances.clear();
    return *m_advances.insert(text, m_metrics.horizontalAdvance(text));
}

ReferenceFace *ReferenceFaceOf(const TFont &font)
{
    if (!HaveGuiApp())
        return nullptr;
    const QString key = FaceKey(font);
    if (const auto it = ReferenceFaces().constFind(key); it != ReferenceFaces().constEnd())
        return it->get();
    // The map is empty at first use and again after the clean-up, so the routine is registered
    // anew for a later application. Pointers handed out earlier dangle once it has run.
    if (ReferenceFaces().isEmpty()) {
        // Font metrics must not outlive the application's font cache.
        qAddPostRoutine([] { ReferenceFaces().clear(); });
    }
    QFont reference = BaseFont(font);
    reference.setPixelSize(int(ReferenceFace::Pixels));
    const auto face = std::make_shared<ReferenceFace>(reference);
    ReferenceFaces().insert(key, face);
    return face.get();
}

QFont ToQFont(const TFont &font)
{
    QFont qfont = BaseFont(font);
    qfont.setPixelSize(PixelSizeOf(font));
    return qfont;
}

void AssignQFontToTFont(const QFont &source, TFont &font)
{
    font.SetName(source.family());
    // Qt gives -1 for the unit that the font was not set in. A pixel size is an em height, hence
    // the negative sign: 20 pixels become height -20.
    if (source.pointSize() > 0)
        font.SetSize(source.pointSize());
    else if (source.pixelSize() > 0)
        font.SetHeight(-source.pixelSize());
    TFontStyles style = 0;
    if (source.bold())
        style |= fsBold;
    if (source.italic())
        style |= fsItalic;
    if (source.underline())
        style |= fsUnderline;
    if (source.strikeOut())
        style |= fsStrikeOut;
    font.SetStyle(style);
}
