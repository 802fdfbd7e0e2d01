// SPDX-License-Identifier: MIT
#include "platform/text_layers.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Checks text drawn as coloured layers from a coverage image, whose alpha says how much of each
// pixel is inked. One test draws the same layers with DrawTextLayers and with QPainter on equal
// grounds and wants identical pixels. The other checks that the computed ink rectangles match the
// pixels really drawn. Colour 0 is the front layer, colour 1 the raised style's lower right layer
// or the shadow, and colour 2 the raised style's upper left layer.
constexpr TextLayerColors Colors{qRgb(250, 200, 10), qRgb(0, 0, 128), qRgb(255, 255, 255)};

// A coverage with every kind of pixel: empty, full, and each value between.
QImage SampleCoverage(QSize size, quint32 seed)
{
    // The colour channels stay zero, so any alpha gives a valid premultiplied pixel. The generator
    // is seeded by the caller, which makes the image the same on each run.
    QImage coverage(size, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(coverage.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // A quarter of the pixels become empty, a quarter full, and the other half take a
            // random alpha from 0 to 255.
            const quint32 roll = random.bounded(4);
            line[x] = qRgba(0, 0, 0, roll == 0 ? 0 : roll == 1 ? 255 : int(random.bounded(256)));
        }
    }
    return coverage;
}

// What Qt's own painter gives: each layer the coverage filled with its colour, drawn over.
void ReferenceLayers(QImage &target, QPoint at, const QImage &coverage, TTextStyle style, int depth,
                     const TextLayerColors &colors)
{
    QPainter painter(&target);
    auto layer = [&](QRgb color, QPoint offset) {
        QImage tinted = coverage;
        QPainter tint(&tinted);
        // SourceIn keeps the fill colour multiplied by the alpha already there, so the opaque
        // colour takes on the shape of the coverage.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), QColor::fromRgb(color));
        tint.end();
        painter.drawImage(at + offset, tinted);
    };
    // The offset layers go down first and the front layer last, so that it covers them. Depth
    // matters only to the shadow style.
    if (style == tsRaised) {
        layer(colors[1], {1, 1});
        layer(colors[2], {-1, -1});
    } else if (style == tsShadow) {
        layer(colors[1], {depth, depth});
    }
    layer(colors[0], {0, 0});
}

// A half-transparent, uneven ground, so that each blend has something under it.
QImage Ground(QSize size)
{
    QImage ground(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before blending onto it.
    ground.fill(Qt::transparent);
    QPainter painter(&ground);
    // For a 44 x 34 ground this half-transparent part is 22 x 17. The opaque part then starts at
    // column 44 / 3 = 14, and the lower left stays fully transparent.
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor(30, 160, 90, 140));
    painter.fillRect(QRect(QPoint(size.width() / 3, 0), size), QColor(200, 20, 220, 255));
    return ground;
}

} // namespace

class tst_TextLayers : public QObject {
    Q_OBJECT

private slots:
    void layersBlendAsQtsPainterDoes_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("normal") << int(tsNormal) << 0 << QPoint(4, 3);
        QTest::newRow("raised") << int(tsRaised) << 0 << QPoint(4, 3);
        // The 40 x 30 coverage at (4, 3) has its shadow in columns 7 to 46 and rows 6 to 35, so a
        // 44 x 34 target cuts it at the right and at the bottom.
        QTest::newRow("shadow depth 3") << int(tsShadow) << 3 << QPoint(4, 3);
        // Layers that reach past every edge of the target are cut there.
        QTest::newRow("raised, cut at the top left") << int(tsRaised) << 0 << QPoint(0, 0);
        QTest::newRow("shadow, cut all round") << int(tsShadow) << 5 << QPoint(-7, -2);
    }
    void layersBlendAsQtsPainterDoes()
    {
        QFETCH(int, style);
        QFETCH(int, depth);
        QFETCH(QPoint, at);
        const QImage coverage = SampleCoverage({40, 30}, 7);
        QImage ours = Ground({44, 34});
        // The copy is taken before drawing, so both images start from the same ground.
        QImage reference = ours;
        DrawTextLayers(ours, at, coverage, CoverageInk(coverage), TTextStyle(style), depth, Colors);
        ReferenceLayers(reference, at, coverage, TTextStyle(style), depth, Colors);
        // The comparison allows no rounding tolerance, and the first pixel that differs ends the
        // test with its position and both values.
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                if (ours.pixel(x, y) != reference.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 against %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(ours.pixel(x, y), 8, 16)
                                         .arg(reference.pixel(x, y), 8, 16)));
    }

    void inkOfCoverageAndLayers_data()
    {
        QTest::addColumn<QRect>("inked"); // in a 20 x 10 coverage; empty: nothing inked
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QRect>("layersInk");
        // Empty ink must stay empty: widening it by one pixel on each side, as raised text
        // otherwise requires, would report ink where none is drawn.
        QTest::newRow("nothing") << QRect() << int(tsRaised) << 0 << QRect();
        QTest::newRow("one pixel, normal") << QRect(3, 4, 1, 1) << int(tsNormal) << 0 << QRect(3, 4, 1, 1);
        QTest::newRow("raised") << QRect(2, 1, 5, 3) << int(tsRaised) << 0 << QRect(1, 0, 7, 5);
        // The shadow moves right and down only, so the rectangle keeps its corner and grows from
        // 20 x 10 to 24 x 14.
        QTest::newRow("shadow depth 4") << QRect(0, 0, 20, 10) << int(tsShadow) << 4 << QRect(0, 0, 24, 14);
    }
    void inkOfCoverageAndLayers()
    {
        QFETCH(QRect, inked);
        QFETCH(int, style);
        QFETCH(int, depth);
        QFETCH(QRect, layersInk);
        QImage coverage(20, 10, QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        // Faint pixels at the corners of the inked area count as ink.
        if (!inked.isEmpty()) {
            // Two opposite corners are enough to span the bounding rectangle. In the row with one
            // pixel both calls set the same one.
            coverage.setPixel(inked.topLeft(), qRgba(0, 0, 0, 1));
            coverage.setPixel(inked.bottomRight(), qRgba(0, 0, 0, 1));
        }
        QCOMPARE(CoverageInk(coverage), inked);
        QCOMPARE(TextLayersInk(CoverageInk(coverage), TTextStyle(style), depth), layersInk);

        // The layers' ink is where drawing them leaves pixels that are not transparent.
        QImage drawn(32, 20, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Drawing at (1, 1) leaves room for a layer shifted up and left. The loop below subtracts
        // that 1 again to get back to coverage coordinates.
        DrawTextLayers(drawn, {1, 1}, coverage, CoverageInk(coverage), TTextStyle(style), depth, Colors);
        QRect seen;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) != 0)
                    seen |= QRect(x - 1, y - 1, 1, 1);
        QCOMPARE(seen, layersInk);
    }
};

QTEST_APPLESS_MAIN(tst_TextLayers)
#include "tst_text_layers.moc"
