// SPDX-License-Identifier: MIT
// The clock's digit search as a restart runs it, timed through the layer's measuring surface
// and, as the peer, through a QFont and QFontMetrics built for every size tried.
#include "platform/canvas.h"
#include "platform/qt_font.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

namespace {

struct Search {
    int size = 0;
    int steps = 0;
    int width = 0;
};

const QString Digits = QStringLiteral("10:00");
const QString Seconds = QStringLiteral("00");
const QString AmText = QStringLiteral("am");

bool Passes(int width, int monitorWidth)
{
    return 100LL * width > 97LL * monitorWidth;
}

// Through the layer: three surfaces, each with its own font, sized as the clock sizes them.
Search LayerSearch(const TFont &numberFont, int monitorWidth)
{
    TCanvas minutes, seconds, amPm;
    minutes.Font.Assign(numberFont);
    seconds.Font.Assign(numberFont);
    amPm.Font.Assign(numberFont);
    Search search{36, 0, 0};
    do {
        search.size += 4;
        ++search.steps;
        minutes.Font.SetSize(search.size);
        seconds.Font.SetSize(search.size / 2);
        amPm.Font.SetSize(search.size / 2);
        search.width = minutes.TextWidth(Digits) + seconds.TextWidth(Seconds) + amPm.TextWidth(AmText);
    } while (!Passes(search.width, monitorWidth));
    return search;
}

// The peer: a font and its metrics made for every size.
Search PeerSearch(const TFont &numberFont, int monitorWidth)
{
    const int ppi = 96;
    Search search{36, 0, 0};
    do {
        search.size += 4;
        ++search.steps;
        QFont big = ToQFont(numberFont);
        big.setPixelSize(MulDiv(search.size, ppi, 72));
        QFont half = ToQFont(numberFont);
        half.setPixelSize(MulDiv(search.size / 2, ppi, 72));
        const QFontMetrics bigMetrics(big);
        const QFontMetrics halfMetrics(half);
        search.width = bigMetrics.horizontalAdvance(Digits) + halfMetrics.horizontalAdvance(Seconds)
            + halfMetrics.horizontalAdvance(AmText);
    } while (!Passes(search.width, monitorWidth));
    return search;
}

double Milliseconds(const std::function<void()> &run, int repeats)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1e6 / repeats;
}

void Report(const QString &face, int monitorWidth)
{
    TFont font;
    font.SetName(face);
    font.SetStyle(fsBold);
    Search layer, peer;
    // First restarts: the layer measures its reference once, the peer meets new sizes.
    const double layerFirst = Milliseconds([&] { layer = LayerSearch(font, monitorWidth); }, 1);
    const double peerFirst = Milliseconds([&] { peer = PeerSearch(font, monitorWidth); }, 1);
    const int repeats = 50;
    const double layerLater = Milliseconds([&] { layer = LayerSearch(font, monitorWidth); }, repeats);
    const double peerLater = Milliseconds([&] { peer = PeerSearch(font, monitorWidth); }, repeats);
    std::printf("%-16s MW %5d: %3d steps, S %4d (peer S %4d, row %d vs %d px)\n", qPrintable(face), monitorWidth,
                layer.steps, layer.size, peer.size, layer.width, peer.width);
    std::printf("    first restart: layer %8.3f ms  peer %8.3f ms  peer/layer %7.1fx\n", layerFirst, peerFirst,
                peerFirst / layerFirst);
    std::printf("    later restart: layer %8.3f ms  peer %8.3f ms  peer/layer %7.1fx\n", layerLater, peerLater,
                peerLater / layerLater);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Warm the font database, as a running program has it.
    const QStringList families = QFontDatabase::families();
    std::printf("Digit search \"%s\" + \"%s\" at S/2 + \"%s\" at S/2, bold, 96 pixels per inch\n", qPrintable(Digits),
                qPrintable(Seconds), qPrintable(AmText));
    for (const QString &face : {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}) {
        if (!families.contains(face)) {
            std::printf("%s: not installed, skipped\n", qPrintable(face));
            continue;
        }
        for (const int monitorWidth : {3840, 7680})
            Report(face, monitorWidth);
    }
    return 0;
}
