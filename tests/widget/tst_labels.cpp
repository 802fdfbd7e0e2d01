// SPDX-License-Identifier: MIT
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/exception.h"
#include "platform/labels.h"
#include "platform/qt_font.h"
#include "platform/shell.h"
#include "tests/common/event_counter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QtTest>

#include <memory>

namespace {

// Exact extents: half the em size per character, the line 3 pixels taller than the em.
class FakeMeasurer final : public TextMeasurer {
public:
    // Makes sizes independent of the installed fonts. Multiplying before halving keeps odd
    // products exact to the last step: 5 characters at 20 pixels give 100 / 2 = 50 wide and 23
    // high, and one character at 13 pixels gives 6.
    QSize Extent(const TFont &font, const QString &text) override
    {
        const int pixels = PixelSizeOf(font);
        return QSize(int(text.size()) * pixels / 2, pixels + 3);
    }
};

// A parent with a solid black background, the label's colours pure and distinct.
struct Scene {
    Scene()
    {
        // Fixed size that other tests count on: the bottom-aligned label is expected at 300 - 16,
        // and the corner near (390, 290) serves as a place outside the label.
        host.resize(400, 300);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, Qt::black);
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        // The host is the parent and deletes the label, so the raw pointer is valid exactly as
        // long as the scene.
        label = new TRzLabel(&host);
    }
    // Painting and window events need an exposed window. The check inside returns from Show()
    // only, so the calling test goes on after a timeout, marked as failed.
    void Show()
    {
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
    }
    QWidget host;
    TRzLabel *label;
};

// The same red in two layouts: QRgb for comparing with QImage::pixel(), where red is the third
// byte, and TColor for the label's setters, where red is the low byte.
constexpr QRgb FontRgb = qRgb(255, 0, 0);
constexpr TColor FontColor = clRed;
// Text, shadow and highlight are pure red, blue and green on black. Each colour channel of a
// grabbed pixel therefore measures one layer alone.
constexpr TColor ShadowColor = clBlue;
constexpr TColor HighlightColor = clLime;

// Each value is the sum of two 8-bit channels, so it ranges from 0 to 510.
struct Ink {
    int blue = 0;
    int green = 0;
};

// The shadow (blue) and highlight (green) ink of two neighbouring pixels: antialiased edges
// share one pixel's worth of coverage between them.
Ink InkAt(const QImage &image, QPoint a, QPoint b)
{
    // An edge that falls in mid-pixel may give 128 and 127, neither of which passes a limit of
    // 200, while their sum of 255 does.
    const QColor first = image.pixelColor(a);
    const QColor second = image.pixelColor(b);
    return {first.blue() + second.blue(), first.green() + second.green()};
}

} // namespace

// Layout tests run on the fake measurer, so their numbers can be worked out by hand. The drawing
// tests switch back to real measuring first, because real glyphs would not fit the fake extents,
// and skip themselves when the font they need is not installed.
class tst_Labels : public QObject {
    Q_OBJECT

private slots:
    // Passes a pointer to a member and not to a local, since the measurer stays in use until
    // cleanup() takes it out again.
    void init() { SetTextMeasurerForTesting(&m_fake); }
    void cleanup()
    {
        // The handlers set by single tests are removed here even if the test failed half way;
        // their lambdas refer to local variables of that test.
        SetTextMeasurerForTesting(nullptr);
        SetShellExecuteForTesting({});
        SetMessageBoxHandlerForTesting({});
    }

