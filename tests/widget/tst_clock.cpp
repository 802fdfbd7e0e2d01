// SPDX-License-Identifier: MIT
#include "clock/Form_Clock.h"
#include "clock/tick_timing.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/exception.h"
#include "platform/labels.h"
#include "platform/pixels_per_inch.h"
#include "platform/screen.h"
#include "platform/screen_saver.h"
#include "platform/shell.h"
#include "platform/sysutils.h"
#include "platform/wallpaper.h"
#include "platform/windows.h"
#include "settings/vaksys.h"
#include "tests/common/files.h"
#include "tests/common/message_boxes.h"
#include "tests/common/on_screen.h"
#include "tests/common/pictures.h"
#include "tests/common/process_memory.h"

#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Exact extents: by default a character is half the em wide and the line 6/5 of the em
// high, the em being the font's character height (points at 72 pixels per inch). A test
// overrides single texts and sizes.
class FakeMeasurer : public TextMeasurer {
public:
    // Asked before the default sizes with the text and the em in pixels. Returning nullopt leaves
    // that text to the default rule, so a test describes only the texts it cares about.
    std::function<std::optional<QSize>(const QString &text, int em)> Override;

    QSize Extent(const TFont &font, const QString &text) override
    {
        // Height() is negative when it gives the character height, so the sign is turned to get a
        // positive em.
        const int em = -font.Height();
        if (Override) {
            if (const std::optional<QSize> size = Override(text, em))
                return *size;
        }
        // Whole-number arithmetic: "10:00" at em 224 is 5 * 224 / 2 = 560 wide and 224 * 6 / 5 =
        // 268 high. The expected font sizes in the digit search rows are worked out from this.
        return {static_cast<int>(text.size()) * em / 2, em * 6 / 5};
    }
};

// An X server's screen-saver settings, in memory.
struct SaverState {
    // Starts with a timeout of 600, a saver that is switched on; a timeout of 0 is the state the
    // clock is expected to set while it shows.
    ScreenSaverTimeouts timeouts{600, 600, 1, 1};
    // Counts reads and writes alike, so a test can require that the settings were not even looked
    // at.
    int calls = 0;
};

// Works on a SaverState owned by the test, because the backend itself is handed over by
// unique_ptr. The state has to outlive the backend, which keeps only a reference to it.
class FakeScreenSaver : public ScreenSaverBackend {
public:
    explicit FakeScreenSaver(SaverState &state) : m_state(state) {}
    std::optional<ScreenSaverTimeouts> GetTimeouts() override
    {
        ++m_state.calls;
        return m_state.timeouts;
    }
    bool SetTimeouts(const ScreenSaverTimeouts &timeouts) override
    {
        ++m_state.calls;
        m_state.timeouts = timeouts;
        // Reports success each time, so the clock takes its change as accepted and has something
        // to put back.
        return true;
    }
    // With no inhibit service on offer, the timeouts are the one thing a test can watch; Inhibit()
    // refuses as well, to match.
    bool HasInhibitService() override { return false; }
    bool Inhibit(const QString &, const QString &) override { return false; }
    void UnInhibit() override {}

private:
    SaverState &m_state;
};

// Records the hour and minute the schedule is asked with.
class RecordingClock : public TfrmClock {
public:
    using TfrmClock::TfrmClock;
    // Filled before the possible throw below, so an ask that fails is recorded too.
    QList<QPair<int, int>> asked;
    // Makes each ask throw. The name holds because the tick asks the schedule at second 0 only, so
    // a tick at another second passes without an error.
    bool failAtSecondZero = false;
    void AttemptANewWallPaper(int hour, int minute) override
    {
        asked << qMakePair(hour, minute);
        if (failAtSecondZero)
            throw Exception(QStringLiteral("No pictures today"));
        // Goes on to the real schedule, so recording the ask does not change what the clock does.
        TfrmClock::AttemptANewWallPaper(hour, minute);
    }
};

// Chooses between one click and a double click in Click(), which sends either through the native
// window.
enum class Clicks { Single, Double };

// Through the window system, as a user clicks: the press lands on whatever is topmost at
// that point, so the point is the target's own (the centre, or for the background a corner
// that no label covers).
bool Click(QWidget *target, Clicks clicks, std::optional<QPoint> local = std::nullopt)
{
    QWidget *window = target->window();
    // The events go to the top-level window, so the point is translated from the target's
    // coordinates to the window's.
    const QPoint at = target->mapTo(window, local.value_or(target->rect().center()));
    // If another widget lies over the point, the click would reach that one, so nothing is sent
    // and false tells the caller. The window itself is let through, since childAt() returns only
    // children.
    if (window->childAt(at) != target && window != target)
        return false;
    // The delay is waited out before the press. Without it, a click soon after an earlier one
    // could be joined with it into a double click, and the two cases could no longer be told
    // apart.
    if (clicks == Clicks::Single)
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
    else
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at, QTest::mouseDoubleClickInterval);
    return true;
}

// Short form for the data rows; the millisecond matters only to tests that look at the timer's
// interval.
TLocalTime At(int hour, int minute, int second, int millisecond = 0)
{
    return TLocalTime{hour, minute, second, millisecond};
}

void WritePicture(const QString &path, int side, QColor colour = Qt::darkCyan)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

int CountPixels(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// The first pixel of the background, outside every label, that is not `expected`'s; empty
// where there is none.
QString BackgroundDifference(const TfrmClock &clock, const QImage &shown, const QImage &expected)
{
    QRegion labels;
    for (const QWidget *label : clock.WallPaper1->findChildren<QWidget *>())
        labels += QRect(label->mapTo(&clock, QPoint(0, 0)), label->size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!labels.contains(QPoint(x, y)) && shown.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1, %2").arg(x).arg(y);
    return {};
}

constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

} // namespace

class TestClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void window();
    void tick_data();
    void tick();
    void tickArmsForTheNextSecond();
    void failingTickGoesOn();
    void scheduleRunsInTheTick();
    void randomPick_data();
    void randomPick();
    void pictureAddedWhileRunning();
    void firstBackground();
    void failedPickLeavesNoTraceOfTheOldPicture();
    void largePictureTakesOnlyWhatShows_data();
    void largePictureTakesOnlyWhatShows();
    void firstBackgroundKeepsOnlyWhatShows();
    void digitSearchLimit_data();
    void digitSearchLimit();
    void digitSearchMeasuresTheRow_data();
    void digitSearchMeasuresTheRow();
    void messageSearchLimit_data();
    void messageSearchLimit();
    void layout_data();
    void layout();
    void keys_data();
    void keys();
    void doubleClicksClose();
    void linkLine();
    void screenSaverAcrossTwoRuns();
    void screenSaverSettingOff();
    void secondMonitor();
    void missingMonitor();
    void restartSetsTheMessage();
    void restartAfterTheMonitorHasGone();

private:
    TfrmClock *Create();
    RecordingClock *CreateRecording();
    void Show(TfrmClock *clock);
    // One monitor of 800 × 600 gives the round limits that the search and layout tests count with.
    void OnSmallMonitor() { SetMonitorsForTesting({QRect(0, 0, 800, 600)}); }
    QString PictureFolder() const { return m_dir.filePath("wallpaper"); }
    // Reads the clock held in m_clock, so Create() or CreateRecording() must have run before.
    QSize Background() const { return m_clock->WallPaper1->AdvImage()->PixelSize(); }

    QTemporaryDir m_dir;
    FakeMeasurer m_measurer;
    SaverState m_saver;
    // What the clock reads as the local time. It stands still until a test moves it, so a tick is
    // repeatable to the millisecond.
    TLocalTime m_now;
    QList<MessageBoxRequest> m_boxes;
    QList<ShellExecuteCall> m_shell;
    // One entry for each draw, holding the number of candidates: the list's length tells how often
    // a picture was drawn, its values from how many.
    QList<int> m_drawCounts;
    // The index the next draw yields, taken modulo the number of candidates.
    int m_draw = 0;
    // Declared last, so it is destroyed first, while the fakes and lists it may still reach exist.
    std::unique_ptr<TfrmClock> m_clock;
};

