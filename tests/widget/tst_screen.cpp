// SPDX-License-Identifier: MIT
#include "platform/exception.h"
#include "platform/screen.h"

#include <QtTest>

// Runs on two 1920 x 1080 offscreen screens side by side.
class tst_Screen : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and data row, failed ones included, so a
    // substituted list never reaches the next test. An empty list brings the system's own back.
    void cleanup()
    {
        SetMonitorsForTesting({});
        SetFontFamiliesForTesting({});
    }

    void monitorsInTheSystemsOrderWithFullBounds()
    {
        QCOMPARE(Screen().MonitorCount(), 2);
        const TMonitor first = Screen().Monitors(0);
        const TMonitor second = Screen().Monitors(1);
        QCOMPARE(first.BoundsRect(), QRect(0, 0, 1920, 1080));
        QCOMPARE(second.Left(), 1920);
        QCOMPARE(second.Top(), 0);
        QCOMPARE(second.Width(), 1920);
        QCOMPARE(second.Height(), 1080);
        QCOMPARE(second.MonitorNum(), 1);
    }

    void indexOutsideTheList_data()
    {
        QTest::addColumn<bool>("substituted");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        QTest::newRow("one past the end") << false << 2 << "List index out of bounds (2)";
        QTest::newRow("negative") << false << -1 << "List index out of bounds (-1)";
        // Index 1 is valid for the two real screens but not for the one substituted, so this row
        // shows that the bounds check uses the list in force.
        QTest::newRow("substituted list") << true << 1 << "List index out of bounds (1)";
    }
    void indexOutsideTheList()
    {
        QFETCH(bool, substituted);
        QFETCH(int, index);
        QFETCH(QString, message);
        if (substituted)
            SetMonitorsForTesting({QRect(0, 0, 800, 600)});
        try {
            Screen().Monitors(index);
            // Reached when Monitors() returns normally. An exception of another type is not caught
            // here and fails the test as well.
            QFAIL("no error raised");
        } catch (const EListError &error) {
            QCOMPARE(error.Message(), message);
        }
    }

    void substitutedMonitorsAndRestore()
    {
        // The negative top and left stand for monitors above and to the left of the origin, whose
        // signs must survive.
        SetMonitorsForTesting({QRect(0, 0, 800, 600), QRect(800, -100, 1024, 768), QRect(-640, 0, 640, 480)});
        QCOMPARE(Screen().MonitorCount(), 3);
        QCOMPARE(Screen().Monitors(1).BoundsRect(), QRect(800, -100, 1024, 768));
        QCOMPARE(Screen().Monitors(2).Left(), -640);
        SetMonitorsForTesting({});
        QCOMPARE(Screen().MonitorCount(), 2);
        QCOMPARE(Screen().Monitors(1).Left(), 1920);
    }

    void fontsAndResolution()
    {
        QVERIFY(!Screen().Fonts().isEmpty());
        QCOMPARE(Screen().PixelsPerInch(), 96);
        SetFontFamiliesForTesting({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        QCOMPARE(Screen().Fonts(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        SetFontFamiliesForTesting({});
        // More than two families means that Alpha and Beta are gone. The machine running the test
        // therefore needs at least three.
        QVERIFY(Screen().Fonts().size() > 2);
    }
};

QTEST_MAIN(tst_Screen)
#include "tst_screen.moc"
