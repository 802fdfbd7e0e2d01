// SPDX-License-Identifier: MIT
#include "platform/pixels_per_inch.h"
#include "platform/wallpaper.h"
#include "tests/common/on_screen.h"

#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// A picture whose every pixel names its own position, so a misplaced tile shows.
QImage PositionPicture(int width, int height)
{
    // In Format_RGB32, pixel() reports alpha 255 for every pixel, so a pixel compares equal to a
    // qRgb value without masking.
    QImage image(width, height, QImage::Format_RGB32);
    // Red carries the column and green the row. qRgb keeps the low eight bits, so x = 28 gives
    // 262, stored as 6. The factor 9 shares no divisor with 256, so columns and rows stay distinct
    // up to 256 each way, well above the 100 used here.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(10 + x * 9, 20 + y * 9, 200));
    return image;
}

// Four solid quadrants: colours that scaling keeps in the middle of each quadrant.
QImage QuadrantPicture(int side)
{
    // Red is top left, green top right, blue bottom left and white bottom right. Callers pass an
    // even side; an odd one would make the right and bottom quadrants a pixel larger.
    QImage image(side, side, QImage::Format_RGB32);
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, x < half ? (y < half ? qRgb(255, 0, 0) : qRgb(0, 0, 255))
                                          : (y < half ? qRgb(0, 255, 0) : qRgb(255, 255, 255)));
    return image;
}

// Neither picture above can produce this colour: PositionPicture has blue 200 throughout, and the
// quadrants are pure colours. Alpha is 0xff so that it compares directly with pixels read from an
// RGB32 image.
constexpr QRgb kBehind = 0xff10e010; // what the parent paints

// The control on a parent that fills itself, so what the control leaves undrawn shows.
struct Scene {
    QWidget parent;
    // The parent owns the control through Qt's object tree and deletes it with itself, so this
    // pointer lives as long as the scene and must not be deleted.
    TWallPaper *wallPaper;

    // No layout ties the two widgets together. A test that enlarges the scene must resize both the
    // parent and the control.
    explicit Scene(QSize size)
    {
        parent.resize(size);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(kBehind));
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        wallPaper = new TWallPaper(&parent);
        wallPaper->setGeometry(QRect(QPoint(0, 0), size));
    }
    // Renders the parent and its children afresh without showing a window. It therefore causes
    // paints of its own and says nothing about what an earlier repaint left on the screen; tests
    // of that use OnScreen instead. The conversion makes pixels and whole images comparable with
    // ==.
    QImage Grab() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Counts the control's paints and remembers the last exposed area.
class CountingWallPaper : public TWallPaper {
public:
    using TWallPaper::TWallPaper;
    int paints = 0;
    // This is the bounding rectangle of the exposed region, in the control's own coordinates, so
    // it can be compared with rect().
    QRect lastExposed;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Both values are recorded before the base class draws, then the event is passed on, so
        // the control paints as it would without the counting.
        ++paints;
        lastExposed = event->rect();
        TWallPaper::paintEvent(event);
    }
};

// Compares each colour channel separately and ignores alpha. It serves scaled pictures, where
// interpolation may shift a colour slightly; unscaled pictures are compared exactly.
bool Near(QRgb actual, QRgb expected, int tolerance = 8)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace

class TestWallPaper : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so a test that sets 144 or
    // 192 need not restore 96 for the next one.
    void init() { SetPixelsPerInchForTesting(96); }
    void cleanup() { SetPixelsPerInchForTesting(0); }

    void tilesFromTheTopLeftAtPixelSize_data();
    void tilesFromTheTopLeftAtPixelSize();
    void drawsAtNaturalSize_data();
    void drawsAtNaturalSize();
    void naturalSizeFollowsResolution_data();
    void naturalSizeFollowsResolution();
    void drawsNothingWithoutPicture();
    void drawsNothingForZeroNaturalSize();
    void failedLoadRedrawsTheWholeControl_data();
    void failedLoadRedrawsTheWholeControl();
    void loadTellsTheOwnerOfChangesOnly();
    void successfulLoadRedrawsWholeControl();
    void loadKeepsOnlyThePartThatShows_data();
    void loadKeepsOnlyThePartThatShows();
    void grownControlShowsTheParentBeyondThePart();
    void cacheRebuiltOnlyOnChange();
    void childLabelRepaintKeepsTheTiles();
    void transparentPartsShowTheParent();
    void builtInTileAndResourcePaths();
    void clicksAndDoubleClicks();
};

