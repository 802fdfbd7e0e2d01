// SPDX-License-Identifier: MIT
#include "platform/picture.h"
#include "tests/common/pictures.h"
#include "tests/common/process_memory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

// QUORVANE_TEST_DATA has to be a string literal macro: it is joined to "/pictures/" at compile
// time, and QStringLiteral accepts nothing else.
QString Fixture(const char *name)
{
    return QStringLiteral(QUORVANE_TEST_DATA "/pictures/") + QLatin1String(name);
}

// Reads a whole fixture for the rows that damage it. QVERIFY expands to a plain return, which
// cannot compile in a function with a result, so a missing file ends the whole run through qFatal
// rather than yielding empty bytes, which would make the failure rows pass for the wrong reason.
QByteArray FixtureBytes(const char *name)
{
    QFile file(Fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The first differing pixel of two images of one size and format, for a failure message.
QByteArray FirstDifference(const QImage &actual, const QImage &expected)
{
    // The bounds come from the expected image alone, so the caller must compare sizes first.
    // pixel() gives alpha along with the colour, printed as eight hex digits, and an empty result
    // means that no pixel differs.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1, %2: %3 instead of %4")
                    .arg(x).arg(y).arg(actual.pixel(x, y), 8, 16).arg(expected.pixel(x, y), 8, 16).toLatin1();
    return {};
}

// Compares each channel on its own and ignores alpha. JPEG is lossy, so exact colours cannot be
// asked for: against a red of 255 the default tolerance accepts 243 and rejects 242.
bool Near(QColor actual, QColor expected, int tolerance = 12)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Callers take constData() of the returned temporary inside the QVERIFY2 expression, which is as
// long as the pointer stays valid. Don't store that pointer.
QByteArray Describe(QColor color)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue()).toLatin1();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once for each
// row. Renaming one of a pair without the other breaks the link, and QFETCH then finds no data.
class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void decodesPictures_data();
    void decodesPictures();
    void decodesLargePictures_data();
    void decodesLargePictures();
    void readsResolution_data();
    void readsResolution();
    void failsCleanly_data();
    void failsCleanly();
    void failsOnFoldersAndMissingFiles();
    void refusesHugePicturesFromTheirHeader_data();
    void refusesHugePicturesFromTheirHeader();
    void scaleDenominator_data();
    void scaleDenominator();
    void decodesScaled_data();
    void decodesScaled();
    void loadsBuiltInResources_data();
    void loadsBuiltInResources();
    void keepsOnlyTheTopLeftPart_data();
    void keepsOnlyTheTopLeftPart();
    void stopsReadingAfterTheLastRowKept();
    void refusesANonPictureFromItsFirstBytes_data();
    void refusesANonPictureFromItsFirstBytes();
};

void TestPicture::decodesPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");

    // JPEG through libjpeg: each quadrant's colour, so a swapped channel order shows.
    const QString quadrants = Fixture("quadrants.jpg");
    // The quadrants meet at x = 32 and y = 24. The points lie 24 columns and 18 rows away from
    // those edges, out of reach of the blending that compression causes there.
    QTest::newRow("jpeg red, top left") << quadrants << QSize(64, 48) << QPoint(8, 6) << QColor(255, 0, 0);
    QTest::newRow("jpeg green, top right") << quadrants << QSize(64, 48) << QPoint(56, 6) << QColor(0, 255, 0);
    QTest::newRow("jpeg blue, bottom left") << quadrants << QSize(64, 48) << QPoint(8, 42) << QColor(0, 0, 255);
    QTest::newRow("jpeg white, bottom right") << quadrants << QSize(64, 48) << QPoint(56, 42) << QColor(255, 255, 255);
    QTest::newRow("progressive jpeg") << Fixture("progressive.jpg") << QSize(64, 48) << QPoint(56, 42) << QColor(255, 255, 255);
    QTest::newRow("grayscale jpeg") << Fixture("gray.jpg") << QSize(40, 30) << QPoint(20, 15) << QColor(128, 128, 128);
    // By Adobe's convention the stored values are 255 minus the ink, so red is kept as 255, 0, 0,
    // 255. Taken at face value, the last of these would be full black ink and the pixel would come
    // out black.
    QTest::newRow("cmyk jpeg, Adobe inverted") << Fixture("cmyk.jpg") << QSize(16, 16) << QPoint(8, 8) << QColor(255, 0, 0);
    // The others through Qt's reader.
    QTest::newRow("png") << Fixture("sample.png") << QSize(20, 10) << QPoint(10, 5) << QColor(255, 128, 0);
    QTest::newRow("bmp") << Fixture("sample.bmp") << QSize(20, 10) << QPoint(10, 5) << QColor(255, 128, 0);
    QTest::newRow("gif") << Fixture("sample.gif") << QSize(20, 10) << QPoint(10, 5) << QColor(255, 128, 0);
    QTest::newRow("ico") << Fixture("sample.ico") << QSize(16, 16) << QPoint(8, 8) << QColor(255, 128, 0);
}

