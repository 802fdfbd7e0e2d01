// SPDX-License-Identifier: MIT
#include "clock/label_layout.h"
#include "clock/size_search.h"

#include <QTest>

#include <map>

namespace {

// A row or message whose extent is given for some sizes and grows by one pixel a point
// elsewhere, recording which sizes were tried.
struct ScriptedWidths {
    std::map<int, int> widths;
    QList<int> tried;
    int operator()(int size)
    {
        tried << size;
        const auto it = widths.find(size);
        return it != widths.end() ? it->second : size;
    }
};

} // namespace

Q_DECLARE_METATYPE(ClockRowExtents)
Q_DECLARE_METATYPE(ClockRowPlacement)

class TestClockSizing : public QObject {
    Q_OBJECT

private slots:
    void digitSearch_data();
    void digitSearch();
    void digitSearchSteps();
    void messageSearch_data();
    void messageSearch();
    void layout_data();
    void layout();
    void amPmHiddenIsNotPlaced();
};

void TestClockSizing::digitSearch_data()
{
    QTest::addColumn<int>("monitorWidth");
    QTest::addColumn<QList<int>>("sizeWidthPairs");
    QTest::addColumn<int>("expected");

    QTest::newRow("776 of 800 fits, 777 stops")
        << 800 << QList<int>{40, 500, 44, 600, 48, 700, 52, 776, 56, 777} << 56;
    QTest::newRow("776 of 800 at the last size does not stop")
        << 800 << QList<int>{40, 776, 44, 776 + 1} << 44;
    QTest::newRow("the smallest size already too wide") << 800 << QList<int>{40, 2000} << 40;
    QTest::newRow("the row stops growing") << 800 << QList<int>{40, 300, 44, 310, 48, 310} << 48;
    QTest::newRow("the row shrinks") << 800 << QList<int>{40, 300, 44, 299} << 44;
}

void TestClockSizing::digitSearch()
{
    QFETCH(int, monitorWidth);
    QFETCH(QList<int>, sizeWidthPairs);
    QFETCH(int, expected);
    ScriptedWidths row;
    for (int i = 0; i + 1 < sizeWidthPairs.size(); i += 2)
        row.widths[sizeWidthPairs[i]] = sizeWidthPairs[i + 1];
    // Beyond the scripted sizes the row keeps growing past the limit.
    const int lastSize = sizeWidthPairs[sizeWidthPairs.size() - 2];
    for (int s = lastSize + 4; s < lastSize + 40; s += 4)
        row.widths[s] = 10 * monitorWidth + s;
    QCOMPARE(SearchDigitSize(std::ref(row), monitorWidth), expected);
}

// The sizes tried are 40, 44, 48... and the search ends at the largest size when the row
// grows but never passes the limit.
void TestClockSizing::digitSearchSteps()
{
    ScriptedWidths row;
    QCOMPARE(SearchDigitSize(std::ref(row), 1'000'000), kLargestFontSize);
    QCOMPARE(row.tried.first(), 40);
    QCOMPARE(row.tried.at(1), 44);
    QCOMPARE(row.tried.last(), kLargestFontSize);
    QCOMPARE(row.tried.size(), (kLargestFontSize - 40) / 4 + 1);
}

void TestClockSizing::messageSearch_data()
{
    QTest::addColumn<int>("monitorWidth");
    QTest::addColumn<int>("monitorHeight");
    QTest::addColumn<QList<int>>("sizeWidthHeight"); // size, width, height triples
    QTest::addColumn<int>("expected");

    QTest::newRow("height 150 of 600 fits, 151 stops")
        << 800 << 600 << QList<int>{24, 100, 100, 28, 110, 150, 32, 120, 151} << 32;
    QTest::newRow("width 720 of 800 fits, 721 stops")
        << 800 << 600 << QList<int>{24, 700, 30, 28, 720, 40, 32, 721, 50} << 32;
    QTest::newRow("the smallest size already too wide") << 800 << 600 << QList<int>{24, 5000, 30} << 24;
    QTest::newRow("the smallest size already too high") << 800 << 600 << QList<int>{24, 10, 400} << 24;
    QTest::newRow("an empty message ends on the height")
        << 800 << 600 << QList<int>{24, 0, 100, 28, 0, 150, 32, 0, 151} << 32;
    QTest::newRow("neither extent grows") << 800 << 600 << QList<int>{24, 0, 30, 28, 0, 30} << 28;
    QTest::newRow("the height alone still grows") << 800 << 600
        << QList<int>{24, 50, 30, 28, 50, 31, 32, 50, 31} << 32;
}