void TestWallPaper::tilesFromTheTopLeftAtPixelSize_data()
{
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<QSize>("area");

    // 35 x 20 holds three whole columns and 5 pixels of a fourth, two whole rows and 6 lines of a
    // third.
    QTest::newRow("several rows and columns, last ones cut") << QSize(10, 7) << QSize(35, 20);
    QTest::newRow("exact multiple") << QSize(8, 8) << QSize(32, 16);
    // The modulo in the test never wraps here: only the top left 31 x 17 of the picture may show,
    // neither centred nor shrunk.
    QTest::newRow("picture larger than the control") << QSize(50, 40) << QSize(31, 17);
    QTest::newRow("one pixel tall rows") << QSize(9, 1) << QSize(20, 5);
}

void TestWallPaper::tilesFromTheTopLeftAtPixelSize()
{
    QFETCH(QSize, tile);
    QFETCH(QSize, area);

    Scene scene(area);
    const QImage picture = PositionPicture(tile.width(), tile.height());
    // No resolution is given, so one picture pixel covers one screen pixel and the comparison
    // below can be exact. With the 10 x 7 tile, screen pixel 12, 8 must equal tile pixel 2, 1.
    scene.wallPaper->AdvImage()->SetImage(picture);
    const QImage shown = scene.Grab();
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (shown.pixel(x, y) != picture.pixel(x % tile.width(), y % tile.height()))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not the tile's %3, %4")
                                     .arg(x).arg(y).arg(x % tile.width()).arg(y % tile.height())));
}

void TestWallPaper::drawsAtNaturalSize_data()
{
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<double>("dotsPerInch");
    QTest::addColumn<int>("natural"); // side of a tile on screen

    // The side is 16 * pixelsPerInch / dotsPerInch: 16 * 96 / 48 = 32, 16 * 96 / 192 = 8 and 16 *
    // 144 / 96 = 24. Without a resolution it stays 16.
    QTest::newRow("48 dpi picture at 96 ppi: twice its pixels") << 96 << 48.0 << 32;
    QTest::newRow("192 dpi picture at 96 ppi: half") << 96 << 192.0 << 8;
    QTest::newRow("96 dpi picture at 144 ppi: one and a half") << 144 << 96.0 << 24;
    QTest::newRow("no resolution: pixel size at any ppi") << 144 << 0.0 << 16;
}

void TestWallPaper::drawsAtNaturalSize()
{
    QFETCH(int, pixelsPerInch);
    QFETCH(double, dotsPerInch);
    QFETCH(int, natural);

    SetPixelsPerInchForTesting(pixelsPerInch);
    // Large enough for the farthest sample of the largest tile: the second tile starts at 32 and
    // its last sample lies 24 further, at 56, inside both 80 and 70.
    Scene scene(QSize(80, 70));
    scene.wallPaper->AdvImage()->SetImage(QuadrantPicture(16), dotsPerInch, dotsPerInch);
    QCOMPARE(scene.wallPaper->AdvImage()->NaturalSize(), QSize(natural, natural));

    const QImage shown = scene.Grab();
    // Every natural side in the rows divides by 4, so a quarter and three quarters fall in the
    // middle of a quadrant, away from the edges where scaling mixes colours. For a side of 8 the
    // samples are at 2 and 6.
    const int quarter = natural / 4;
    // The middle of each quadrant, in the first tile and in the next one each way.
    for (const QPoint origin : {QPoint(0, 0), QPoint(natural, 0), QPoint(0, natural), QPoint(natural, natural)}) {
        const QPoint red = origin + QPoint(quarter, quarter);
        const QPoint green = origin + QPoint(3 * quarter, quarter);
        const QPoint blue = origin + QPoint(quarter, 3 * quarter);
        const QPoint white = origin + QPoint(3 * quarter, 3 * quarter);
        QVERIFY2(Near(shown.pixel(red), qRgb(255, 0, 0)), qPrintable(QStringLiteral("red at %1,%2").arg(red.x()).arg(red.y())));
        QVERIFY(Near(shown.pixel(green), qRgb(0, 255, 0)));
        QVERIFY(Near(shown.pixel(blue), qRgb(0, 0, 255)));
        QVERIFY(Near(shown.pixel(white), qRgb(255, 255, 255)));
    }
}