void TestPicture::decodesPictures()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);

    const Picture picture = LoadPicture(file);
    QVERIFY(!picture.IsNull());
    // The size is settled before the pixel is read, since pixelColor() outside the image gives
    // only an invalid colour.
    QCOMPARE(picture.image.size(), size);
    const QColor actual = picture.image.pixelColor(at);
    QVERIFY2(Near(actual, colour), Describe(actual).constData());

    // The kind is told by content: the same bytes under a misleading name still load.
    QTemporaryDir dir;
    // The .txt ending fails any loader that chooses its decoder by file name. The copy goes away
    // with the temporary directory.
    const QString renamed = dir.filePath("picture.txt");
    QVERIFY(QFile::copy(file, renamed));
    QCOMPARE(LoadPicture(renamed).image.size(), size);
}

void TestPicture::decodesLargePictures_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QSize>("size");
    // Above a few megabytes the pixels live in a buffer of the loader's own.
    QTest::newRow("colour, 1500 x 1100") << QImage::Format_RGB888 << QSize(1500, 1100);
    // Both rows exceed four megabytes once decoded: 1500 x 1100 x 3 is 4,950,000 bytes and 2999 x
    // 1601 is 4,801,399. A row of 2999 bytes is also no multiple of four, the alignment QImage
    // gives its own rows, so a mix-up of width and row stride would skew the picture.
    QTest::newRow("grayscale, odd width 2999 x 1601") << QImage::Format_Grayscale8 << QSize(2999, 1601);
}

void TestPicture::decodesLargePictures()
{
    QFETCH(QImage::Format, format);
    QFETCH(QSize, size);

    // Four solid quadrants, written by Qt's own JPEG writer.
    QImage source(size, QImage::Format_RGB32);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    source.fill(QColor(200, 30, 30));
    for (int y = 0; y < size.height(); ++y)
        for (int x = halfWidth; x < size.width(); ++x)
            source.setPixel(x, y, y < halfHeight ? qRgb(30, 200, 30) : qRgb(30, 30, 200));
    // Converted before saving so that the JPEG holds a single component and is expected back as
    // Grayscale8. The colours compared below are then the gray values of this converted source,
    // not the original ones.
    if (format == QImage::Format_Grayscale8)
        source = source.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    {
        // The buffer writes into bytes through a pointer. The inner scope ends it before bytes is
        // handed to the loader.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // save() returns false when no JPEG writer is available. QSKIP leaves the function, so the
        // row counts as skipped, not failed.
        if (!source.save(&buffer, "JPEG", 95))
            QSKIP("Qt's JPEG writer is not installed");
    }

    Picture picture = LoadPictureFromData(bytes);
    QCOMPARE(picture.image.size(), size);
    QCOMPARE(picture.image.format(), format);
    // The left half has one colour from top to bottom, so these three points see every colour in
    // the source. They keep two pixels in from the borders, and the last one shows that the bottom
    // rows were decoded too.
    for (const QPoint at : {QPoint(2, 2), QPoint(size.width() - 3, 2), QPoint(size.width() - 3, size.height() - 3)}) {
        const QColor actual = picture.image.pixelColor(at);
        QVERIFY2(Near(actual, source.pixelColor(at)), Describe(actual).constData());
    }
    // The picture behaves as any other: copies detach, the original stays.
    QImage copy = picture.image;
    // QImage shares its pixels until one holder writes. This write must give the copy its own
    // pixels, even where the original's memory was supplied by the loader, and pixel 0, 0 of the
    // original must keep its colour.
    copy.setPixel(0, 0, qRgb(0, 0, 0));
    QVERIFY(Near(picture.image.pixelColor(0, 0), source.pixelColor(0, 0)));
    // Assigning an empty picture drops the original's hold on its pixels. The copy has to stay
    // readable afterwards, which it could not if it still pointed into a buffer freed here.
    picture = Picture();
    QVERIFY(Near(copy.pixelColor(2, 2), source.pixelColor(2, 2)));
}

