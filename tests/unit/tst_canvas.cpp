// SPDX-License-Identifier: MIT
#include "platform/canvas.h"
#include "platform/pixels_per_inch.h"
#include "platform/qt_font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QtTest>

#include <cmath>

namespace {

// Exact extents that name what they were asked: width from the text and the em size.
class FakeMeasurer final : public TextMeasurer {
public:
    QSize Extent(const TFont &font, const QString &text) override
    {
        ++calls;
        // The width encodes both inputs, so one number shows whether text and font arrived intact:
        // "ab" at 40 pixels gives 2 * 100 + 40 = 240. The height is a constant no real line of
        // that size would have.
        return QSize(int(text.size()) * 100 + PixelSizeOf(font), 7);
    }
    int calls = 0;
};

TFont FontOf(const QString &face, TFontStyles style, int pixels)
{
    TFont font;
    font.SetName(face);
    font.SetStyle(style);
    // A negative height is the em size in pixels; a positive one would mean the cell height, which
    // gives smaller letters.
    font.SetHeight(-pixels);
    return font;
}

bool Installed(const QString &face)
{
    // The match is exact. Tests skip when a face is missing, because Qt would otherwise quietly
    // substitute another one and the figures would describe that.
    return QFontDatabase::families().contains(face);
}

} // namespace

// Checks the text measurer both through a canvas and directly, against a fake, against itself at
// doubled sizes and against Qt's own font metrics. The measurer and the pixels per inch are
// process-wide, so `init` and `cleanup` frame every row.
class tst_Canvas : public QObject {
    Q_OBJECT

private slots:
    // Fixes the conversion from points to pixels whatever the screen: 30 points are 30 * 96 / 72 =
    // 40 pixels.
    void init() { SetPixelsPerInchForTesting(96); }
    void cleanup()
    {
        // A failed check returns from the test early and destroys its local fake, so the pointer
        // to it must be dropped here as well.
        SetTextMeasurerForTesting(nullptr);
        SetPixelsPerInchForTesting(0);
    }

    void substitutedMeasurerAnswersTheCanvas()
    {
        FakeMeasurer fake;
        SetTextMeasurerForTesting(&fake);
        TCanvas canvas;
        canvas.Font.SetSize(30); // 40 pixels at 96 per inch
        QCOMPARE(canvas.TextExtent(QStringLiteral("abc")), QSize(340, 7));
        QCOMPARE(canvas.TextWidth(QStringLiteral("ab")), 240);
        QCOMPARE(canvas.TextHeight(QStringLiteral("9")), 7);
        // Three queries, three calls: width and height each ask the measurer for an extent of
        // their own.
        QCOMPARE(fake.calls, 3);

        SetTextMeasurerForTesting(nullptr);
        // Null brings the real measurer back; at 40 pixels its line cannot be only 7 high.
        QVERIFY(canvas.TextExtent(QStringLiteral("abc")) != QSize(340, 7));
    }

    void scalesLinearly_data()
    {
        QTest::addColumn<QString>("face");
        // Styles travel as int, which Qt Test can store in a column without further registration,
        // and are cast back when used.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << "DejaVu Sans" << int(fsBold) << "10:00";
        QTest::newRow("seconds") << "DejaVu Sans" << int(fsBold) << "00";
        QTest::newRow("am regular") << "Liberation Sans" << 0 << "am";
        QTest::newRow("message italic") << "Liberation Sans" << int(fsItalic) << "Quorvane - courtesy of x";
    }
    void scalesLinearly()
    {
        QFETCH(QString, face);
        QFETCH(int, style);
        QFETCH(QString, text);
        if (!Installed(face))
            QSKIP("face not installed");
        // Each size is compared with its double. Rounding to whole pixels can cost one: a width of
        // 10.3 rounded up is 11, doubled 22, while 20.6 rounds up to 21.
        for (int pixels : {53, 160, 301, 997}) {
            const QSize one = CurrentTextMeasurer().Extent(FontOf(face, TFontStyles(style), pixels), text);
            const QSize two = CurrentTextMeasurer().Extent(FontOf(face, TFontStyles(style), 2 * pixels), text);
            QVERIFY2(std::abs(two.width() - 2 * one.width()) <= 1, qPrintable(QString::number(pixels)));
            // The line is two rounded terms, ascent and descent.
            QVERIFY2(std::abs(two.height() - 2 * one.height()) <= 2, qPrintable(QString::number(pixels)));
        }
    }