void TestWallPaper::naturalSizeFollowsResolution_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("dotsPerInchX");
    QTest::addColumn<double>("dotsPerInchY");
    QTest::addColumn<QSize>("natural");

    QTest::newRow("no resolution") << QSize(96, 96) << 0.0 << 0.0 << QSize(96, 96);
    QTest::newRow("the screen's resolution") << QSize(96, 96) << 96.0 << 96.0 << QSize(96, 96);
    // 90 * 96 / 72 = 120 and 30 * 96 / 72 = 40.
    QTest::newRow("72 dpi grows by a third") << QSize(90, 30) << 72.0 << 72.0 << QSize(120, 40);
    // 10 * 96 / 300 = 3.2, which rounds to 3.
    QTest::newRow("rounded to the nearest pixel") << QSize(10, 10) << 300.0 << 300.0 << QSize(3, 3);
    QTest::newRow("different resolutions each way") << QSize(100, 100) << 96.0 << 48.0 << QSize(100, 200);
    // If the stated 48 dpi were applied alone, the width would become 200 and the picture would be
    // distorted. A zero in either direction drops both.
    QTest::newRow("one way only stated counts as none") << QSize(100, 100) << 48.0 << 0.0 << QSize(100, 100);
}

void TestWallPaper::naturalSizeFollowsResolution()
{
    QFETCH(QSize, pixels);
    QFETCH(double, dotsPerInchX);
    QFETCH(double, dotsPerInchY);
    QFETCH(QSize, natural);

    // The image works without a control, so this covers the size calculation apart from any
    // painting.
    TAdvImage image;
    image.SetImage(PositionPicture(pixels.width(), pixels.height()), dotsPerInchX, dotsPerInchY);
    QCOMPARE(image.NaturalSize(), natural);
    // Width and Height give the size on screen, not the stored pixels; PixelSize gives those.
    QCOMPARE(image.Width(), natural.width());
    QCOMPARE(image.Height(), natural.height());
    QCOMPARE(image.PixelSize(), pixels);
}