void TestPicture::readsResolution_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("dotsPerInch");

    QTest::newRow("jfif dots per inch") << Fixture("dpi300.jpg") << 300.0;
    // A value per centimetre is multiplied by 2.54: 40 dots per centimetre give 101.6 dots per
    // inch.
    QTest::newRow("jfif dots per centimetre") << Fixture("dpcm.jpg") << 101.6;
    // A JFIF header may give a density without a unit, which says only how wide a pixel is against
    // its height. Such a file reports 0.0, the value that stands for no resolution throughout
    // these tests.
    QTest::newRow("jfif aspect ratio only: none") << Fixture("quadrants.jpg") << 0.0;
    // 144 dots per inch are 5669.29 per metre, stored as 5669. Converted back, that is 143.993,
    // hence the tolerance of 0.05 in the test.
    QTest::newRow("png pHYs") << Fixture("sample.png") << 144.0;
    QTest::newRow("bmp without resolution") << Fixture("sample.bmp") << 0.0;
    QTest::newRow("gif: none") << Fixture("sample.gif") << 0.0;
}

void TestPicture::readsResolution()
{
    QFETCH(QString, file);
    QFETCH(double, dotsPerInch);

    const Picture picture = LoadPicture(file);
    QVERIFY(!picture.IsNull());
    // pHYs stores whole dots per metre: 144 dpi comes back within a hundredth.
    QVERIFY2(qAbs(picture.dotsPerInchX - dotsPerInch) < 0.05, QByteArray::number(picture.dotsPerInchX).constData());
    QVERIFY2(qAbs(picture.dotsPerInchY - dotsPerInch) < 0.05, QByteArray::number(picture.dotsPerInchY).constData());
}

void TestPicture::failsCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray jpeg = FixtureBytes("quadrants.jpg");
    const QByteArray progressive = FixtureBytes("progressive.jpg");
    const QByteArray png = FixtureBytes("sample.png");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("This is no picture at all.\r\n");
    QTest::newRow("jpeg signature, then garbage") << QByteArray("\xFF\xD8\xFF\xE0 garbage garbage garbage", 27);
    // FF DA is the marker that starts a scan. Cutting just before it keeps the tables and the
    // frame size but no pixel data at all.
    QTest::newRow("jpeg header only") << jpeg.left(jpeg.indexOf("\xFF\xDA"));
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    // Keeps everything up to the scan and half of what follows: with the marker at 600 in a file
    // of 1000 bytes, 800 remain.
    QTest::newRow("jpeg truncated in its data") << jpeg.left(scan + (jpeg.size() - scan) / 2);
    // FF D9 marks the end of the image, so here the file closes properly and only the data runs
    // short. libjpeg merely warns in this case, as it does for a missing end, and fills in the
    // rest; the loader must count that as failure.
    QTest::newRow("jpeg data cut short, then its end marker") << jpeg.left(scan + (jpeg.size() - scan) / 2) + "\xFF\xD9";
    // A progressive file refines the whole picture scan by scan, so two thirds of it can already
    // give a full-sized but coarse image. That must be refused as well.
    QTest::newRow("progressive jpeg truncated") << progressive.left(progressive.size() * 2 / 3);
    QByteArray badTable = jpeg;
    // FF C4 starts a Huffman table segment. Two marker bytes and two length bytes come first, so
    // offset 4 holds the table's class in its upper four bits and its number in the lower four.
    // Only classes 0 and 1 exist; 0x7F asks for class 7.
    badTable[badTable.indexOf("\xFF\xC4") + 4] = char(0x7F); // a Huffman table of an impossible class
    QTest::newRow("jpeg with a broken Huffman table") << badTable;
    QTest::newRow("png truncated") << png.left(png.size() / 2);
    // Qt's BMP reader stops at the end of the data and reports success, the rows it never
    // reached left as the memory held them; its GIF reader gives the frame read so far.
    const QByteArray bmp = FixtureBytes("sample.bmp");
    QTest::newRow("bmp truncated") << bmp.left(bmp.size() / 2);
    QTest::newRow("bmp cut in its last row") << bmp.left(bmp.size() - 2);
    const QByteArray gif = FixtureBytes("sample.gif");
    // A GIF ends with a one-byte trailer, so losing six bytes takes away more than the end mark.
    QTest::newRow("gif truncated in its data") << gif.left(gif.size() - 6);
    const QByteArray ico = FixtureBytes("sample.ico");
    QTest::newRow("ico truncated") << ico.left(ico.size() / 2);
    QTest::newRow("ico cut in its last row") << ico.left(ico.size() - 2);
    // Refused from its header, before Qt's reader sets aside the screen it declares.
    QTest::newRow("gif declaring a screen its bytes could never fill") << LyingGif();
    // Kinds Qt could read but the program does not offer stay out.
    QTest::newRow("xpm") << QByteArray("/* XPM */\nstatic char *x[] = {\"1 1 1 1\", \"a c #ff0000\", \"a\"};\n");
    // The length is given because the pixel contains zero bytes, at which a plain string
    // constructor would stop: 11 characters of header and 3 of colour make 14. The picture is
    // valid, so only its kind can be the reason for refusal.
    QTest::newRow("ppm") << QByteArray("P6 1 1 255\n\xFF\x00\x00", 14);
}