void TestClockSizing::messageSearch()
{
    QFETCH(int, monitorWidth);
    QFETCH(int, monitorHeight);
    QFETCH(QList<int>, sizeWidthHeight);
    QFETCH(int, expected);
    std::map<int, MeasuredExtent> extents;
    for (int i = 0; i + 2 < sizeWidthHeight.size(); i += 3)
        extents[sizeWidthHeight[i]] = {sizeWidthHeight[i + 1], sizeWidthHeight[i + 2]};
    const auto measure = [&](int size) {
        const auto it = extents.find(size);
        return it != extents.end() ? it->second : MeasuredExtent{monitorWidth * 2, monitorHeight};
    };
    QCOMPARE(SearchMessageSize(measure, monitorWidth, monitorHeight), expected);
}

void TestClockSizing::layout_data()
{
    QTest::addColumn<ClockRowExtents>("extents");
    QTest::addColumn<ClockRowPlacement>("expected");

    // A row of 777 pixels on 800: 400 - 388 = 12, not (800 - 777) / 2 = 11.
    ClockRowExtents e;
    e.Monitor = {800, 600};
    e.Hours = {200, 101};
    e.Separator = {77, 101};
    e.Minutes = {200, 101};
    e.Seconds = {150, 57};
    e.AmPm = {150, 57};
    e.Caption = {301, 40};
    e.ShowSeconds = true;
    e.AmPmVisible = true;
    ClockRowPlacement p;
    p.Hours = {12, 300 - 50};
    p.Separator = {212, 250};
    p.Minutes = {289, 250};
    p.Seconds = {489, 250 + 11};       // 57 / 5 = 11
    p.AmPm = QPoint(639, 250 + 46);    // 45.6 rounds to 46
    p.Caption = {400 - 150, 250 - 40 - 15};
    QTest::newRow("integer halves, a fifth, MulDiv") << e << p;

    // Seconds hidden: not counted, and the AM/PM text follows the minutes, still at the
    // height of the seconds label.
    ClockRowExtents hidden = e;
    hidden.ShowSeconds = false;
    hidden.AmPm = {48, 57};
    ClockRowPlacement q = p;
    q.Hours.setX(0 + 400 - 262); // row 200 + 77 + 200 + 48 = 525, half 262
    q.Separator.setX(q.Hours.x() + 200);
    q.Minutes.setX(q.Separator.x() + 77);
    q.Seconds.setX(q.Minutes.x() + 200);
    q.AmPm = QPoint(q.Minutes.x() + 200, 250 + 46);
    QTest::newRow("seconds hidden") << hidden << q;

    // A row wider than the monitor starts at 0; a message line that would leave the window
    // at the top goes to 4, and one wider than the monitor leaves it at both sides.
    ClockRowExtents wide;
    wide.Monitor = {800, 600};
    wide.Hours = {400, 500};
    wide.Separator = {100, 500};
    wide.Minutes = {400, 500};
    wide.Seconds = {200, 250};
    wide.Caption = {1001, 60};
    ClockRowPlacement w;
    w.Hours = {0, 50};
    w.Separator = {400, 50};
    w.Minutes = {500, 50};
    w.Seconds = {900, 100};
    w.Caption = {400 - 500, 4};
    QTest::newRow("too wide, caption above the window") << wide << w;

    // Exactly at the top edge counts as inside.
    ClockRowExtents edge = wide;
    edge.Hours = {100, 150};
    edge.Minutes = {100, 150};
    edge.Separator = {20, 150};
    edge.Caption = {100, 210};
    edge.Monitor = {800, 600};
    ClockRowPlacement g;
    g.Hours = {400 - 110, 300 - 75};
    g.Separator = {390, 225};
    g.Minutes = {410, 225};
    g.Seconds = {510, 225 + 50};
    g.Caption = {350, 0};
    QTest::newRow("caption exactly at the top") << edge << g;
}

void TestClockSizing::layout()
{
    QFETCH(ClockRowExtents, extents);
    QFETCH(ClockRowPlacement, expected);
    const ClockRowPlacement actual = ArrangeClockRow(extents);
    QCOMPARE(actual.Hours, expected.Hours);
    QCOMPARE(actual.Separator, expected.Separator);
    QCOMPARE(actual.Minutes, expected.Minutes);
    QCOMPARE(actual.Seconds, expected.Seconds);
    QCOMPARE(actual.AmPm, expected.AmPm);
    QCOMPARE(actual.Caption, expected.Caption);
}

void TestClockSizing::amPmHiddenIsNotPlaced()
{
    ClockRowExtents e;
    e.Monitor = {1920, 1080};
    e.Hours = e.Separator = e.Minutes = e.Seconds = e.Caption = {0, 0};
    e.AmPm = {500, 100};
    e.AmPmVisible = false;
    const ClockRowPlacement p = ArrangeClockRow(e);
    QVERIFY(!p.AmPm.has_value());
    QCOMPARE(p.Hours.x(), 960); // not counted in the row either
}

QTEST_GUILESS_MAIN(TestClockSizing)
#include "tst_clock_sizing.moc"