void TestWallPaper::drawsNothingWithoutPicture()
{
    Scene scene(QSize(40, 30));
    QVERIFY(scene.wallPaper->AdvImage()->Empty());
    QCOMPARE(scene.wallPaper->AdvImage()->NaturalSize(), QSize(0, 0));
    QVERIFY(!scene.wallPaper->autoFillBackground());
    // This attribute promises Qt that the control fills its whole area, which lets Qt skip
    // painting what lies behind. It must be off whenever something may stay undrawn, or the
    // parent's colour would not be there to show.
    QVERIFY(!scene.wallPaper->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage shown = scene.Grab();
    QCOMPARE(shown.pixel(0, 0), kBehind);
    QCOMPARE(shown.pixel(39, 29), kBehind);
}

void TestWallPaper::drawsNothingForZeroNaturalSize()
{
    // A 1 x 1 picture stored at 300 dpi is a third of a pixel at 96 ppi.
    Scene scene(QSize(20, 20));
    // 1 * 96 / 300 = 0.32 rounds to 0. The picture is loaded but its tile has no extent, so tiling
    // has no step to advance by and must be left out altogether.
    scene.wallPaper->AdvImage()->SetImage(PositionPicture(1, 1), 300, 300);
    QCOMPARE(scene.wallPaper->AdvImage()->NaturalSize(), QSize(0, 0));
    QVERIFY(!scene.wallPaper->testAttribute(Qt::WA_OpaquePaintEvent));
    QCOMPARE(scene.Grab().pixel(10, 10), kBehind);
}

void TestWallPaper::failedLoadRedrawsTheWholeControl_data()
{
    // Each row makes the load fail for a different reason; the outcome must be the same for all of
    // them.
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << QStringLiteral("/no/such/picture.jpg");
    // The macro is joined to the text by adjacent literals, so the build has to define it as a
    // string literal.
    QTest::newRow("folder") << QStringLiteral(QUORVANE_TEST_DATA "/pictures");
    QTest::newRow("header beyond the limit") << QStringLiteral(QUORVANE_TEST_DATA "/pictures/huge_30000x30000.jpg");
    QTest::newRow("no picture") << QStringLiteral(QUORVANE_TEST_DATA "/settings/full.ini");
}

// What is on the screen, not a fresh rendering: a failed load must leave no part of the old
// picture there, also where nothing else changes.
void TestWallPaper::failedLoadRedrawsTheWholeControl()
{
    QFETCH(QString, path);

    QWidget parent;
    parent.resize(40, 30);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kBehind));
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    // Built by hand instead of with Scene, because the test needs the counting control and a
    // window that is really shown.
    auto *wallPaper = new CountingWallPaper(&parent);
    wallPaper->resize(40, 30);
    wallPaper->AdvImage()->SetImage(PositionPicture(8, 8));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // An exposed window may not have been painted yet, so this runs the event loop until the first
    // paint has arrived.
    QTRY_VERIFY(wallPaper->paints > 0);
    QVERIFY(wallPaper->testAttribute(Qt::WA_OpaquePaintEvent));
    // Proves that the old picture did reach the screen. Without this the final check could pass on
    // a window that never showed it.
    QCOMPARE(OnScreen(&parent).pixel(3, 3), PositionPicture(8, 8).pixel(3, 3));

    // Taken just before the load, so that a higher count later shows a repaint that followed it.
    const int paints = wallPaper->paints;
    QVERIFY(!wallPaper->AdvImage()->LoadFromFile(path));
    QVERIFY(wallPaper->AdvImage()->Empty());
    // The attribute must already be off when the load returns: the repaint comes later from the
    // event loop and needs the parent painted beneath it.
    QVERIFY(!wallPaper->testAttribute(Qt::WA_OpaquePaintEvent));
    QTRY_VERIFY(wallPaper->paints > paints);
    // A smaller exposed area would leave old tiles standing outside it.
    QCOMPARE(wallPaper->lastExposed, wallPaper->rect());
    const QImage shown = OnScreen(&parent);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != kBehind)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2 is not the parent's").arg(x).arg(y)));
}

void TestWallPaper::loadTellsTheOwnerOfChangesOnly()
{
    TAdvImage image;
    int changes = 0;
    // Called on the image's changes; the counter is captured by reference, so it must outlive the
    // handler's use.
    image.OnChange = [&] { ++changes; };
    QVERIFY(!image.LoadFromFile(QStringLiteral("/no/such/picture.jpg")));
    QCOMPARE(changes, 0); // empty before and after: no change
    QVERIFY(image.LoadFromFile(QStringLiteral(QUORVANE_TEST_DATA "/pictures/quadrants.jpg")));
    QCOMPARE(changes, 1);
    QCOMPARE(image.PixelSize(), QSize(64, 48));
    // A failed load drops the picture held before, and going from a picture to none counts as a
    // change.
    QVERIFY(!image.LoadFromFile(QStringLiteral(QUORVANE_TEST_DATA "/pictures/gray.jpg.missing")));
    QCOMPARE(changes, 2);
    QVERIFY(image.Empty());

    // An owner's handler that throws does not get through the load either.
    image.OnChange = [] { throw std::runtime_error("owner failed"); };
    // The path itself is good, as builtInTileAndResourcePaths loads it, so the failure here comes
    // from the handler. The exception turns into a false result and an empty image.
    QVERIFY(!image.LoadFromFile(QString::fromLatin1(kBuiltInTilePath)));
    QVERIFY(image.Empty());
}