void TestPicture::failsCleanly()
{
    QFETCH(QByteArray, bytes);

    // The same bytes go through memory, through the scaled path and then through a file, because
    // each entry point has to refuse them.
    QVERIFY(LoadPictureFromData(bytes).IsNull());
    QVERIFY(LoadPictureScaledFromData(bytes, QSize(8, 8)).IsNull());

    QTemporaryDir dir;
    QFile file(dir.filePath("picture.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the written bytes to disk. The loader opens the file by name and might
    // otherwise find it short, failing for another reason than the one under test.
    file.close();
    const Picture picture = LoadPicture(file.fileName());
    QVERIFY(picture.IsNull());
    // A header can be read in full before the data fails. The resolution found there must not
    // remain in a picture that is null.
    QCOMPARE(picture.dotsPerInchX, 0.0);
}

void TestPicture::failsOnFoldersAndMissingFiles()
{
    QTemporaryDir dir;
    // A directory with a picture's name: the ending alone must not lead to a result.
    QVERIFY(QDir(dir.path()).mkdir("folder.jpg"));
    QVERIFY(LoadPicture(dir.filePath("folder.jpg")).IsNull());
    QVERIFY(LoadPicture(dir.filePath("missing.jpg")).IsNull());
    QVERIFY(LoadPicture(QString()).IsNull());
    QVERIFY(LoadPicture(QStringLiteral(":/no-such-resource.jpg")).IsNull());
    QVERIFY(LoadPicture(QStringLiteral("/dev/zero")).IsNull()); // never ends: must not be read
}

void TestPicture::refusesHugePicturesFromTheirHeader_data()
{
    QTest::addColumn<QString>("file");
    // Tiny files whose headers claim far more than the limit: refused before decoding,
    // which would otherwise take gigabytes.
    QTest::newRow("jpeg 30000 x 30000") << Fixture("huge_30000x30000.jpg");
    // 12000 x 9000 is 108 million pixels, 324 MB at three bytes each. Unlike the 30000 x 30000
    // rows, this one notices if the limit is raised slightly.
    QTest::newRow("jpeg 12000 x 9000, just over the limit") << Fixture("over_limit_12000x9000.jpg");
    QTest::newRow("png 30000 x 30000") << Fixture("huge_30000x30000.png");
}

void TestPicture::refusesHugePicturesFromTheirHeader()
{
    QFETCH(QString, file);
    // At 1/8 scale 30000 x 30000 would shrink to 3750 x 3750, which is small enough to decode. The
    // second call fails if the limit is ever applied to the reduced size.
    QVERIFY(LoadPicture(file).IsNull());
    // A preview decodes at 1/8 scale, yet the picture's own size decides.
    QVERIFY(LoadPictureScaled(file, QSize(100, 100)).IsNull());
}

// The rows pin down one rule: of 1, 2, 4 and 8, take the largest divisor that still leaves the
// picture no smaller than its final fitted size. The decoder then does the cheap part of the
// reduction, and the remaining scaling never has to enlarge.
void TestPicture::scaleDenominator_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<int>("denominator");

    QTest::newRow("fits already") << QSize(640, 480) << QSize(800, 600) << 1;
    // Half of 640 is 320, one column short of the 321 wanted, so the full size has to be decoded.
    QTest::newRow("just over half") << QSize(640, 480) << QSize(321, 241) << 1;
    QTest::newRow("exactly half") << QSize(640, 480) << QSize(320, 240) << 2;
    QTest::newRow("a quarter") << QSize(640, 480) << QSize(160, 160) << 4;
    QTest::newRow("an eighth at most") << QSize(6000, 4000) << QSize(200, 200) << 8;
    // Reduced sizes round up: 65 / 8 gives 9 and 49 / 8 gives 7, exactly the box. Rounding down
    // would give 8 x 6 and wrongly rule out 8.
    QTest::newRow("odd sizes round up") << QSize(65, 49) << QSize(9, 7) << 8;
    // The fitted size is 250 x 25. The width sets the ratio, 1000 / 250 = 4, though the 100 rows
    // would fit the box unreduced.
    QTest::newRow("the narrow side decides") << QSize(1000, 100) << QSize(250, 250) << 4;
    // An empty box must neither divide by zero nor ask for a reduction.
    QTest::newRow("no area") << QSize(640, 480) << QSize(0, 100) << 1;
}

void TestPicture::scaleDenominator()
{
    QFETCH(QSize, source);
    QFETCH(QSize, maxSize);
    QFETCH(int, denominator);
    QCOMPARE(JpegScaleDenominator(source, maxSize), denominator);
}

void TestPicture::decodesScaled_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("maxSize");
    QTest::addColumn<QSize>("size");

    const QString jpeg = Fixture("quadrants.jpg");
    QTest::newRow("jpeg, a quarter exactly") << jpeg << QSize(16, 16) << QSize(16, 12);
    // 1/8 would give 8 x 6, too small for a box of 10, so the decoder stops at 1/4 with 16 x 12.
    // Scaling that to a width of 10 leaves 7.5 rows, cut to 7.
    QTest::newRow("jpeg, scaled on from a quarter") << jpeg << QSize(10, 10) << QSize(10, 7);
    QTest::newRow("jpeg, never enlarged") << jpeg << QSize(500, 500) << QSize(64, 48);
    QTest::newRow("progressive jpeg") << Fixture("progressive.jpg") << QSize(32, 32) << QSize(32, 24);
    QTest::newRow("png") << Fixture("sample.png") << QSize(10, 10) << QSize(10, 5);
    // The expected 0 x 0 is the size of a null image, so this row asks for a refusal, not for an
    // empty picture.
    QTest::newRow("no area") << jpeg << QSize(0, 0) << QSize(0, 0);
}