    // The extent must agree within a pixel with what the label paints in that font.
    void agreesWithTheDrawnFont_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("pixels");
        QTest::newRow("small regular") << "DejaVu Sans" << 0 << 13;
        QTest::newRow("digit size bold") << "DejaVu Sans" << int(fsBold) << 853;
        QTest::newRow("liberation bold") << "Liberation Sans" << int(fsBold) << 427;
        QTest::newRow("liberation italic") << "Liberation Sans" << int(fsItalic) << 61;
    }
    void agreesWithTheDrawnFont()
    {
        QFETCH(QString, face);
        QFETCH(int, style);
        QFETCH(int, pixels);
        if (!Installed(face))
            QSKIP("face not installed");
        const TFont font = FontOf(face, TFontStyles(style), pixels);
        // The reference comes from the QFont made of the same TFont, so an error in that
        // conversion's size or style shows up as a difference too.
        const QFontMetricsF drawn(ToQFont(font));
        const QString text = QStringLiteral("10:00 am");
        const QSize extent = CurrentTextMeasurer().Extent(font, text);
        QVERIFY(std::abs(extent.width() - std::ceil(drawn.horizontalAdvance(text))) <= 1);
        // Ascent and descent are rounded up separately before they are added; rounding their sum
        // could come out a pixel lower.
        QVERIFY(std::abs(extent.height() - (std::ceil(drawn.ascent()) + std::ceil(drawn.descent()))) <= 1);
    }

    void heightIsTheLineWhateverTheText()
    {
        const TFont font = FontOf(QStringLiteral("DejaVu Sans"), 0, 40);
        const QSize empty = CurrentTextMeasurer().Extent(font, QString());
        // Empty text has no width but still a full line height, so a label does not collapse when
        // its text is cleared.
        QCOMPARE(empty.width(), 0);
        QVERIFY(empty.height() > 40);
        QCOMPARE(CurrentTextMeasurer().Extent(font, QStringLiteral("9")).height(), empty.height());
        // A descender, an accented capital and an underscore reach further than "9", yet the
        // height comes from the font and not from the glyphs' ink.
        QCOMPARE(CurrentTextMeasurer().Extent(font, QStringLiteral("gÉ_")).height(), empty.height());
    }

    // Reference widths are kept per face and style: a regular measurement must not answer
    // for the bold face, nor one face for another.
    void cacheKeepsFacesApart()
    {
        if (!Installed(QStringLiteral("DejaVu Sans")) || !Installed(QStringLiteral("Liberation Sans")))
            QSKIP("faces not installed");
        const QString text = QStringLiteral("10:00");
        // Text and size are the same in all three calls, and the regular face goes first: a width
        // wrongly reused from it would make the later ones equal and fail both checks.
        const int regular = CurrentTextMeasurer().Extent(FontOf("DejaVu Sans", 0, 500), text).width();
        const int bold = CurrentTextMeasurer().Extent(FontOf("DejaVu Sans", fsBold, 500), text).width();
        const int other = CurrentTextMeasurer().Extent(FontOf("Liberation Sans", 0, 500), text).width();
        QVERIFY(bold > regular);
        QVERIFY(other != regular);
    }

    // A positive height is the cell height: the line comes out that tall.
    void positiveHeightIsTheCell()
    {
        // The height of 1 is only a placeholder, replaced by the positive cell height on the next
        // line.
        TFont font = FontOf(QStringLiteral("DejaVu Sans"), 0, 1);
        font.SetHeight(300);
        QVERIFY(std::abs(CurrentTextMeasurer().Extent(font, QStringLiteral("9")).height() - 300) <= 2);
        // The cell holds ascent and descent together, so the em size must come out smaller than
        // 300; an equal value would mean that the sign was ignored.
        QVERIFY(PixelSizeOf(font) < 300);
    }
};

// Font lookup and metrics need a GUI application, which this macro creates before the tests run.
QTEST_MAIN(tst_Canvas)
#include "tst_canvas.moc"