void TestWallPaper::successfulLoadRedrawsWholeControl()
{
    QWidget parent;
    parent.resize(60, 50);
    auto *wallPaper = new CountingWallPaper(&parent);
    wallPaper->setGeometry(0, 0, 60, 50);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // Delivers paints still pending from showing the window, so they are not mistaken for the one
    // the load causes.
    QCoreApplication::processEvents();
    const int paints = wallPaper->paints;

    QVERIFY(wallPaper->AdvImage()->LoadFromFile(QStringLiteral(QUORVANE_TEST_DATA "/pictures/quadrants.jpg")));
    QTRY_VERIFY(wallPaper->paints > paints);
    QCOMPARE(wallPaper->lastExposed, wallPaper->rect());
    QVERIFY(wallPaper->testAttribute(Qt::WA_OpaquePaintEvent));
}

void TestWallPaper::loadKeepsOnlyThePartThatShows_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dotsPerInch"); // 0: none stated
    QTest::addColumn<QSize>("held");

    // The control is 40 x 30 at 96 pixels per inch.
    QTest::newRow("larger both ways: the control's area") << QSize(100, 80) << 0 << QSize(40, 30);
    // Only the width is cut. The 20 rows are fewer than the control's 30, so all are needed for
    // the repeat below.
    QTest::newRow("wider only: rows repeat below") << QSize(100, 20) << 0 << QSize(40, 20);
    QTest::newRow("taller only: columns repeat beside") << QSize(12, 100) << 0 << QSize(12, 30);
    QTest::newRow("smaller: all of it") << QSize(10, 7) << 0 << QSize(10, 7);
    // The natural size is 133 x 107. Across, 40 * 100 / 133 = 30.1 picture pixels, rounded up to
    // 31, and one to spare gives 32. Down, 30 * 80 / 107 = 22.4 becomes 23, then 24.
    QTest::newRow("72 dpi, drawn larger: fewer pixels and one to spare") << QSize(100, 80) << 72 << QSize(32, 24);
    // The natural size is 50 x 40, so the control spans 40 * 100 / 50 = 80 by 30 * 80 / 40 = 60
    // picture pixels, each with one more.
    QTest::newRow("192 dpi, drawn smaller: more pixels and one to spare") << QSize(100, 80) << 192 << QSize(81, 61);
    // 96 dpi is stored as 3780 dots per metre, which is 96.012 dpi. The natural size still rounds
    // to 100 x 80, so nothing is scaled and no spare pixel is needed.
    QTest::newRow("96 dpi, the screen's") << QSize(100, 80) << 96 << QSize(40, 30);
}