void TestPicture::decodesScaled()
{
    QFETCH(QString, file);
    QFETCH(QSize, maxSize);
    QFETCH(QSize, size);

    const Picture picture = LoadPictureScaled(file, maxSize);
    QCOMPARE(picture.image.size(), size);
    if (picture.IsNull())
        return;
    // Colours survive scaling: the top-left corner stays red in the quadrant picture.
    const QColor corner = picture.image.pixelColor(1, 1);
    // The expected colour comes from a full decode of the same file, so one check serves all rows.
    // The tolerance is doubled to 24 because a scaled pixel averages several original ones.
    const QColor full = LoadPicture(file).image.pixelColor(1, 1);
    QVERIFY2(Near(corner, full, 24), Describe(corner).constData());
}

void TestPicture::loadsBuiltInResources_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Linked in from the platform library without any initialisation call.
    QTest::newRow("tile") << QStringLiteral(":/tile.jpg") << QSize(96, 96);
    QTest::newRow("icon") << QStringLiteral(":/quorvane.png") << QSize(32, 32);
    QTest::newRow("large icon") << QStringLiteral(":/quorvane-256.png") << QSize(256, 256);
}

void TestPicture::loadsBuiltInResources()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const Picture picture = LoadPicture(path);
    // A resource that was not linked in loads as a null picture, whose size of 0 x 0 fails here.
    QCOMPARE(picture.image.size(), size);
    QCOMPARE(picture.dotsPerInchX, 0.0); // shown at pixel size
}

// Test data columns hold only types known to Qt's meta-type system. The declaration belongs at
// file scope, ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(JpegWriting)

