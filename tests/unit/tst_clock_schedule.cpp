// SPDX-License-Identifier: MIT
#include "clock/clock_schedule.h"

#include <QTest>

// Checks IsNewPictureDue, which answers from a schedule index, an hour and a minute whether a new
// picture is due. One table asks about single moments and expects a yes or no. The other sweeps
// all sixty minutes of an hour and expects the exact list of hits, so a schedule that picks too
// often fails just like one that misses. Qt Test runs each test function once per row of its _data
// function, and the rows share no state.
class TestClockSchedule : public QObject {
    Q_OBJECT

private slots:
    void due_data();
    void due();
    void minutesOfAnHour_data();
    void minutesOfAnHour();
};

void TestClockSchedule::due_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("due");

    // Midnight divides evenly by any period, so the false here has to come from the index and not
    // from the time.
    QTest::newRow("0 never, even on the hour") << 0 << 0 << 0 << false;
    QTest::newRow("1 every minute") << 1 << 7 << 33 << true;
    QTest::newRow("2 at 10:04") << 2 << 10 << 4 << true;
    QTest::newRow("2 not at 10:05") << 2 << 10 << 5 << false;
    QTest::newRow("4 at :50") << 4 << 3 << 50 << true;
    QTest::newRow("4 not at :55") << 4 << 3 << 55 << false;
    QTest::newRow("6 at :40") << 6 << 3 << 40 << true;
    QTest::newRow("6 not at :30") << 6 << 3 << 30 << false;
    QTest::newRow("7 at :30") << 7 << 3 << 30 << true;
    QTest::newRow("7 not at :15") << 7 << 3 << 15 << false;
    QTest::newRow("8 on the hour") << 8 << 23 << 0 << true;
    QTest::newRow("8 not at :30") << 8 << 23 << 30 << false;
    QTest::newRow("9 at 14:00") << 9 << 14 << 0 << true;
    QTest::newRow("9 not at 15:00") << 9 << 15 << 0 << false;
    // The hour passes, as the 14:00 row shows, so the minute alone turns this row down.
    QTest::newRow("9 not at 14:30") << 9 << 14 << 30 << false;
    QTest::newRow("10 at 20:00") << 10 << 20 << 0 << true;
    QTest::newRow("10 not at 18:00") << 10 << 18 << 0 << false;
    QTest::newRow("11 at 0:00") << 11 << 0 << 0 << true;
    QTest::newRow("11 at 8:00") << 11 << 8 << 0 << true;
    QTest::newRow("11 at 16:00 (4 pm counts as 16)") << 11 << 16 << 0 << true;
    // 12 leaves 4 when divided by 8, and so does the 4 of the next row, while 0, 8 and 16 leave
    // nothing.
    QTest::newRow("11 not at 12:00") << 11 << 12 << 0 << false;
    QTest::newRow("11 not at 4:00") << 11 << 4 << 0 << false;
    QTest::newRow("12 at 0:00") << 12 << 0 << 0 << true;
    QTest::newRow("12 at 12:00") << 12 << 12 << 0 << true;
    QTest::newRow("12 not at 6:00") << 12 << 6 << 0 << false;
    QTest::newRow("12 not at 12:01") << 12 << 12 << 1 << false;
    // 0:00 suits schedules 11 and 12, so only the index can make these last three rows false: one
    // past the end, negative, or far too large.
    QTest::newRow("13 has no row") << 13 << 0 << 0 << false;
    QTest::newRow("-1 has no row") << -1 << 0 << 0 << false;
    QTest::newRow("a large index") << 1000 << 0 << 0 << false;
}

void TestClockSchedule::due()
{
    QFETCH(int, index);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, due);
    QCOMPARE(IsNewPictureDue(index, hour, minute), due);
}

// For every schedule, the minutes of one hour (9 o'clock, and 8 for the hourly ones) at
// which it picks; a wrong modulus shows up as a different list.
void TestClockSchedule::minutesOfAnHour_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QList<int>>("minutes");

    QList<int> all;
    for (int m = 0; m < 60; ++m)
        all << m;
    QList<int> even;
    for (int m = 0; m < 60; m += 2)
        even << m;
    QTest::newRow("0") << 0 << 9 << QList<int>{};
    QTest::newRow("1") << 1 << 9 << all;
    QTest::newRow("2") << 2 << 9 << even;
    QTest::newRow("3") << 3 << 9 << QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
    QTest::newRow("4") << 4 << 9 << QList<int>{0, 10, 20, 30, 40, 50};
    QTest::newRow("5") << 5 << 9 << QList<int>{0, 15, 30, 45};
    QTest::newRow("6") << 6 << 9 << QList<int>{0, 20, 40};
    QTest::newRow("7") << 7 << 9 << QList<int>{0, 30};
    QTest::newRow("8") << 8 << 9 << QList<int>{0};
    // Hour 8 divides evenly by 2, 4 and 8 but not by 12, so schedules 9 to 11 pick once in it and
    // 12 not at all. Hour 9 divides by none of these.
    QTest::newRow("9 at 8") << 9 << 8 << QList<int>{0};
    QTest::newRow("9 at 9") << 9 << 9 << QList<int>{};
    QTest::newRow("10 at 8") << 10 << 8 << QList<int>{0};
    QTest::newRow("10 at 9") << 10 << 9 << QList<int>{};
    QTest::newRow("11 at 8") << 11 << 8 << QList<int>{0};
    QTest::newRow("11 at 9") << 11 << 9 << QList<int>{};
    QTest::newRow("12 at 8") << 12 << 8 << QList<int>{};
    QTest::newRow("13 at 8") << 13 << 8 << QList<int>{};
}

void TestClockSchedule::minutesOfAnHour()
{
    QFETCH(int, index);
    QFETCH(int, hour);
    QFETCH(QList<int>, minutes);
    QList<int> due;
    // Hits are gathered in ascending order and lists compare element by element, so the expected
    // lists must ascend too.
    for (int m = 0; m < 60; ++m) {
        if (IsNewPictureDue(index, hour, m))
            due << m;
    }
    QCOMPARE(due, minutes);
}

QTEST_GUILESS_MAIN(TestClockSchedule)
#include "tst_clock_schedule.moc"