void TestClock::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The program lives in the temporary folder: its settings file (none) and pictures.
    SetProgramFilePathForTesting(m_dir.filePath("quorvane"));
    // Set before the first form is made, so that the font sizes the tests expect and the em the
    // measurer sees are the same number.
    SetPixelsPerInchForTesting(72); // a point is a pixel
    InitializeSettingsStore();
    SetTextMeasurerForTesting(&m_measurer);
    // The source captures this object and reads m_now at each call, so assigning m_now is enough
    // to change the time.
    SetLocalTimeSourceForTesting([this] { return m_now; });
    // The count must be above 0 for the remainder to exist; the rows for empty folders expect that
    // no draw is made at all.
    SetRandomSourceForTesting([this](int count) {
        m_drawCounts << count;
        return m_draw % count;
    });
    RecordMessageBoxes(m_boxes);
    SetShellExecuteForTesting([this](const ShellExecuteCall &call) {
        m_shell << call;
        // ShellExecute reports success with a value above 32, so 42 stands for an address that
        // opened.
        return 42;
    });
}

void TestClock::init()
{
    // Each setting the tests change is put back here, since AppConfig is shared by the whole run
    // and a value left by one row would reach the next.
    AppConfig->CountdownCaption = QStringLiteral("The time is now");
    AppConfig->Use24Hour = false;
    AppConfig->AMString = QStringLiteral("AM");
    AppConfig->PMString = QStringLiteral("PM");
    AppConfig->ShowSeconds = true;
    AppConfig->QuitShortcut = QStringLiteral("Alt+Q");
    AppConfig->MinimizeShortcut = QStringLiteral("Alt+M");
    AppConfig->MonitorNumber = 0;
    AppConfig->RandomIndex = 0;
    AppConfig->DisableScreenSaver = false;
    AppConfig->BackgroundImage.clear();
    // Second 3 keeps the tick at creation away from the schedule, which is asked at second 0;
    // tests of the schedule set their own time.
    m_now = At(9, 5, 3, 500);
    // An override holds references to the locals of the test that set it, so it is dropped before
    // another clock can measure with it.
    m_measurer.Override = nullptr;
    // Assigned in place, so a reference to m_saver stays good and a new backend starts with the
    // counter at 0.
    m_saver = SaverState{};
    SetScreenSaverBackendForTesting(std::make_unique<FakeScreenSaver>(m_saver));
    // An empty list takes away a test's own monitors. The tests then expect two screens of 1920 ×
    // 1080, the second starting at x = 1920.
    SetMonitorsForTesting({});
    // The folder is gone, not just empty, so a test that wants pictures makes it first.
    QDir(PictureFolder()).removeRecursively();
    m_boxes.clear();
    m_shell.clear();
    // Cleared before the clock is created, because creation may draw a picture and that draw
    // counts.
    m_drawCounts.clear();
    m_draw = 0;
}

void TestClock::cleanup()
{
    // Destroys the clock while the fakes are still in place; the next init() swaps the
    // screen-saver backend.
    m_clock.reset();
}

void TestClock::cleanupTestCase()
{
    // The measurer and the lambdas point into this object, so they are taken out before it goes.
    // The settings store is closed last.
    SetTextMeasurerForTesting(nullptr);
    SetLocalTimeSourceForTesting({});
    SetRandomSourceForTesting({});
    SetMessageBoxHandlerForTesting({});
    SetShellExecuteForTesting({});
    SetScreenSaverBackendForTesting(nullptr);
    SetMonitorsForTesting({});
    FinalizeSettingsStore();
}

TfrmClock *TestClock::Create()
{
    // The new clock is built before reset() deletes the earlier one, so for a moment both exist
    // when a test calls this twice. The returned pointer is not the owner and ends with the next
    // call or cleanup().
    m_clock.reset(TForm::Create<TfrmClock>(nullptr));
    return m_clock.get();
}

RecordingClock *TestClock::CreateRecording()
{
    // Keeps the derived type for the caller, as m_clock knows its clock only as a TfrmClock.
    auto *clock = TForm::Create<RecordingClock>(nullptr);
    m_clock.reset(clock);
    return clock;
}

void TestClock::Show(TfrmClock *clock)
{
    // Showing runs a restart: it sets the message, fits the fonts to the monitor, ticks and starts
    // the timer. Tests of sizes, positions or the interval depend on it.
    clock->show();
    QVERIFY(clock->HandleAllocated());
}