// A part is decoded as the whole picture is, pixel for pixel, whatever the sampling, the
// scans and the part's edges against the decoder's blocks (8 or 16 pixels, and the margin
// decoded beyond the part).
void TestPicture::keepsOnlyTheTopLeftPart_data()
{
    QTest::addColumn<QString>("fixture"); // empty: written as the row says
    QTest::addColumn<QSize>("size");
    QTest::addColumn<JpegWriting>("writing");
    QTest::addColumn<QSize>("part");

    // Neither side is a multiple of 8 or 16: 333 is 20 x 16 + 13 and 251 is 15 x 16 + 11. The last
    // blocks in both directions are therefore only partly picture.
    const QSize odd(333, 251);
    // The defaults stand for 4:2:0, with blocks of 16 x 16 pixels. The variants below change only
    // the factors that differ: 4:2:2 gives 16 x 8, 4:4:4 gives 8 x 8 and 4:1:1 gives 32 x 8.
    const JpegWriting yuv420;
    JpegWriting yuv422;
    yuv422.vSampling = 1;
    JpegWriting yuv444;
    yuv444.hSampling = yuv444.vSampling = 1;
    JpegWriting yuv411;
    yuv411.hSampling = 4;
    yuv411.vSampling = 1;
    JpegWriting gray;
    gray.grayscale = true;
    JpegWriting progressive;
    progressive.progressive = true;
    JpegWriting restarts;
    restarts.restartRows = 1;

    QTest::newRow("4:2:0, a column past an MCU") << QString() << odd << yuv420 << QSize(17, 20);
    QTest::newRow("4:2:0, on an MCU's edge") << QString() << odd << yuv420 << QSize(32, 16);
    // A width of 301 leaves 32 of the 333 columns out. The next row leaves only 13, less than one
    // block, so columns decoded beyond the part would run past the picture's right edge there.
    QTest::newRow("4:2:0, the margin short of the width") << QString() << odd << yuv420 << QSize(301, 250);
    QTest::newRow("4:2:0, within the margin of the width") << QString() << odd << yuv420 << QSize(320, 3);
    QTest::newRow("4:2:0, rows only") << QString() << odd << yuv420 << QSize(333, 9);
    QTest::newRow("4:2:0, columns only") << QString() << odd << yuv420 << QSize(5, 251);
    QTest::newRow("4:2:0, a single pixel") << QString() << odd << yuv420 << QSize(1, 1);
    QTest::newRow("larger than the picture: all of it") << QString() << odd << yuv420 << QSize(5000, 5000);
    QTest::newRow("4:2:2") << QString() << odd << yuv422 << QSize(47, 33);
    QTest::newRow("4:4:4") << QString() << odd << yuv444 << QSize(9, 100);
    // 65 is 2 x 32 + 1 and 41 is 5 x 8 + 1, so the part reaches one pixel into a new block in both
    // directions.
    QTest::newRow("4:1:1") << QString() << QSize(411, 97) << yuv411 << QSize(65, 41);
    QTest::newRow("grayscale") << QString() << odd << gray << QSize(13, 7);
    QTest::newRow("progressive") << QString() << odd << progressive << QSize(50, 40);
    QTest::newRow("restart markers") << QString() << odd << restarts << QSize(100, 61);
    // From here on the pictures are fixtures: the size column states their real size, and yuv420
    // merely fills a column the test doesn't use for them.
    QTest::newRow("cmyk") << Fixture("cmyk.jpg") << QSize(16, 16) << yuv420 << QSize(5, 3);
    QTest::newRow("jpeg with a resolution") << Fixture("dpi300.jpg") << QSize(30, 20) << yuv420 << QSize(3, 2);
    QTest::newRow("png") << Fixture("sample.png") << QSize(20, 10) << yuv420 << QSize(7, 4);
    QTest::newRow("bmp") << Fixture("sample.bmp") << QSize(20, 10) << yuv420 << QSize(19, 9);
    QTest::newRow("gif") << Fixture("sample.gif") << QSize(20, 10) << yuv420 << QSize(2, 10);
    QTest::newRow("ico") << Fixture("sample.ico") << QSize(16, 16) << yuv420 << QSize(16, 1);
}