// The part held draws what the whole picture drew, pixel for pixel.
void TestWallPaper::loadKeepsOnlyThePartThatShows()
{
    QFETCH(QSize, pixels);
    QFETCH(int, dotsPerInch);
    QFETCH(QSize, held);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.png"));
    QImage picture = PositionPicture(pixels.width(), pixels.height());
    if (dotsPerInch > 0) {
        // QImage keeps resolution as whole dots per metre, so the value is rounded: 72 / 0.0254 =
        // 2834.6 becomes 2835.
        picture.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        picture.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    }
    // PNG is lossless, which the exact image comparison below depends on.
    QVERIFY(picture.save(file, "PNG"));

    // The control has its size before the load, since that size decides how much of the picture is
    // kept.
    Scene loaded(QSize(40, 30));
    QVERIFY(loaded.wallPaper->AdvImage()->LoadFromFile(file));
    QCOMPARE(loaded.wallPaper->AdvImage()->Image().size(), held);
    // The size of the whole picture survives the cut. The natural size depends on it; taken from
    // the part held, the scale would come out wrong.
    QCOMPARE(loaded.wallPaper->AdvImage()->PixelSize(), pixels);

    Scene whole(QSize(40, 30));
    // Setting a picture that is already loaded keeps all its pixels, which gives the reference for
    // the comparison.
    whole.wallPaper->AdvImage()->SetPicture(LoadPicture(file));
    QCOMPARE(whole.wallPaper->AdvImage()->Image().size(), pixels);
    QCOMPARE(loaded.wallPaper->AdvImage()->NaturalSize(), whole.wallPaper->AdvImage()->NaturalSize());
    QCOMPARE(loaded.Grab(), whole.Grab());
    QCOMPARE(loaded.wallPaper->testAttribute(Qt::WA_OpaquePaintEvent), true);
}

// A control that grows after the load has only the part it held then: the tiles show that
// part, the parent the rest, and never what the cache's memory happened to hold.
void TestWallPaper::grownControlShowsTheParentBeyondThePart()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.png"));
    const QImage picture = PositionPicture(100, 80);
    QVERIFY(picture.save(file, "PNG"));
    Scene scene(QSize(40, 30));
    QVERIFY(scene.wallPaper->AdvImage()->LoadFromFile(file));

    scene.parent.resize(60, 50);
    scene.wallPaper->resize(60, 50);
    const QImage shown = scene.Grab();
    // The part held no longer covers the control, so the promise to fill it must be withdrawn.
    QVERIFY(!scene.wallPaper->testAttribute(Qt::WA_OpaquePaintEvent));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            // The tile still steps by the full 100 x 80, so the next one would begin outside the
            // 60 x 50 control and the part does not repeat at 40 or 30.
            const QRgb expected = x < 40 && y < 30 ? picture.pixel(x, y) : kBehind;
            if (shown.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
}

void TestWallPaper::cacheRebuiltOnlyOnChange()
{
    Scene scene(QSize(30, 30));
    TWallPaper *wallPaper = scene.wallPaper;
    wallPaper->AdvImage()->SetImage(PositionPicture(7, 5));
    scene.Grab();
    // The cache is built once for the first paint; later counts are measured from here.
    const int builds = wallPaper->CacheBuilds();
    QCOMPARE(builds, 1);

    // Repaints, whole or in part, copy from the cache.
    scene.Grab();
    wallPaper->grab(QRect(3, 3, 5, 5));
    QCOMPARE(wallPaper->CacheBuilds(), builds);

    // A larger control: rebuilt, and the new area is tiled too.
    scene.parent.resize(50, 44);
    wallPaper->resize(50, 44);
    QImage shown = scene.Grab();
    QCOMPARE(wallPaper->CacheBuilds(), builds + 1);
    // 49 % 7 = 0 and 43 % 5 = 3, so the last corner shows the tile's pixel 0, 3.
    QCOMPARE(shown.pixel(49, 43), PositionPicture(7, 5).pixel(49 % 7, 43 % 5));

    // A new picture: rebuilt, and the old one is gone.
    wallPaper->AdvImage()->SetImage(QuadrantPicture(10));
    shown = scene.Grab();
    QCOMPARE(wallPaper->CacheBuilds(), builds + 2);
    QCOMPARE(shown.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(49, 43), QuadrantPicture(10).pixel(9, 3));

    // Another screen resolution changes the natural size: rebuilt.
    wallPaper->AdvImage()->SetImage(QuadrantPicture(10), 96, 96);
    scene.Grab();
    // Nothing tells the control about this, so the next paint has to notice it by itself. That is
    // the fourth rebuild.
    SetPixelsPerInchForTesting(192);
    shown = scene.Grab();
    QCOMPARE(wallPaper->CacheBuilds(), builds + 4);
    QVERIFY(Near(shown.pixel(8, 3), qRgb(255, 0, 0))); // green at pixel size, red in the doubled tile
}