    void colourValues_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("black") << int(clBlack) << QColor(0, 0, 0);
        QTest::newRow("red is the low byte") << int(clRed) << QColor(255, 0, 0);
        QTest::newRow("lime") << int(clLime) << QColor(0, 255, 0);
        QTest::newRow("aqua") << int(clAqua) << QColor(0, 255, 255);
        // The bytes run blue, green, red from the top: 0x33, 0x66, 0x99. QColor takes red first,
        // hence the reversed order.
        QTest::newRow("mixed bytes") << int(0x00336699) << QColor(0x99, 0x66, 0x33);
        // System colours have no fixed value, so the expected ones are read from the running
        // application's palette and the rows hold under any theme.
        QTest::newRow("button face") << int(clBtnFace) << qApp->palette().color(QPalette::Button);
        QTest::newRow("button shadow") << int(clBtnShadow) << qApp->palette().color(QPalette::Dark);
        QTest::newRow("highlight") << int(clHighlight) << qApp->palette().color(QPalette::Highlight);
    }
    void colourValues()
    {
        QFETCH(int, color);
        QFETCH(QColor, expected);
        QCOMPARE(ColorToQColor(color).rgba(), expected.rgba());
        // Resolving to plain RGB first must give the same colour, both for fixed values and for
        // system colours.
        QCOMPARE(ColorToQColor(ColorToRGB(color)).rgba(), expected.rgba());
        QVERIFY(!IsSystemColor(ColorToRGB(color)));
        // The way back yields the resolved value: a QColor made from clBtnFace turns into its RGB
        // number, not into clBtnFace again.
        QCOMPARE(QColorToColor(expected), ColorToRGB(color));
    }

    void autoSizeTakesTheExtent_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QSize>("expected");
        // "0000" at 40 pixels: 80 x 43.
        QTest::newRow("normal") << int(tsNormal) << 2 << QSize(80, 43);
        QTest::newRow("raised adds nothing") << int(tsRaised) << 2 << QSize(80, 43);
        // The shadow is drawn beside the text, so its depth is added to both sides: 80 + 2 by 43 +
        // 2. The raised style ignores the depth, as the row above shows.
        QTest::newRow("shadow adds its default depth") << int(tsShadow) << 2 << QSize(82, 45);
        QTest::newRow("shadow depth 3") << int(tsShadow) << 3 << QSize(83, 46);
    }
    void autoSizeTakesTheExtent()
    {
        QFETCH(int, style);
        QFETCH(int, depth);
        QFETCH(QSize, expected);
        Scene scene;
        scene.label->SetTextStyle(TTextStyle(style));
        scene.label->SetShadowDepth(depth);
        // A negative height is the em size in pixels, so -40 measures as 40: 4 * 40 / 2 = 80 wide,
        // 40 + 3 = 43 high.
        scene.label->Font().SetHeight(-40);
        scene.label->SetCaption(QStringLiteral("0000"));
        QCOMPARE(scene.label->size(), expected);
    }

    void autoSizeFollowsTextAndFont()
    {
        Scene scene;
        TRzLabel &label = *scene.label;
        QVERIFY(label.AutoSize());
        label.Font().SetHeight(-20);
        label.SetCaption(QStringLiteral("12345"));
        QCOMPARE(label.size(), QSize(50, 23));
        // The font is changed in place, with no setter of the label called, so the label has to
        // notice changes of its own font: 5 * 60 / 2 = 150.
        label.Font().SetHeight(-60);
        QCOMPARE(label.size(), QSize(150, 63));
        TFont other;
        other.SetHeight(-10);
        // Replacing the whole font resizes too, to 5 * 10 / 2 = 25 by 13.
        label.SetFont(other);
        QCOMPARE(label.size(), QSize(25, 13));
        QCOMPARE(label.Font().Height(), -10);
    }

    // The label starts from 100 to 120. With right alignment the edge at 120 is held: four
    // characters are 40 wide and start at 80, one character is 10 wide and starts at 110. The
    // other alignments hold the left edge at 100.
    void edgeHeldOnResize_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("left");
        QTest::newRow("right grows leftwards") << int(taRightJustify) << "0000" << 80;
        QTest::newRow("right shrinks rightwards") << int(taRightJustify) << "0" << 110;
        QTest::newRow("left keeps its left") << int(taLeftJustify) << "0000" << 100;
        QTest::newRow("centre keeps its left") << int(taCenter) << "0" << 100;
    }
    void edgeHeldOnResize()
    {
        QFETCH(int, alignment);
        QFETCH(QString, next);
        QFETCH(int, left);
        Scene scene;
        TRzLabel &label = *scene.label;
        label.Font().SetHeight(-20);
        label.SetAlignment(TAlignment(alignment));
        label.SetCaption(QStringLiteral("00"));
        // Placed after the first caption has set the width, so the right edge is known to be 120
        // when the next caption arrives.
        label.SetLeft(100); // 100 to 120
        label.SetTop(30);
        label.SetCaption(next);
        QCOMPARE(label.Left(), left);
        // At 20 pixels each character is 10 wide.
        QCOMPARE(label.Width(), int(next.size()) * 10);
        QCOMPARE(label.Top(), 30);
    }

    void autoSizeOffKeepsTheBox()
    {
        Scene scene;
        TRzLabel &label = *scene.label;
        label.SetAlignment(taRightJustify);
        label.SetAutoSize(false);
        // With AutoSize off this box has to survive a new caption, font height and style, though
        // each of them would change the extent.
        label.SetBounds(5, 6, 200, 50);
        label.SetCaption(QStringLiteral("a much longer caption"));
        label.Font().SetHeight(-90);
        label.SetTextStyle(tsShadow);
        QCOMPARE(label.geometry(), QRect(5, 6, 200, 50));
        // Switching it on sizes the label at once, with no further change needed.
        label.SetAutoSize(true);
        // 21 characters at 90 pixels are 21 * 45 = 945 wide, and the style set above adds the
        // default shadow depth of 2 to both sides.
        QCOMPARE(label.size(), QSize(21 * 45 + 2, 93 + 2));
        // The right edge of the old box, 5 + 200, is held even here; the label is 947 wide, so its
        // left moves to -742.
        QCOMPARE(label.Left() + label.Width(), 205);
    }

    void alignBottomSpansTheParent()
    {
        Scene scene;
        TRzLabel &label = *scene.label;
        label.Font().SetHeight(-13);
        label.SetCaption(QStringLiteral("link"));
        label.SetAlignment(taRightJustify);
        label.SetAlignBottom(true);
        // The label takes the parent's full width, though its text is only 26 wide; just the
        // height, 13 + 3, comes from the font.
        QCOMPARE(label.geometry(), QRect(0, 300 - 16, 400, 16));
        // A hidden widget gets its resize event only once it is shown, so the host is shown before
        // it is resized.
        scene.Show();
        scene.host.resize(640, 200);
        QCOMPARE(label.geometry(), QRect(0, 200 - 16, 640, 16));
        // A taller line moves the top up, to 200 - 23 = 177, and keeps the bottom on the parent's
        // edge.
        label.Font().SetHeight(-20);
        QCOMPARE(label.geometry(), QRect(0, 200 - 23, 640, 23));
    }

    // Repainting is confined to what changed: the same caption repaints nothing, a new one
    // repaints the label and not a neighbour.
    void repaintsOnlyWhatChanged()
    {
        Scene scene;
        auto *neighbour = new TRzLabel(&scene.host);
        neighbour->SetCaption(QStringLiteral("elsewhere"));
        // Far from the other label, so their areas do not overlap and a paint here cannot be a
        // side effect of its update.
        neighbour->move(10, 200);
        scene.label->SetCaption(QStringLiteral("00"));
        scene.label->move(10, 10);
        scene.Show();
        // The counters start after the window is exposed, so the first paints are not counted.
        EventCounter labelPaints(scene.label, QEvent::Paint);
        EventCounter neighbourPaints(neighbour, QEvent::Paint);
        EventCounter hostPaints(&scene.host, QEvent::Paint);

        scene.label->SetCaption(QStringLiteral("00"));
        // Updates are posted, not immediate. That none comes can only be seen by letting the event
        // loop run for a while.
        QTest::qWait(50);
        QCOMPARE(labelPaints.count, 0);
        QCOMPARE(hostPaints.count, 0);

        // As long as the old caption, so the size stays the same and the text alone has to cause
        // the repaint.
        scene.label->SetCaption(QStringLiteral("01"));
        QTRY_VERIFY(labelPaints.count > 0);
        QCOMPARE(neighbourPaints.count, 0);
    }

    // Texts and fonts that come back draw as a label that never showed anything else draws
    // them: nothing laid out for one caption or font is used for another.
    void textsShownAgainDrawTheSame()
    {
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
            QSKIP("no DejaVu Sans");
        // Goes back to the real measurer, which the drawn glyphs need, before the first label is
        // made.
        SetTextMeasurerForTesting(nullptr);
        auto setUp = [](TRzLabel &label, int pixels, const QString &caption) {
            TFont font;
            font.SetName(QStringLiteral("DejaVu Sans"));
            font.SetHeight(-pixels);
            font.SetColor(FontColor);
            label.SetTextStyle(tsRaised);
            label.SetFont(font);
            label.SetCaption(caption);
        };
        // The reference image: a new label in a scene of its own that has shown nothing but this
        // caption at this size. The image outlives the scene.
        auto fresh = [&](int pixels, const QString &caption) {
            Scene scene;
            setUp(*scene.label, pixels, caption);
            scene.Show();
            return scene.label->grab().toImage();
        };

        Scene scene;
        TRzLabel &label = *scene.label;
        setUp(label, 80, QStringLiteral("12"));
        scene.Show();
        // The sequence comes back to an earlier caption at the same size, changes the size under
        // the same caption, and finally returns to the first state, so a layout kept from any
        // earlier step would show.
        const struct {
            int pixels;
            const char *caption;
        } steps[] = {{80, "12"}, {80, "47"}, {80, "12"}, {100, "12"}, {100, "47"}, {80, "47"}, {80, "12"}};
        for (const auto &step : steps) {
            setUp(label, step.pixels, QString::fromLatin1(step.caption));
            // Compares the images pixel for pixel; the message names the step, as several share a
            // caption or a size.
            QVERIFY2(label.grab().toImage() == fresh(step.pixels, QString::fromLatin1(step.caption)),
                     qPrintable(QStringLiteral("%1 at %2 pixels").arg(step.caption).arg(step.pixels)));
        }
    }

    // The labels of one parent that paint afresh together are built on a thread of their own,
    // ahead of the paint (started by the event loop or by their owner) or at it; each looks as the same label painted alone on the GUI
    // thread: digits from outlines and from the font's small glyphs, whole texts, every style,
    // and a label changed while its image was being built shows the change.
    void labelsBuiltTogetherDrawAsEachAlone()
    {
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
            QSKIP("no DejaVu Sans");
        SetTextMeasurerForTesting(nullptr);
        // One label's whole appearance. The later rounds change only the caption, so size, style
        // and place stay tied to the row.
        struct Row {
            const char *caption;
            int pixels;
            TTextStyle style;
            TFontStyles fontStyle;
            QPoint at;
        };
        const std::vector<Row> first = {
            {"12", 200, tsRaised, 0, {10, 10}},
            {"47", 120, tsShadow, fsBold, {400, 10}},
            {"The time is now", 90, tsShadow, 0, {10, 260}},
            {"9:41", 40, tsNormal, 0, {700, 10}},
            {"AB", 60, tsRaised, fsUnderline, {700, 100}},
        };
        // Gives the rows of first new captions in order. The iterator moves on without a check, so
        // the list needs a caption for each row, which means five.
        auto withCaptions = [&](std::initializer_list<const char *> captions) {
            std::vector<Row> rows = first;
            auto caption = captions.begin();
            for (Row &row : rows)
                row.caption = *caption++;
            return rows;
        };
        auto setUp = [](TRzLabel &label, const Row &row) {
            TFont font;
            font.SetName(QStringLiteral("DejaVu Sans"));
            font.SetHeight(-row.pixels);
            font.SetColor(FontColor);
            font.SetStyle(row.fontStyle);
            label.SetFont(font);
            label.SetShadowColor(ShadowColor);
            label.SetHighlightColor(HighlightColor);
            label.SetShadowDepth(3);
            label.SetTextStyle(row.style);
            label.SetCaption(QString::fromLatin1(row.caption));
            label.move(row.at);
        };
        // Draws the row as the only label of its window, to serve as the reference for the joint
        // drawing.
        auto drawnAlone = [&](const Row &row) {
            Scene alone;
            setUp(*alone.label, row);
            alone.Show();
            return alone.label->grab().toImage();
        };
        // Built by hand with the same black background as Scene, which holds one label and is
        // smaller; the grabbed images would differ on any other background.
        QWidget host;
        host.resize(1000, 400);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, Qt::black);
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        // Plain pointers: the host owns these labels, and they are reused through all the rounds.
        std::vector<TRzLabel *> together;
        // Returns the caption of the first label that differs, or an empty text if all match, so
        // that a failing QCOMPARE names the culprit. The joint images are grabbed before the
        // clearing, which keeps the single labels from reusing glyphs built for them; the second
        // clearing gives the next round a fresh start.
        auto expectAsAlone = [&](const std::vector<Row> &rows) {
            std::vector<QImage> shown;
            for (TRzLabel *label : together)
                shown.push_back(label->grab().toImage());
            ClearLabelGlyphsForTesting();
            for (size_t i = 0; i < rows.size(); ++i) {
                if (drawnAlone(rows[i]) != shown[i])
                    return QString::fromLatin1(rows[i].caption);
            }
            ClearLabelGlyphsForTesting();
            return QString();
        };

        // Ahead: the event loop starts the jobs before the window's first paint.
        ClearLabelGlyphsForTesting();
        for (const Row &row : first) {
            together.push_back(new TRzLabel(&host));
            setUp(*together.back(), row);
        }
        // Only shown here. The first paint comes when the wait below runs the event loop, after
        // the jobs have been started.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(expectAsAlone(first), QString());

        // At the paint: the labels change and paint before the event loop runs again.
        const std::vector<Row> second = withCaptions({"34", "58", "Good morning", "10:02", "CD"});
        for (size_t i = 0; i < second.size(); ++i)
            setUp(*together[i], second[i]);
        // repaint() paints before it returns, without going back to the event loop, so nothing can
        // have been started ahead.
        host.repaint();
        QCOMPARE(expectAsAlone(second), QString());

        // Changed while the jobs run: the whole text and the digits show the newer captions.
        for (size_t i = 0; i < second.size(); ++i)
            setUp(*together[i], withCaptions({"56", "61", "Good evening", "11:03", "EF"})[i]);
        // Delivers only the queued calls and no paint, so the jobs begin with the captions just
        // set while the images are not yet shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); // starts the jobs
        // Against the captions set just above only the first and third rows differ, "56" to "78"
        // and "Good evening" to "Later today". The other labels must come out as their jobs began
        // them.
        const std::vector<Row> third = withCaptions({"78", "61", "Later today", "11:03", "EF"});
        setUp(*together[0], third[0]);
        setUp(*together[2], third[2]);
        host.repaint();
        QCOMPARE(expectAsAlone(third), QString());

        // By the owner as its window shows, before the event loop runs.
        host.hide();
        const std::vector<Row> fourth = withCaptions({"90", "23", "Noon", "12:00", "GH"});
        for (size_t i = 0; i < fourth.size(); ++i)
            setUp(*together[i], fourth[i]);
        host.show();
        // Has to come before the wait, which would run the event loop and start the jobs from
        // there.
        TRzLabel::StartImageJobsOf(&host);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(expectAsAlone(fourth), QString());
    }

    void stylesDrawTheirLayers_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("depth");
        QTest::newRow("normal") << int(tsNormal) << 2;
        QTest::newRow("raised") << int(tsRaised) << 2;
        QTest::newRow("shadow depth 3") << int(tsShadow) << 3;
    }
    // Draws a full block and probes the pixels next to the middle of each side. The block's
    // straight edges make it clear which layer each pixel belongs to, which the curves of a letter
    // would not.
    void stylesDrawTheirLayers()
    {
        QFETCH(int, style);
        QFETCH(int, depth);
        const QString block = QString(QChar(0x2588));
        const TFont probe = [] {
            TFont font;
            font.SetName(QStringLiteral("DejaVu Sans"));
            font.SetHeight(-60);
            return font;
        }();
        // Both are checked: the font may be missing, or present without this glyph, and a
        // substitute's shape could not be relied on.
        if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))
            || !QFontMetricsF(ToQFont(probe)).inFont(block.at(0)))
            QSKIP("no font with a full block");
        SetTextMeasurerForTesting(nullptr);

        Scene scene;
        TRzLabel &label = *scene.label;
        label.SetFont(probe);
        // Set after SetFont(), since the probe font does not carry the test colour.
        label.Font().SetColor(FontColor);
        label.SetShadowColor(ShadowColor);
        label.SetHighlightColor(HighlightColor);
        label.SetTextStyle(TTextStyle(style));
        label.SetShadowDepth(depth);
        label.SetCaption(block);
        label.SetAutoSize(false);
        label.SetAlignment(taCenter);
        label.SetLayout(tlCenter);
        label.SetBounds(50, 50, 200, 200); // room all round, so no layer is cut off
        scene.Show();
        // The host is grabbed and not the label, so the parent's background behind the text is in
        // the picture.
        const QImage image = scene.host.grab().toImage();

        // Starts empty and grows to the bounding box of the pure red pixels. Blended edge pixels
        // do not match exactly and stay outside, so the layers are measured from one pixel beyond
        // the box.
        QRect face; // the pixels wholly in the font's colour
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == FontRgb)
                    face |= QRect(x, y, 1, 1);
        // Stops the test if no block was found, or only fragments; the positions taken from the
        // box would mean nothing then.
        QVERIFY(face.width() > 20 && face.height() > 40);
        const QPoint middle = face.center();
        const Ink right = InkAt(image, {face.right() + 1, middle.y()}, {face.right() + 2, middle.y()});
        const Ink below = InkAt(image, {middle.x(), face.bottom() + 1}, {middle.x(), face.bottom() + 2});
        const Ink left = InkAt(image, {face.left() - 1, middle.y()}, {face.left() - 2, middle.y()});
        const Ink above = InkAt(image, {middle.x(), face.top() - 1}, {middle.x(), face.top() - 2});

        switch (style) {
        case tsNormal:
            // A plain text has no layers; the small limit of 8 only leaves room for blending at
            // the edge.
            for (const Ink &ink : {right, below, left, above})
                QVERIFY(ink.blue < 8 && ink.green < 8);
            break;
        case tsRaised:
            // Raised text has its shadow to the right and below and its highlight to the left and
            // above, and neither may show on the other's side.
            QVERIFY(right.blue > 200 && below.blue > 200);
            QVERIFY(left.green > 200 && above.green > 200);
            QVERIFY(right.green < 8 && left.blue < 8);
            // One pixel only: two pixels out from the edge the shadow has ended.
            QCOMPARE(image.pixelColor(face.right() + 3, middle.y()).blue(), 0);
            break;
        case tsShadow:
            QVERIFY(right.blue > 200 && below.blue > 200);
            // At depth 3 the third pixel out still belongs to the shadow in full, where the raised
            // style has already ended.
            QCOMPARE(image.pixelColor(face.right() + 3, middle.y()).blue(), 255);
            QVERIFY(left.blue < 8 && left.green < 8 && above.green < 8);
            break;
        }
        // Transparent: the parent's black shows away from the text.
        QCOMPARE(image.pixel(60, 60), qRgb(0, 0, 0));

        // The colour drawn is the font's colour at paint time.
        label.Font().SetColor(clAqua);
        const QImage recoloured = scene.host.grab().toImage();
        // The middle of the block is covered by the text in both pictures, so it shows the font's
        // colour unmixed.
        QCOMPARE(recoloured.pixel(middle), qRgb(0, 255, 255));
    }

    void clickAndDoubleClick()
    {
        Scene scene;
        int clicks = 0;
        int doubleClicks = 0;
        scene.label->Font().SetHeight(-20);
        scene.label->SetCaption(QStringLiteral("00"));
        scene.label->OnClick = [&] { ++clicks; };
        scene.label->OnDblClick = [&] { ++doubleClicks; };
        scene.Show();

        QWindow *window = scene.host.windowHandle();
        const QPoint at = scene.label->mapTo(&scene.host, scene.label->rect().center());
        // The events go to the window and not to the label, so Qt finds the target by position as
        // it does for real input.
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(clicks, 1);
        QCOMPARE(doubleClicks, 0);
        QTest::mouseClick(window, Qt::RightButton, {}, at);
        QCOMPARE(clicks, 1);
        // A release outside the label is no click.
        QTest::mousePress(window, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(390, 290));
        QCOMPARE(clicks, 1);

        // Through the window system, as a user's double click comes: one click, then the
        // double click, and the second release runs nothing.
        clicks = 0;
        // Sends press, release, press, release. The first release is the click, the second press
        // the double click. The delay keeps the first press apart from the one before.
        QTest::mouseDClick(window, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
        QCOMPARE(clicks, 1);
        QCOMPARE(doubleClicks, 1);
    }

    // Nothing throws through Qt: the error goes to the default handler and the label goes on.
    void handlerErrorIsReported()
    {
        QStringList boxes;
        // Answers the box in the user's place, since a real one would block the test.
        SetMessageBoxHandlerForTesting([&](const MessageBoxRequest &request) {
            boxes << request.Text;
            return IDOK;
        });
        Scene scene;
        int clicks = 0;
        scene.label->SetCaption(QStringLiteral("00"));
        scene.label->OnClick = [&] {
            // Only the first click throws, so the second one shows whether the label still works.
            if (++clicks == 1)
                throw Exception(QStringLiteral("Refused"));
        };
        scene.Show();
        QWindow *window = scene.host.windowHandle();
        const QPoint at = scene.label->mapTo(&scene.host, scene.label->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
        // The reported text ends in a full stop that the exception did not have: the default
        // handler adds it.
        QCOMPARE(boxes, QStringList{QStringLiteral("Refused.")});
        // Without the delay this press would count as the second half of a double click, and
        // clicks would stay at 1.
        QTest::mouseClick(window, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
        QCOMPARE(clicks, 2);
    }

    void urlLabelOpensItsAddress()
    {
        std::vector<ShellExecuteCall> calls;
        SetShellExecuteForTesting([&](const ShellExecuteCall &call) {
            calls.push_back(call);
            // ShellExecute reports success by a value above 32.
            return 42;
        });
        QWidget host;
        host.resize(300, 100);
        auto *link = new TRzURLLabel(&host);
        link->Font().SetHeight(-11);
        // The caption differs from the address, so the recorded file shows which of the two is
        // opened.
        link->SetCaption(QStringLiteral("Quorvane - courtesy of example.org"));
        link->SetURL(QStringLiteral("https://example.org/"));
        // The underline is there without being asked for and has survived the change of height.
        QVERIFY(link->Font().Style() & fsUnderline);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QWindow *window = host.windowHandle();
        const QPoint at = link->mapTo(&host, link->rect().center());

        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        QCOMPARE(calls.size(), std::size_t(1));
        QCOMPARE(calls[0].Verb, QStringLiteral("open"));
        QCOMPARE(calls[0].File, QStringLiteral("https://example.org/"));
        QCOMPARE(calls[0].Parameters, QString());
        QCOMPARE(calls[0].Directory, QString());
        QCOMPARE(calls[0].ShowCommand, SW_SHOWNORMAL);
        QVERIFY(link->Visited());

        // Adds one call, not two: the first release opens the address, while the double click and
        // its release open nothing.
        QTest::mouseDClick(window, Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
        QCOMPARE(calls.size(), std::size_t(2));
    }

private:
    // Holds no state, so one object serves all tests.
    FakeMeasurer m_fake;
};

QTEST_MAIN(tst_Labels)
#include "tst_labels.moc"