void TestPicture::keepsOnlyTheTopLeftPart()
{
    QFETCH(QString, fixture);
    QFETCH(QSize, size);
    QFETCH(JpegWriting, writing);
    QFETCH(QSize, part);

    QTemporaryDir dir;
    QString file = fixture;
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("picture.jpg"));
        QVERIFY(WriteJpeg(file, size, writing));
    }
    const Picture whole = LoadPicture(file);
    QCOMPARE(whole.image.size(), size);

    QList<QSize> asked;
    // The callback learns the picture's size and resolution and answers with the part to keep. It
    // records what it sees instead of checking it, since a QVERIFY would return without a value
    // from a lambda that must return a size.
    const Picture kept = LoadPicture(file, [&](QSize pixelSize, double dotsPerInchX, double dotsPerInchY) {
        asked << pixelSize;
        if (dotsPerInchX != whole.dotsPerInchX || dotsPerInchY != whole.dotsPerInchY)
            asked << QSize(); // told another resolution than the picture has
        return part;
    });
    // One entry equal to the full size proves three things at once: the callback ran exactly once,
    // it was told the right size, and no extra entry was added for a wrong resolution.
    QCOMPARE(asked, QList<QSize>{size});
    // pixelSize keeps the size of the whole picture even though the image holds just the part.
    QCOMPARE(kept.pixelSize, size);
    QCOMPARE(kept.dotsPerInchX, whole.dotsPerInchX);
    QCOMPARE(kept.image.format(), whole.image.format());
    // The part is clipped to the picture because QImage::copy would pad an area beyond the edges:
    // 5000 x 5000 becomes 333 x 251.
    const QImage expected = whole.image.copy(QRect(QPoint(0, 0), part.boundedTo(size)));
    QCOMPARE(kept.image.size(), expected.size());
    // No tolerance here: both images come from the same decoder. Format and size were compared
    // above, as FirstDifference requires.
    const QByteArray difference = FirstDifference(kept.image, expected);
    QVERIFY2(difference.isEmpty(), difference.constData());
}

// Of a picture taller than its part, the file is read no further than the part's last rows.
void TestPicture::stopsReadingAfterTheLastRowKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tall.jpg"));
    // The default writing is not progressive, which matters: a progressive file spreads each row
    // over all its scans, so its top could not be finished from the start of the file.
    QVERIFY(WriteJpeg(file, QSize(600, 12000), JpegWriting{}));
    const qint64 fileSize = QFileInfo(file).size();

    const qint64 before = BytesRead();
    // The part has the full width, so only rows are dropped: 100 of 12000, under one percent. The
    // limit of a quarter of the file leaves ample room for read-ahead.
    const Picture kept = LoadPicture(file, [](QSize, double, double) { return QSize(600, 100); });
    // BytesRead() is used as a running count, so only the difference matters. Keep other file
    // access out of the span between the two calls, as it may be counted too.
    const qint64 read = BytesRead() - before;
    QCOMPARE(kept.image.size(), QSize(600, 100));
    QVERIFY2(read < fileSize / 4, qPrintable(QStringLiteral("%1 of %2 bytes read").arg(read).arg(fileSize)));
}

void TestPicture::refusesANonPictureFromItsFirstBytes_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("zeros") << QByteArray(16, '\0');
    QTest::newRow("text") << QByteArray("Notes for the weekend\n");
    QTest::newRow("a web page") << QByteArray("<!DOCTYPE html>\n<html>");
    // The literal is split because E is a hex digit: unsplit, \x7F would swallow it as part of the
    // escape.
    QTest::newRow("a program") << QByteArray("\x7F" "ELF\x02\x01\x01", 7);
    // In a JPEG the two start bytes are followed by another marker, which begins with FF. Here a
    // zero follows, so checking two bytes is not enough.
    QTest::newRow("jpeg's first two bytes only") << QByteArray("\xFF\xD8\x00", 3);
}

// A large file that is no picture costs a look at its first bytes, not a read of all of it.
void TestPicture::refusesANonPictureFromItsFirstBytes()
{
    QFETCH(QByteArray, head);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("backup.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(head);
    QVERIFY(file.resize(64LL * 1024 * 1024)); // the rest a hole: no disk space taken
    file.close();

    const qint64 before = BytesRead();
    QVERIFY(LoadPicture(file.fileName()).IsNull());
    QVERIFY(LoadPictureScaled(file.fileName(), QSize(100, 100)).IsNull());
    // Both loads share one allowance of 64 KB, a 1024th of the file. Reading the file even once
    // exceeds it by far.
    const qint64 read = BytesRead() - before;
    QVERIFY2(read < 64 * 1024, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
}

// Starts a QCoreApplication without a GUI, so the tests need no display. QImage works that way;
// QPixmap would not. The moc include has to follow the class, as Q_OBJECT is used in a source
// file.
QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"