// Borderless, on top, its own taskbar entry titled with the time, the link line's text,
// the built-in tile until a picture is loaded.
void TestClock::window()
{
    TfrmClock *clock = Create();
    // The title is the plain numbers without leading zeros, unlike the labels, and is there
    // already from the tick at creation.
    QCOMPARE(clock->Caption(), QStringLiteral("9:5:3"));
    QVERIFY(!clock->TimerEnabled());
    // The size of the built-in tile. Other tests take 96 × 96 to mean that no picture was loaded.
    QCOMPARE(Background(), QSize(96, 96));
    Show(clock);
    QVERIFY(clock->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(clock->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(clock->WindowState(), wsMaximized);
    QVERIFY(GetWindowLongA(clock, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    QCOMPARE(clock->geometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(clock->WallPaper1->geometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(clock->RzLabel1->Caption(), QStringLiteral("Quorvane - " QUORVANE_WEB_HOST));
    // The link line stands on the bottom edge: its top and height add up to the monitor's 1080.
    QCOMPARE(clock->RzLabel1->Top() + clock->RzLabel1->Height(), 1080);
    QCOMPARE(clock->lblSep1->Caption(), QStringLiteral(":"));
    // Children of the background in the order they are drawn.
    const QList<QObject *> children = clock->WallPaper1->children();
    const QList<QObject *> labels{clock->RzLabel1, clock->lblMinutes, clock->lblSeconds, clock->lblCaption,
                                  clock->lblSep1, clock->lblAmPm, clock->lblHours};
    // The background may have other children, so only the labels are kept, in their order. Qt
    // draws later siblings over earlier ones, so a different order would change which label covers
    // which.
    QList<QObject *> order;
    for (QObject *child : children) {
        if (labels.contains(child))
            order << child;
    }
    QCOMPARE(order, labels);
    const QList<TShortCut> keys{clock->ActionList1->Action(0)->ShortCut, clock->ActionList1->Action(1)->ShortCut,
                                clock->ActionList1->Action(2)->ShortCut, clock->ActionList1->Action(3)->ShortCut};
    QCOMPARE(keys, (QList<TShortCut>{32850, 32848, 32849, 32845}));
}

void TestClock::tick_data()
{
    QTest::addColumn<TLocalTime>("time");
    QTest::addColumn<bool>("use24Hour");
    QTest::addColumn<QStringList>("digits"); // hours, minutes, seconds, AM/PM label
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("hourField");
    // -1 marks a row without an ask, since 0 is a real hour: 24-hour midnight expects the schedule
    // to be asked with 0.
    QTest::addColumn<int>("scheduleHour"); // -1: not asked

    QTest::newRow("00:30:05") << At(0, 30, 5) << false << QStringList{"12", "30", "05", "AM"} << "12:30:5" << 12 << -1;
    QTest::newRow("09:05:03") << At(9, 5, 3) << false << QStringList{"9", "05", "03", "AM"} << "9:5:3" << 9 << -1;
    QTest::newRow("12:30:05") << At(12, 30, 5) << false << QStringList{"12", "30", "05", "AM"} << "12:30:5" << 12 << -1;
    QTest::newRow("12:59:59") << At(12, 59, 59) << false << QStringList{"12", "59", "59", "AM"} << "12:59:59" << 12 << -1;
    // The schedule gets the hour of the day even in 12-hour mode: here the label and the Hour
    // field show 1, but the ask carries 13.
    QTest::newRow("13:00:00") << At(13, 0, 0) << false << QStringList{"1", "00", "00", "PM"} << "1:0:0" << 1 << 13;
    QTest::newRow("16:00:00") << At(16, 0, 0) << false << QStringList{"4", "00", "00", "PM"} << "4:0:0" << 4 << 16;
    QTest::newRow("24h 00:05:07") << At(0, 5, 7) << true << QStringList{"0", "05", "07", "untouched"} << "0:5:7" << 0 << -1;
    QTest::newRow("24h 00:00:00") << At(0, 0, 0) << true << QStringList{"0", "00", "00", "untouched"} << "0:0:0" << 0 << 0;
    QTest::newRow("24h 23:59:59") << At(23, 59, 59) << true << QStringList{"23", "59", "59", "untouched"} << "23:59:59" << 23 << -1;
}

void TestClock::tick()
{
    QFETCH(TLocalTime, time);
    QFETCH(bool, use24Hour);
    QFETCH(QStringList, digits);
    QFETCH(QString, caption);
    QFETCH(int, hourField);
    QFETCH(int, scheduleHour);

    AppConfig->Use24Hour = use24Hour;
    RecordingClock *clock = CreateRecording();
    // The tick at creation has gone through the same method, so its asks are removed and only the
    // tick under test counts.
    clock->asked.clear();
    // A marker text: in 24-hour mode the tick must leave this label alone, so the text is still
    // there afterwards.
    clock->lblAmPm->SetCaption(QStringLiteral("untouched"));
    m_now = time;
    // Called directly rather than through the timer, so the outcome does not depend on the event
    // loop.
    clock->Timer1Timer();
    QCOMPARE(clock->lblHours->Caption(), digits[0]);
    QCOMPARE(clock->lblMinutes->Caption(), digits[1]);
    QCOMPARE(clock->lblSeconds->Caption(), digits[2]);
    QCOMPARE(clock->lblAmPm->Caption(), digits[3]);
    QCOMPARE(clock->Caption(), caption);
    QCOMPARE(int(clock->Hour), hourField);
    QCOMPARE(int(clock->Minute), time.Minute);
    QCOMPARE(int(clock->Second), time.Second);
    const QList<QPair<int, int>> expected =
        scheduleHour < 0 ? QList<QPair<int, int>>{} : QList<QPair<int, int>>{{scheduleHour, time.Minute}};
    // Compares hour and minute together, and an empty list proves that no ask was made at the
    // other seconds.
    QCOMPARE(clock->asked, expected);
}

// The tick is timed from the time it read, to just after the next change of the second:
// the restart ticks at once and arms the rest of that second; each tick re-arms itself.
void TestClock::tickArmsForTheNextSecond()
{
    TfrmClock *clock = Create();
    QVERIFY(!clock->Timer1->isActive()); // the first tick, at creation, does not start it
    QVERIFY(clock->Timer1->isSingleShot());
    QCOMPARE(clock->Timer1->timerType(), Qt::PreciseTimer);

    m_now = At(10, 0, 0, 250);
    Show(clock);
    QCOMPARE(clock->Caption(), QStringLiteral("10:0:0"));
    QVERIFY(clock->Timer1->isActive());
    // From 250 ms, 750 ms are left in the second. The lag is added so that the timer fires just
    // after the change, not just before it, where the old second would be read again.
    QCOMPARE(clock->Timer1->interval(), 750 + kTickLagMilliseconds);

    // Let the timer fire now, as the next second has come.
    m_now = At(10, 0, 1, 3);
    // Restarting with 0 fires the timer on the next pass of the event loop. It also overwrites the
    // interval, so the value checked below can only come from the tick arming itself again.
    clock->Timer1->start(0);
    QTRY_COMPARE(clock->Caption(), QStringLiteral("10:0:1"));
    QVERIFY(clock->Timer1->isActive());
    // The tick read 3 ms past the second, so 1000 - 3 = 997 are left: a late tick shortens the
    // next wait and the delay does not add up.
    QCOMPARE(clock->Timer1->interval(), 997 + kTickLagMilliseconds);

    // Minimized, it keeps ticking.
    QTest::keyClick(clock, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(clock->WindowState(), wsMinimized);
    m_now = At(10, 0, 2, 1);
    clock->Timer1->start(0);
    QTRY_COMPARE(clock->Caption(), QStringLiteral("10:0:2"));
    QVERIFY(clock->Timer1->isActive());
}

// An error inside a tick is shown by the default handler; the clock stays and ticks on.
void TestClock::failingTickGoesOn()
{
    RecordingClock *clock = CreateRecording();
    Show(clock);
    // Switched on only after creation and show, so that the first error comes from a tick run by
    // the timer.
    clock->failAtSecondZero = true;
    m_now = At(10, 1, 0, 10);
    clock->Timer1->start(0);
    // The tick runs in the event loop, so the box is waited for.
    QTRY_COMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].Text, QStringLiteral("No pictures today."));
    QVERIFY(clock->isVisible());
    QVERIFY(clock->Timer1->isActive());
    // 1000 - 10 = 990: the timer was armed for the next second although the tick ended in an
    // exception.
    QCOMPARE(clock->Timer1->interval(), 990 + kTickLagMilliseconds);
    m_now = At(10, 1, 1, 10);
    clock->Timer1->start(0);
    QTRY_COMPARE(clock->Caption(), QStringLiteral("10:1:1"));
    // Second 1 does not ask the schedule, so the switch that is still on causes no second box.
    QCOMPARE(m_boxes.size(), 1);
}

// At second 0 the tick asks the schedule; a restart within second 0 asks it again.
void TestClock::scheduleRunsInTheTick()
{
    QDir().mkpath(PictureFolder());
    WritePicture(PictureFolder() + "/a.png", 10);
    // With this setting the asks at minutes 4 and 6 draw a picture and the one at minute 5 does
    // not, as the checks below follow step by step.
    AppConfig->RandomIndex = 2;
    m_now = At(10, 4, 0);
    TfrmClock *clock = Create();
    QCOMPARE(Background(), QSize(10, 10)); // the creation's tick picked at once
    QCOMPARE(m_drawCounts.size(), 2);      // no settings picture, then the schedule
    // Second 0 is reached, but minute 5 is not one the schedule draws at, so the count stays at 2.
    m_now = At(10, 5, 0);
    clock->Timer1Timer();
    QCOMPARE(m_drawCounts.size(), 2);
    // Minute 6 would draw, but at second 1 the schedule is not asked.
    m_now = At(10, 6, 1);
    clock->Timer1Timer();
    QCOMPARE(m_drawCounts.size(), 2);
    // Still second 0, however late in it: the restart caused by the show ticks at once and draws
    // the third time.
    m_now = At(10, 6, 0, 900);
    Show(clock);
    QCOMPARE(m_drawCounts.size(), 3);
    // Same minute and second as the draw before, so only the changed setting can keep the count at
    // 3.
    AppConfig->RandomIndex = 13;
    clock->Timer1Timer();
    QCOMPARE(m_drawCounts.size(), 3);
}

void TestClock::randomPick_data()
{
    QTest::addColumn<QStringList>("files");   // name:side, side 0 for a file that is no picture
    QTest::addColumn<QList<QSize>>("shown");  // backgrounds over all draws, in listing order
    QTest::addColumn<QList<int>>("counts");   // the candidate counts the draws were made from

    QTest::newRow("a single file") << QStringList{"only.png:10"} << QList<QSize>{{10, 10}} << QList<int>{1};
    QTest::newRow("a subfolder is skipped, not entered")
        << QStringList{"sub/inner.png:30", "one.jpg:20"} << QList<QSize>{{20, 20}} << QList<int>{1};
    QTest::newRow("a hidden picture counts")
        << QStringList{".hidden.png:12", "shown.png:14"} << QList<QSize>{{12, 12}, {14, 14}} << QList<int>{2, 2};
    QTest::newRow("a file without extension counts") << QStringList{"README:16"} << QList<QSize>{{16, 16}} << QList<int>{1};
    // The file is a candidate like another, so it is drawn; its text cannot be loaded as a picture
    // and the background ends up empty, which the test notes as a default QSize.
    QTest::newRow("a hidden file that is no picture empties the background")
        << QStringList{".directory:0"} << QList<QSize>{{}} << QList<int>{1};
    // No candidates means no draw, so the list of counts is empty and the background stays as it
    // was.
    QTest::newRow("an empty folder keeps the background") << QStringList{} << QList<QSize>{{96, 96}} << QList<int>{};
    QTest::newRow("a folder of folders keeps the background")
        << QStringList{"sub/x.png:10"} << QList<QSize>{{96, 96}} << QList<int>{};
}

void TestClock::randomPick()
{
    QFETCH(QStringList, files);
    QFETCH(QList<QSize>, shown);
    QFETCH(QList<int>, counts);

    QDir().mkpath(PictureFolder());
    for (const QString &entry : files) {
        const QString name = entry.section(':', 0, 0);
        const int side = entry.section(':', 1).toInt();
        const QString path = PictureFolder() + '/' + name;
        // Makes the subfolder for names such as "sub/inner.png"; for a plain name the folder
        // exists already.
        QDir().mkpath(QFileInfo(path).path());
        if (side > 0) {
            WritePicture(path, side);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Desktop Entry]\n");
        }
    }
    Create(); // no settings picture: creation picks
    // Creation has made a draw of its own where there was a candidate, and the counts should hold
    // only the picks below.
    m_drawCounts.clear();
    QList<QSize> seen;
    // The loop counter is the member the random source reads, so each pass picks the next
    // candidate. At least one pick runs even if a row expected nothing.
    for (m_draw = 0; m_draw < std::max<qsizetype>(1, shown.size()); ++m_draw) {
        m_clock->RandomlyPickAWallpaper();
        seen << (m_clock->WallPaper1->AdvImage()->Empty() ? QSize() : Background());
    }
    // Sorted by width, as the order in which a folder is listed is not part of the test. A row
    // must therefore give its expected sizes from small to large.
    std::sort(seen.begin(), seen.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(seen, shown);
    QCOMPARE(m_drawCounts, counts);
}

void TestClock::pictureAddedWhileRunning()
{
    // A missing folder at creation: the built-in tile stays.
    Create();
    QCOMPARE(Background(), QSize(96, 96));
    QDir().mkpath(PictureFolder());
    WritePicture(PictureFolder() + "/first.png", 10);
    // Nothing tells the clock about the new folder, so the pick has to read the folder afresh; a
    // list kept from creation would still be empty.
    m_clock->RandomlyPickAWallpaper();
    QCOMPARE(Background(), QSize(10, 10));
    WritePicture(PictureFolder() + "/second.png", 20);
    m_drawCounts.clear();
    QList<QSize> seen;
    for (m_draw = 0; m_draw < 2; ++m_draw) {
        m_clock->RandomlyPickAWallpaper();
        seen << Background();
    }
    // Both picks saw two candidates, so the second picture counts without a restart.
    QCOMPARE(m_drawCounts, (QList<int>{2, 2}));
    QVERIFY(seen.contains(QSize(20, 20)));
}

void TestClock::firstBackground()
{
    QDir().mkpath(PictureFolder());
    WritePicture(PictureFolder() + "/random.png", 10);
    // Lies outside the picture folder and has a side of its own, so a background of 40 can only
    // come from the setting.
    WritePicture(m_dir.filePath("mine.png"), 40);
    AppConfig->BackgroundImage = m_dir.filePath("mine.png");
    Create();
    QCOMPARE(Background(), QSize(40, 40));
    // A settings picture that loads takes the place of the random pick, so nothing was drawn.
    QVERIFY(m_drawCounts.isEmpty());
    // A folder of that name is no file: a random picture instead.
    AppConfig->BackgroundImage = PictureFolder();
    Create();
    QCOMPARE(Background(), QSize(10, 10));
}

// A scheduled pick of a file that is no picture: the whole window shows at once what the
// empty background shows, the window's black, and no digit stands on a box of it.
void TestClock::failedPickLeavesNoTraceOfTheOldPicture()
{
    const QRgb magenta = qRgb(255, 0, 255);
    WritePicture(m_dir.filePath("old.png"), 64, QColor::fromRgb(magenta));
    QDir().mkpath(PictureFolder());
    QFile notes(PictureFolder() + "/notes.txt");
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    AppConfig->BackgroundImage = m_dir.filePath("old.png");
    AppConfig->RandomIndex = 1; // every minute
    m_now = At(10, 4, 30);
    TfrmClock *clock = Create();
    Show(clock);
    QVERIFY(QTest::qWaitForWindowExposed(clock));
    QTRY_VERIFY(CountPixels(OnScreen(clock), magenta) > 0);

    m_now = At(10, 5, 0);
    clock->Timer1Timer(); // picks, fails, shows the new digits
    QVERIFY(clock->WallPaper1->AdvImage()->Empty());
    const QImage shown = OnScreen(clock);
    QCOMPARE(CountPixels(shown, magenta), 0);
    QCOMPARE(shown.pixel(4, 4), qRgb(0, 0, 0));
    QImage black(shown.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(BackgroundDifference(*clock, shown, black), QString());
}

void TestClock::largePictureTakesOnlyWhatShows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("peakMiB"); // the most the pick may add at its peak
    QTest::addColumn<bool>("shows");

    // A monitor's image is 7.9 MiB. Decoded whole, the baseline picture takes 183 MiB; the
    // progressive one 103 MiB, beside the 77 MiB of coefficients that its decoder needs.
    QTest::newRow("baseline JPEG 8000 x 6000") << "baseline" << 32.0 << true;
    QTest::newRow("progressive JPEG 6000 x 4500") << "progressive" << 77.0 + 8 + 16 << true;
    QTest::newRow("GIF of 35 bytes declaring 10000 x 10000") << "lying gif" << 16.0 << false;
}

// A scheduled pick of a picture far larger than the monitor: of it only the monitor's part
// is decoded and held, and that part shows as the whole picture showed.
void TestClock::largePictureTakesOnlyWhatShows()
{
    QFETCH(QString, kind);
    QFETCH(double, peakMiB);
    QFETCH(bool, shows);

    QDir().mkpath(PictureFolder());
    const QString file = PictureFolder() + "/large";
    JpegWriting writing;
    writing.progressive = kind == "progressive";
    if (kind == "lying gif")
        QVERIFY(WriteAll(file, LyingGif()));
    else
        QVERIFY(WriteJpeg(file, kind == "baseline" ? QSize(8000, 6000) : QSize(6000, 4500), writing));
    WritePicture(m_dir.filePath("small.png"), 64);
    AppConfig->BackgroundImage = m_dir.filePath("small.png");
    TfrmClock *clock = Create();
    Show(clock);
    QVERIFY(QTest::qWaitForWindowExposed(clock));
    QCoreApplication::processEvents();

    const bool measured = !kSanitized && ResetPeakResident();
    const double before = ResidentMiB();
    clock->RandomlyPickAWallpaper();
    const double peak = PeakResidentMiB() - before;
    clock->PaintNow();
    QCoreApplication::processEvents(); // the held part is packed once it shows
    const double steady = ResidentMiB() - before;
    if (measured) {
        QVERIFY2(peak <= peakMiB, qPrintable(QStringLiteral("%1 MiB at the peak").arg(peak)));
        QVERIFY2(steady <= 2 * 7.9, qPrintable(QStringLiteral("%1 MiB held").arg(steady)));
    }

    const TAdvImage &background = *clock->WallPaper1->AdvImage();
    QCOMPARE(background.Empty(), !shows);
    if (!shows)
        return;
    QCOMPARE(background.Image().size(), QSize(1920, 1080));
    // What shows is what the whole picture showed: its top-left corner, at pixel size.
    const QImage whole = LoadPicture(file).image.copy(0, 0, 1920, 1080);
    QCOMPARE(BackgroundDifference(*clock, OnScreen(clock), whole), QString());
}

// The first picture is loaded while the window is created, before its first layout: it too
// keeps only the monitor's part.
void TestClock::firstBackgroundKeepsOnlyWhatShows()
{
    const QString file = m_dir.filePath("mine.jpg");
    QVERIFY(WriteJpeg(file, QSize(3000, 2000), JpegWriting{}));
    AppConfig->BackgroundImage = file;
    TfrmClock *clock = Create();
    QCOMPARE(clock->WallPaper1->AdvImage()->Image().size(), QSize(1920, 1080));
    QCOMPARE(Background(), QSize(3000, 2000));
    Show(clock);
    QVERIFY(QTest::qWaitForWindowExposed(clock));
    QCoreApplication::processEvents();
    const QImage whole = LoadPicture(file).image.copy(0, 0, 1920, 1080);
    QCOMPARE(BackgroundDifference(*clock, OnScreen(clock), whole), QString());
}

void TestClock::digitSearchLimit_data()
{
    QTest::addColumn<int>("widthAt100");
    QTest::addColumn<int>("size");
    // The limit lies at 776, which is 97 % of 800. At 776 the search takes one more step of 4
    // points and ends on 104, where the override gives 777.
    QTest::newRow("776 of 800 still fits") << 776 << 104;
    QTest::newRow("777 of 800 stops") << 777 << 100;
}

// 24-hour, no seconds: the row is "00:00" in the digit font alone.
void TestClock::digitSearchLimit()
{
    QFETCH(int, widthAt100);
    QFETCH(int, size);
    OnSmallMonitor();
    AppConfig->Use24Hour = true;
    AppConfig->ShowSeconds = false;
    m_measurer.Override = [&](const QString &text, int em) -> std::optional<QSize> {
        if (text != QLatin1String("00:00"))
            return std::nullopt;
        // Well inside the limit below 100: 96 * 7 = 672, so the search is sure to reach the size
        // under test.
        if (em < 100)
            return QSize(em * 7, em);
        // Past 100 the row is too wide in any case, which ends the search one step later at the
        // latest.
        return QSize(em == 100 ? widthAt100 : 777, em);
    };
    TfrmClock *clock = Create();
    Show(clock);
    QCOMPARE(clock->lblHours->Font().Size(), size);
    QCOMPARE(clock->lblSep1->Font().Size(), size);
    QCOMPARE(clock->lblMinutes->Font().Size(), size);
    // The small labels get half the digits' size even though neither shows in this mode.
    QCOMPARE(clock->lblSeconds->Font().Size(), size / 2);
    QCOMPARE(clock->lblAmPm->Font().Size(), size / 2);
    QVERIFY(!clock->lblAmPm->Visible());
    QVERIFY(!clock->lblSeconds->Visible());
}

// The row measured: template, seconds at half size, the AM text (never the PM text). With
// half an em a character: "10:00" is 2.5 S, "00" and "AM" at S/2 are S/2 each.
void TestClock::digitSearchMeasuresTheRow_data()
{
    QTest::addColumn<bool>("use24Hour");
    QTest::addColumn<bool>("showSeconds");
    QTest::addColumn<QString>("pm");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("amPmVisible");

    // At 220 the row is 3.5 * 220 = 770 and fits; at 224 it is 784, over 776. The search keeps the
    // size at which it stopped, not the last one that fitted.
    QTest::newRow("12h, seconds, AM/PM: 3.5 S > 776") << false << true << "PM" << 224 << true;
    QTest::newRow("the PM text is not measured") << false << true << "PMPMPMPM" << 224 << true;
    QTest::newRow("12h, no seconds: 3 S > 776") << false << false << "PM" << 260 << true;
    // AM/PM is hidden but its AM text still takes room: at 256 the row is 768, at 260 it is 780,
    // so the size equals that of the row without seconds.
    QTest::newRow("an empty PM text hides AM/PM: 2.5 S + S/2") << false << true << "" << 260 << false;
    QTest::newRow("24h, seconds: 3 S") << true << true << "PM" << 260 << false;
    // Only the template counts: 2.5 * 308 = 770 fits, 2.5 * 312 = 780 does not.
    QTest::newRow("24h, no seconds: 2.5 S > 776") << true << false << "PM" << 312 << false;
}

void TestClock::digitSearchMeasuresTheRow()
{
    QFETCH(bool, use24Hour);
    QFETCH(bool, showSeconds);
    QFETCH(QString, pm);
    QFETCH(int, size);
    QFETCH(bool, amPmVisible);
    OnSmallMonitor();
    AppConfig->Use24Hour = use24Hour;
    AppConfig->ShowSeconds = showSeconds;
    AppConfig->PMString = pm;
    TfrmClock *clock = Create();
    Show(clock);
    QCOMPARE(clock->lblMinutes->Font().Size(), size);
    QCOMPARE(clock->lblAmPm->Visible(), amPmVisible);
    QCOMPARE(clock->lblSeconds->Visible(), showSeconds);
}

void TestClock::messageSearchLimit_data()
{
    QTest::addColumn<int>("heightAt100");
    QTest::addColumn<int>("widthAt100");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("size");

    // Height may reach a quarter of the monitor, 600 / 4 = 150, and the search goes on only while
    // it is not exceeded.
    QTest::newRow("height 150 of 600 still fits") << 150 << 0 << "Hello" << 104;
    QTest::newRow("height 151 of 600 stops") << 151 << 0 << "Hello" << 100;
    // Width may reach nine tenths of the monitor, 800 * 9 / 10 = 720. The height is kept at 10 so
    // that only the width can end the search.
    QTest::newRow("width 720 of 800 still fits") << 10 << 720 << "Hello" << 104;
    QTest::newRow("width 721 of 800 stops") << 10 << 721 << "Hello" << 100;
    // An empty text has no width at any size, so without the height limit nothing would end the
    // search.
    QTest::newRow("an empty message ends on the height") << 151 << 0 << "" << 100;
}

// "9" stands for the height of the message font, the message itself for its width.
void TestClock::messageSearchLimit()
{
    QFETCH(int, heightAt100);
    QFETCH(int, widthAt100);
    QFETCH(QString, message);
    QFETCH(int, size);
    OnSmallMonitor();
    AppConfig->CountdownCaption = message;
    m_measurer.Override = [&](const QString &text, int em) -> std::optional<QSize> {
        const bool nine = text == QLatin1String("9");
        // Texts other than these two, such as the digit row, keep the default sizes, so the digit
        // search runs as usual beside this one.
        if (!nine && text != message)
            return std::nullopt;
        if (em < 100)
            return QSize(nine || message.isEmpty() ? 0 : em, em);
        // Over both limits for a message, and over the height alone for an empty one, so 104 is
        // the last size tried.
        if (em > 100)
            return QSize(message.isEmpty() ? 0 : 800, 600);
        return QSize(nine || message.isEmpty() ? 0 : widthAt100, heightAt100);
    };
    TfrmClock *clock = Create();
    Show(clock);
    QCOMPARE(clock->lblCaption->Font().Size(), size);
    QCOMPARE(clock->lblCaption->Caption(), message);
}

void TestClock::layout_data()
{
    QTest::addColumn<int>("captionHeight");
    QTest::addColumn<int>("captionTop");

    // Digits at 250 (300 - 101 / 2); the message's label is 3 higher than its text (shadow).
    QTest::newRow("15 pixels above the digits") << 100 << 250 - 103 - 15;
    // 250 - 243 - 15 = -8 would lie above the window, so the fixed top of 4 is used.
    QTest::newRow("above the window: top 4") << 240 << 4;
}

// On 800 × 600, 12-hour with seconds and AM/PM: the search stops at once (40 points), and
// the row is 200 + 77 + 200 + 150 + 150 = 777 wide.
void TestClock::layout()
{
    QFETCH(int, captionHeight);
    QFETCH(int, captionTop);
    OnSmallMonitor();
    AppConfig->CountdownCaption = QStringLiteral("Hi");
    m_measurer.Override = [&](const QString &text, int em) -> std::optional<QSize> {
        // Far over the limit at the first size, which holds the digits at 40 points and the small
        // labels at 20, the two sizes the overrides below answer for.
        if (text == QLatin1String("10:00"))
            return QSize(5000, em);
        // Over the height limit at once, so the message search stops at its first size too.
        if (text == QLatin1String("9"))
            return QSize(0, 1000);
        if (text == QLatin1String("Hi"))
            return QSize(301, captionHeight);
        if (em == 40 && (text == QLatin1String("10") || text == QLatin1String("00")))
            return QSize(200, 101);
        if (em == 40 && text == QLatin1String(":"))
            return QSize(77, 101);
        if (em == 20 && (text == QLatin1String("00") || text == QLatin1String("AM")))
            return QSize(150, 57);
        return std::nullopt;
    };
    TfrmClock *clock = Create();
    Show(clock);
    // The row's width is halved first, 777 / 2 = 388, and taken from the centre; halving the space
    // left over would give 11. The other labels follow from here by adding widths: 12 + 200, + 77,
    // + 200, + 150.
    QCOMPARE(clock->lblHours->pos(), QPoint(12, 250)); // 400 - 388, not (800 - 777) / 2
    QCOMPARE(clock->lblSep1->pos(), QPoint(212, 250));
    QCOMPARE(clock->lblMinutes->pos(), QPoint(289, 250));
    // The seconds sit a fifth of their own height below the top of the digits, rounded down.
    QCOMPARE(clock->lblSeconds->pos(), QPoint(489, 250 + 11)); // 57 / 5
    // MulDiv rounds to the nearest: 57 * 4 / 5 = 45.6 gives 46, where plain integer division would
    // give 45.
    QCOMPARE(clock->lblAmPm->pos(), QPoint(639, 250 + 46));    // MulDiv(57, 4, 5)
    // 152 is half of 304, the text's 301 and 3 more for the shadow.
    QCOMPARE(clock->lblCaption->pos(), QPoint(400 - 152, captionTop));
    // The hour and minute boxes keep the template widths; the tick's texts sit in them.
    QCOMPARE(clock->lblHours->Caption(), QStringLiteral("9"));
    // A single "9" leaves the box as wide as the template's "10", so the row does not shift when
    // the hour changes between one digit and two.
    QCOMPARE(clock->lblHours->size(), QSize(200, 101));
    QVERIFY(!clock->lblHours->AutoSize());
    QVERIFY(!clock->lblMinutes->AutoSize());
    QVERIFY(clock->lblSeconds->AutoSize());
}

void TestClock::keys_data()
{
    QTest::addColumn<QString>("quit");
    QTest::addColumn<QString>("minimize");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("outcome"); // closed, minimized, restarted, nothing

    const int alt = Qt::AltModifier;
    QTest::newRow("Alt+Q quits") << "Alt+Q" << "Alt+M" << int(Qt::Key_Q) << alt << "closed";
    QTest::newRow("Alt+M minimizes") << "Alt+Q" << "Alt+M" << int(Qt::Key_M) << alt << "minimized";
    QTest::newRow("Alt+R restarts") << "Alt+Q" << "Alt+M" << int(Qt::Key_R) << alt << "restarted";
    QTest::newRow("Alt+P does nothing") << "Alt+Q" << "Alt+M" << int(Qt::Key_P) << alt << "nothing";
    QTest::newRow("Esc closes") << "Alt+Q" << "Alt+M" << int(Qt::Key_Escape) << 0 << "closed";
    QTest::newRow("quit Alt+R: Alt+R restarts") << "Alt+R" << "Alt+M" << int(Qt::Key_R) << alt << "restarted";
    QTest::newRow("quit Alt+R: no quit key left") << "Alt+R" << "Alt+M" << int(Qt::Key_Q) << alt << "nothing";
    QTest::newRow("quit Alt+R: Esc still closes") << "Alt+R" << "Alt+M" << int(Qt::Key_Escape) << 0 << "closed";
    QTest::newRow("quit Alt+P is swallowed") << "Alt+P" << "Alt+M" << int(Qt::Key_P) << alt << "nothing";
    QTest::newRow("quit and minimize the same: closes") << "Alt+X" << "Alt+X" << int(Qt::Key_X) << alt << "closed";
    QTest::newRow("alt+q is Alt+Q") << "alt+q" << "Alt+M" << int(Qt::Key_Q) << alt << "closed";
    QTest::newRow("an unknown quit text: no quit key") << "Bogus" << "Alt+M" << int(Qt::Key_Q) << alt << "nothing";
    QTest::newRow("Ctrl+F5 as minimize key") << "Alt+Q" << "Ctrl+F5" << int(Qt::Key_F5) << int(Qt::ControlModifier)
                                            << "minimized";
    QTest::newRow("F13 as quit key") << "F13" << "Alt+M" << int(Qt::Key_F13) << 0 << "closed";
    QTest::newRow("Shift+F24 as minimize key") << "Alt+Q" << "Shift+F24" << int(Qt::Key_F24)
                                              << int(Qt::ShiftModifier) << "minimized";
    QTest::newRow("a plain letter does nothing") << "Alt+Q" << "Alt+M" << int(Qt::Key_Q) << 0 << "nothing";
}

void TestClock::keys()
{
    QFETCH(QString, quit);
    QFETCH(QString, minimize);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, outcome);

    // Set before creation, so the clock starts out with these keys.
    AppConfig->QuitShortcut = quit;
    AppConfig->MinimizeShortcut = minimize;
    TfrmClock *clock = Create();
    Show(clock);
    // A restart sets the message again: a changed message shows that one ran.
    AppConfig->CountdownCaption = QStringLiteral("restarted");
    QTest::keyClick(clock, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const bool restarted = clock->lblCaption->Caption() == QLatin1String("restarted");
    // Closed is looked at first, then minimized, so a key that did either is not reported as a
    // restart.
    const QString actual = !clock->isVisible()                   ? QStringLiteral("closed")
                           : clock->WindowState() == wsMinimized ? QStringLiteral("minimized")
                           : restarted                           ? QStringLiteral("restarted")
                                                                 : QStringLiteral("nothing");
    QCOMPARE(actual, outcome);
    QVERIFY(m_boxes.isEmpty());
}

// A double click anywhere on the clock closes it: the background, every clock label, the
// window itself. Through the modal showing, the result is mrCancel.
void TestClock::doubleClicksClose()
{
    using Target = std::pair<std::function<QWidget *(TfrmClock *)>, std::optional<QPoint>>;
    // The background gets a corner point, as its centre may lie under a label; the labels are
    // clicked at their own centre.
    const QList<Target> targets{
        {[](TfrmClock *c) { return c->WallPaper1; }, QPoint(5, 5)},
        {[](TfrmClock *c) { return c->lblHours; }, std::nullopt},
        {[](TfrmClock *c) { return c->lblSep1; }, std::nullopt},
        {[](TfrmClock *c) { return c->lblMinutes; }, std::nullopt},
        {[](TfrmClock *c) { return c->lblSeconds; }, std::nullopt},
        {[](TfrmClock *c) { return c->lblAmPm; }, std::nullopt},
        {[](TfrmClock *c) { return c->lblCaption; }, std::nullopt},
    };
    for (int i = 0; i < targets.size(); ++i) {
        TfrmClock *clock = Create();
        bool reachable = false;
        // Runs while the window is shown, in place of the modal loop. Returning no result lets
        // ShowModal() finish by itself, so the mrCancel below comes from the double click and not
        // from the handler.
        TForm::SetModalHandlerForTesting([&](TForm &) -> std::optional<int> {
            QWidget *target = targets[i].first(clock);
            // The order matters: a click through the native window needs one that is visible and
            // exposed. A covered label makes Click() return false, which is reported as
            // unreachable.
            reachable = target->isVisible() && QTest::qWaitForWindowExposed(clock)
                        && Click(target, Clicks::Double, targets[i].second);
            return std::nullopt; // closed already: no loop runs
        });
        const int result = clock->ShowModal();
        TForm::SetModalHandlerForTesting({});
        // The index goes into the message because these cases are no data rows and would look
        // alike in the report.
        QVERIFY2(reachable, qPrintable(QString::number(i)));
        QVERIFY2(result == mrCancel, qPrintable(QString::number(i)));
        QVERIFY(!clock->isVisible());
    }
    // None of these double clicks may open the link as well.
    QVERIFY(m_shell.isEmpty());
    // The window's own double click (it lies under the background everywhere).
    TfrmClock *clock = Create();
    Show(clock);
    // Sent straight to the form, because a click through the window system would land on the
    // background that covers it.
    QTest::mouseDClick(clock, Qt::LeftButton);
    QVERIFY(!clock->isVisible());
}

// One click, and a double click, on the link line each open the address once; the clock
// stays open.
void TestClock::linkLine()
{
    TfrmClock *clock = Create();
    Show(clock);
    QVERIFY(QTest::qWaitForWindowExposed(clock));
    // The result is not checked here: a link line that was covered would show as a missing entry
    // in m_shell.
    Click(clock->RzLabel1, Clicks::Single);
    QCOMPARE(m_shell.size(), 1);
    QCOMPARE(m_shell[0].Verb, QStringLiteral("open"));
    QCOMPARE(m_shell[0].File, QStringLiteral(QUORVANE_WEB_ADDRESS));
    QCOMPARE(m_shell[0].Parameters, QString());
    QCOMPARE(m_shell[0].ShowCommand, SW_SHOWNORMAL);
    m_shell.clear();
    Click(clock->RzLabel1, Clicks::Double);
    // A double click holds two presses, yet the address is to be opened once, not twice.
    QCOMPARE(m_shell.size(), 1);
    QVERIFY(clock->isVisible());
    QCOMPARE(clock->RzLabel1->cursor().shape(), Qt::PointingHandCursor);
}

// Each run saves the state at its show and puts it back at its close.
void TestClock::screenSaverAcrossTwoRuns()
{
    AppConfig->DisableScreenSaver = true;
    // The second run starts with the saver off. If the clock kept the state saved in the first
    // run, it would put back 600 and fail here.
    const QList<std::pair<ScreenSaverTimeouts, BOOL>> runs{{{600, 600, 1, 1}, TRUE}, {{0, 600, 1, 1}, FALSE}};
    for (const auto &[before, active] : runs) {
        m_saver.timeouts = before;
        TfrmClock *clock = Create();
        std::optional<int> timeoutWhileShown;
        TForm::SetModalHandlerForTesting([&](TForm &) -> std::optional<int> {
            // Read while the window is up, the only time the changed value can be seen, since
            // closing puts the old one back.
            timeoutWhileShown = m_saver.timeouts.Timeout;
            return mrCancel;
        });
        QCOMPARE(clock->ShowModal(), mrCancel);
        TForm::SetModalHandlerForTesting({});
        QCOMPARE(SavedScreenSaverActive, active);
        // Compared as an optional, so a handler that never ran fails the check instead of passing
        // as 0.
        QCOMPARE(timeoutWhileShown, std::optional<int>(0));
        QCOMPARE(m_saver.timeouts, before);
    }
}

void TestClock::screenSaverSettingOff()
{
    TfrmClock *clock = Create();
    TForm::SetModalHandlerForTesting([](TForm &) -> std::optional<int> { return mrCancel; });
    clock->ShowModal();
    TForm::SetModalHandlerForTesting({});
    // With the setting off, the settings are neither read at the show nor written at the close.
    QCOMPARE(m_saver.calls, 0);
}

void TestClock::secondMonitor()
{
    AppConfig->MonitorNumber = 1;
    TfrmClock *clock = Create();
    // The place is right before the show, and the same check after it makes sure that maximizing
    // does not move the window to the first screen.
    QCOMPARE(clock->geometry(), QRect(1920, 0, 1920, 1080));
    Show(clock);
    QCOMPARE(clock->geometry(), QRect(1920, 0, 1920, 1080));
    QCOMPARE(clock->screen()->geometry(), QRect(1920, 0, 1920, 1080));
    QVERIFY(m_boxes.isEmpty());
}

// A monitor that is gone: one error box at creation, then a working clock on monitor 0.
void TestClock::missingMonitor()
{
    AppConfig->MonitorNumber = 5;
    // Differs from the default set in init(), so the key press at the end proves that creation
    // went on to the shortcuts after the error.
    AppConfig->QuitShortcut = QStringLiteral("Ctrl+Q");
    TfrmClock *clock = Create();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].Kind, MessageBoxKind::Error);
    QCOMPARE(m_boxes[0].Text, QStringLiteral("List index out of bounds (5)"));
    QCOMPARE(clock->MonitorIndex(), 0);
    QCOMPARE(clock->geometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(clock->Caption(), QStringLiteral("9:5:3"));
    m_now = At(9, 5, 4);
    Show(clock);
    // The show restarts the clock but reports nothing more, as it now runs on monitor 0.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(clock->Timer1->isActive());
    QCOMPARE(clock->Caption(), QStringLiteral("9:5:4"));
    // 40 is the size the search begins with, so a larger one shows that the fitting ran on the
    // monitor taken instead.
    QVERIFY(clock->lblHours->Font().Size() > 40);
    QVERIFY(clock->lblHours->x() > 0);
    QTest::keyClick(clock, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!clock->isVisible());
}

// The message shows without blanks at its ends; a restart reads it again, fits again and
// ticks at once.
void TestClock::restartSetsTheMessage()
{
    AppConfig->CountdownCaption = QStringLiteral(" \tGood morning  ");
    TfrmClock *clock = Create();
    // The label's own text, not the setting: creation ticks but leaves the message to the restart.
    QCOMPARE(clock->lblCaption->Caption(), QStringLiteral("The time is now")); // not before the show
    Show(clock);
    QCOMPARE(clock->lblCaption->Caption(), QStringLiteral("Good morning"));
    AppConfig->CountdownCaption = QString();
    m_now = At(9, 5, 9, 100);
    clock->actRestart->Execute();
    // An emptied setting clears the label; the old message must not stay.
    QCOMPARE(clock->lblCaption->Caption(), QString());
    QCOMPARE(clock->Caption(), QStringLiteral("9:5:9"));
    // 100 ms into the second leaves 900, so the restart has timed the timer anew.
    QCOMPARE(clock->Timer1->interval(), 900 + kTickLagMilliseconds);
    QVERIFY(clock->Timer1->isActive());
}

// The clock's monitor goes while it shows: a restart reports it once and goes on, fitted to
// monitor 0 and ticking, instead of leaving the timer stopped.
void TestClock::restartAfterTheMonitorHasGone()
{
    AppConfig->MonitorNumber = 1;
    TfrmClock *clock = Create();
    Show(clock);
    QVERIFY(m_boxes.isEmpty());
    // Leaves a single monitor, so the clock's number 1 no longer exists when the restart asks for
    // it.
    OnSmallMonitor();
    QTest::keyClick(clock, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].Text, QStringLiteral("List index out of bounds (1)"));
    // The clock has moved over to monitor 0 for good, which is why the next restart finds its
    // monitor and adds no box.
    QCOMPARE(clock->MonitorIndex(), 0);
    QVERIFY(clock->Timer1->isActive());
    const int smallSize = clock->lblHours->Font().Size();
    // Only the size of monitor 0 changes, so larger digits after the next restart show that it
    // measures against that monitor.
    SetMonitorsForTesting({QRect(0, 0, 1920, 1080)});
    QTest::keyClick(clock, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(clock->lblHours->Font().Size() > smallSize); // fitted to the monitor it runs on
}

QTEST_MAIN(TestClock)
#include "tst_clock.moc"