void TestWallPaper::childLabelRepaintKeepsTheTiles()
{
    QWidget parent;
    parent.resize(64, 40);
    auto *wallPaper = new TWallPaper(&parent);
    wallPaper->setGeometry(0, 0, 64, 40);
    wallPaper->AdvImage()->SetImage(PositionPicture(12, 9));
    auto *label = new QLabel(QStringLiteral("12:30"), wallPaper);
    // The label's top left corner lies at 10, 10 in the control. With a 12 x 9 tile that is tile
    // pixel 10 % 12 = 10, 10 % 9 = 1.
    label->setGeometry(10, 10, 40, 20);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const int builds = wallPaper->CacheBuilds();

    label->setText(QStringLiteral("12:31"));
    // repaint() paints at once instead of queueing. The transparent label needs the tiles drawn
    // beneath it again, and these must come from the cache.
    label->repaint();
    const QImage shown = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(wallPaper->CacheBuilds(), builds);
    // Under the label's empty corner the tiles still show.
    QCOMPARE(shown.pixel(10, 10), PositionPicture(12, 9).pixel(10, 1));
}

void TestWallPaper::transparentPartsShowTheParent()
{
    Scene scene(QSize(20, 10));
    // The format needs an alpha channel; Format_RGB32 would make every pixel opaque.
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        picture.setPixel(0, y, qRgb(255, 0, 0));
    scene.wallPaper->AdvImage()->SetImage(picture);
    QVERIFY(!scene.wallPaper->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage shown = scene.Grab();
    // 10 % 10 = 0 is the red column of the second tile, while column 5 is transparent and lets the
    // parent through.
    QCOMPARE(shown.pixel(10, 5), qRgb(255, 0, 0));
    QCOMPARE(shown.pixel(5, 5), kBehind);
}

void TestWallPaper::builtInTileAndResourcePaths()
{
    const QImage tile = BuiltInTile();
    QCOMPARE(tile.size(), QSize(96, 96));
    TAdvImage image;
    QVERIFY(image.LoadFromFile(QString::fromLatin1(kBuiltInTilePath)));
    // At the 96 pixels per inch set by init(), the tile is drawn at its pixel size.
    QCOMPARE(image.NaturalSize(), QSize(96, 96));
    TAdvImage copy;
    copy.Assign(image);
    QCOMPARE(copy.Image(), image.Image());
}

void TestWallPaper::clicksAndDoubleClicks()
{
    QWidget parent;
    parent.resize(40, 30);
    auto *wallPaper = new TWallPaper(&parent);
    wallPaper->resize(40, 30);
    int clicks = 0;
    int doubleClicks = 0;
    wallPaper->OnClick = [&] { ++clicks; };
    wallPaper->OnDblClick = [&] { ++doubleClicks; };
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    QTest::mouseClick(wallPaper, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicks, 1);
    QCOMPARE(doubleClicks, 0);
    // Only the left button counts as a click, so the counter must stay at 1.
    QTest::mouseClick(wallPaper, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(clicks, 1);
    // QTest's double click is press, release, double click, release: one click, one double click.
    QTest::mouseDClick(wallPaper, Qt::LeftButton, {}, QPoint(6, 6));
    QCOMPARE(doubleClicks, 1);
    QCOMPARE(clicks, 1);
}

// Supplies main() with the QApplication that widgets need. The include after it brings in the
// generated code for the Q_OBJECT class, which is defined in a source file and not in a header.
QTEST_MAIN(TestWallPaper)
#include "tst_wallpaper.moc"
