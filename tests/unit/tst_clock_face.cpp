// SPDX-License-Identifier: MIT
#include "clock/clock_face.h"
#include "clock/tick_timing.h"

#include <QTest>

class TestClockFace : public QObject {
    Q_OBJECT

private slots:
    void face_data();
    void face();
    void amTextThroughNoon();
    void nextTickAfterTheSecondChanges();
};

void TestClockFace::face_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("use24Hour");
    QTest::addColumn<int>("shownHour");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("amPm"); // "-" for a label that is not written

    // 12-hour form
    QTest::newRow("00:30:05 is 12 AM") << 0 << 30 << 5 << false << 12 << "12" << "30" << "05" << "12:30:5" << "am";
    QTest::newRow("09:05:03") << 9 << 5 << 3 << false << 9 << "9" << "05" << "03" << "9:5:3" << "am";
    QTest::newRow("11:59:59") << 11 << 59 << 59 << false << 11 << "11" << "59" << "59" << "11:59:59" << "am";
    QTest::newRow("12:30:05 still AM") << 12 << 30 << 5 << false << 12 << "12" << "30" << "05" << "12:30:5" << "am";
    QTest::newRow("12:59:59 still AM") << 12 << 59 << 59 << false << 12 << "12" << "59" << "59" << "12:59:59" << "am";
    QTest::newRow("13:00:00 is 1 PM") << 13 << 0 << 0 << false << 1 << "1" << "00" << "00" << "1:0:0" << "pm";
    QTest::newRow("16:00:00 is 4 PM") << 16 << 0 << 0 << false << 4 << "4" << "00" << "00" << "4:0:0" << "pm";
    QTest::newRow("23:59:59 is 11 PM") << 23 << 59 << 59 << false << 11 << "11" << "59" << "59" << "11:59:59" << "pm";
    // 24-hour form: no leading zero on the hour, the AM/PM label left alone
    QTest::newRow("24h 00:05:07") << 0 << 5 << 7 << true << 0 << "0" << "05" << "07" << "0:5:7" << "-";
    QTest::newRow("24h 12:00:00") << 12 << 0 << 0 << true << 12 << "12" << "00" << "00" << "12:0:0" << "-";
    QTest::newRow("24h 13:10:10") << 13 << 10 << 10 << true << 13 << "13" << "10" << "10" << "13:10:10" << "-";
    QTest::newRow("24h 23:59:59") << 23 << 59 << 59 << true << 23 << "23" << "59" << "59" << "23:59:59" << "-";
}

void TestClockFace::face()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(bool, use24Hour);
    QFETCH(int, shownHour);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(QString, caption);
    QFETCH(QString, amPm);

    const ClockFace face = ClockFaceAt(hour, minute, second, use24Hour, "am", "pm");
    QCOMPARE(face.Hour, shownHour);
    QCOMPARE(face.HoursText, hours);
    QCOMPARE(face.MinutesText, minutes);
    QCOMPARE(face.SecondsText, seconds);
    QCOMPARE(face.Caption, caption);
    QCOMPARE(face.AmPmText.value_or("-"), amPm);
}

// Every hour of the day in 12-hour form: the AM text up to 12 inclusive, the PM text after,
// and an empty AM text is written as such rather than skipped.
void TestClockFace::amTextThroughNoon()
{
    for (int hour = 0; hour < 24; ++hour) {
        const ClockFace face = ClockFaceAt(hour, 0, 0, false, QString(), "PM");
        QVERIFY2(face.AmPmText.has_value(), qPrintable(QString::number(hour)));
        QCOMPARE(*face.AmPmText, hour <= 12 ? QString() : QStringLiteral("PM"));
        QVERIFY(face.Hour >= 1 && face.Hour <= 12);
    }
}

// The next tick comes just after the system's second changes, whatever part of its second
// the last tick read.
void TestClockFace::nextTickAfterTheSecondChanges()
{
    QCOMPARE(MillisecondsToNextTick(0), 1000 + kTickLagMilliseconds);
    QCOMPARE(MillisecondsToNextTick(250), 750 + kTickLagMilliseconds);
    QCOMPARE(MillisecondsToNextTick(999), 1 + kTickLagMilliseconds);
    QVERIFY(kTickLagMilliseconds > 0 && kTickLagMilliseconds < 20);
}

QTEST_GUILESS_MAIN(TestClockFace)
#include "tst_clock_face.moc"
