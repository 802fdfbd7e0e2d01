// SPDX-License-Identifier: MIT
#include "platform/colors.h"
#include "platform/gui_app.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Converts between the framework's integer colour values and QColor. A value with the top bit set
// is looked up in a table by its low byte and takes its palette role's colour, or a fixed fallback
// while no GUI application exists; a plain value is unpacked byte by byte. ColorToRGB chains both
// directions and caches nothing, so a system colour reflects the palette at the moment of the
// call.
struct SystemEntry {
    unsigned index;
    QPalette::ColorRole role;
    QRgb fallback; // the classic desktop's value, used without a GUI application
};

constexpr SystemEntry SystemColors[] = {
    {5, QPalette::Base, qRgb(255, 255, 255)},
    {8, QPalette::WindowText, qRgb(0, 0, 0)},
    {13, QPalette::Highlight, qRgb(0, 120, 215)},
    {14, QPalette::HighlightedText, qRgb(255, 255, 255)},
    {15, QPalette::Button, qRgb(240, 240, 240)},
    {16, QPalette::Dark, qRgb(160, 160, 160)},
    {17, QPalette::PlaceholderText, qRgb(109, 109, 109)},
    {18, QPalette::ButtonText, qRgb(0, 0, 0)},
    {20, QPalette::Light, qRgb(255, 255, 255)},
};

QColor SystemToQColor(unsigned index)
{
    const bool haveApp = HaveGuiApp();
    for (const SystemEntry &entry : SystemColors) {
        if (entry.index != index)
            continue;
        if (!haveApp)
            return QColor(entry.fallback);
        QColor color = QGuiApplication::palette().color(QPalette::Active, entry.role);
        // A palette role such as PlaceholderText can be translucent; the alpha is overwritten, not
        // blended, because ColorToQColor promises an opaque colour.
        color.setAlpha(255);
        return color;
    }
    // A system colour we do not map: black, as the system gives for an unknown index.
    return QColor(Qt::black);
}

} // namespace

QColor ColorToQColor(TColor color)
{
    if (IsSystemColor(color))
        return SystemToQColor(static_cast<unsigned>(color) & 0xFFu);
    const auto value = static_cast<unsigned>(color);
    // Red sits in the lowest byte, the reverse of QRgb: clMaroon, 0x000080, gives red 128.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor QColorToColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return static_cast<TColor>(unsigned(rgb.red()) | unsigned(rgb.green()) << 8 | unsigned(rgb.blue()) << 16);
}

TColor ColorToRGB(TColor color)
{
    return IsSystemColor(color) ? QColorToColor(ColorToQColor(color)) : color;
}
