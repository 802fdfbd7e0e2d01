// SPDX-License-Identifier: MIT
#include "clock/Form_Clock.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/labels.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/sysutils.h"
#include "platform/wallpaper.h"
#include "platform/windows.h"
#include "settings/vaksys.h"
#include "setup/Form_Main.h"
#include "setup/Form_about.h"
#include "setup/controls.h"
#include "setup/uVistaFuncs.h"
#include "tests/common/event_counter.h"
#include "tests/common/files.h"
#include "tests/common/message_boxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Compared verbatim with the recorded error box, so any change to the program's wording has to be
// repeated here.
const QString kConflictText =
    QStringLiteral("There are conflicting shortcuts! Please adjust the shortcuts before continue.");

/// What a modal showing looked like when the test answered it.
struct ModalShowing {
    // Becomes null once the form is deleted, which lets a test check after the showing that the
    // form was freed.
    QPointer<TForm> form;
    // Kept as text because the form may be gone by the time the test looks at this record.
    QString className;
    // Sampled during the showing: the owner window can be hidden at that moment and visible again
    // when the test resumes.
    bool setupVisible = false;
    // A bare address for comparison with the test's own window; it does not keep the owner alive.
    QWidget *owner = nullptr;
};

// Skip message for the two layout tests, whose measurements mean nothing if another font draws the
// text.
constexpr const char *kNoSegoeStandIn =
    "\"Segoe UI\" is not drawn by Liberation Sans: run through ctest, which sets FONTCONFIG_FILE, with "
    "fonts-liberation installed";

/// "Segoe UI" installed, as far as the program asks, and drawn by its metric stand-in, as the
/// test's fontconfig file aliases it; false where that alias is not in force.
bool InstallSegoeStandIn()
{
    // This list only steers what the program believes is installed. Qt's own font matching does
    // not read it, so the next line asks QFontInfo which family is really used for drawing.
    SetFontFamiliesForTesting({QStringLiteral("Arial"), QStringLiteral("Segoe UI")});
    return QFontInfo(QFont(QStringLiteral("Segoe UI"))).family() == QLatin1String("Liberation Sans");
}

/// The size in points that a pixel-sized font has at the screen's pixels per inch.
int PointsOf(const QFont &font)
{
    // A negative height counts the character height in pixels. At 96 pixels per inch, 13 pixels
    // give 13 * 72 / 96 = 9.75, read as 10 points, and 11 pixels give 8.25, read as 8. The font
    // must be sized in pixels, since pixelSize() is -1 for one sized in points.
    TFont measured;
    measured.SetHeight(-font.pixelSize());
    return measured.Size();
}

} // namespace

// Drives the real setup window with the outside world replaced by hooks: program path, system
// version, font list, monitors, message boxes, modal showings and shell calls. A typical test
// starts the store, changes AppConfig, creates the window from it, works the controls and then
// compares AppConfig, the settings file or the recorded boxes and showings.
class tst_SetupWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and around every data row, so
    // no row sees the settings or records of the one before.
    void init();
    void cleanup();

    void defaultsWithoutSettingsFile();
    void scheduleAndMonitorLists();
    void threeMonitorsGiveThreeItems();
    void conflictMarks_data();
    void conflictMarks();
    void startRefusedOnConflict_data();
    void startRefusedOnConflict();
    void saveWritesCollidingShortcuts();
    void startRunsClockOverHiddenWindow();
    void roundTrip_data();
    void roundTrip();
    void periodAboveLimitTakesLimitSilently_data();
    void periodAboveLimitTakesLimitSilently();
    void periodLimitCheckWhileEditing();
    void periodEditTakesDigitsOnly();
    void missingMonitorKeepsNumber();
    void twentyFourHourHidesAmPm();
    void typingLimitOnAmText();
    void numberFontKeepsItsStyle();
    void coloursPassThrough();
    void enterStartsAndEscCloses();
    void directStart();
    void normalStartShowsWindow();
    void dialogFontRule_data();
    void dialogFontRule();
    void setupWindowTakesDialogFont();
    void labelsHoldTheirTextAndControlsKeepApart_data();
    void labelsHoldTheirTextAndControlsKeepApart();
    void buttonsHoldTheirCaptionsWithMargins_data();
    void buttonsHoldTheirCaptionsWithMargins();
    void aboutBox();
    void websiteMenuOpensAddress();

private:
    /// Rows for the window's own font and for the dialog font rule ("Segoe UI" installed).
    static void fontRows();
    // Both layout tests use this window because it shows the two conflict marks as well, which are
    // hidden with the default shortcuts.
    std::unique_ptr<TfrmConfig> createShownWindowWithConflictMarks();
    /// Writes the default settings file beside the test's program; empty text: no file.
    void writeSettings(const QByteArray &ini);
    // Separate from createWindow() so that a test can change AppConfig in between; the window
    // reads its content from there while it is being created.
    void startStore();
    std::unique_ptr<TfrmConfig> createWindow();
    QStringList errorTexts() const;

    // Holds the pretended program path and with it the default settings file; resetting the
    // pointer deletes the directory and its content.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Every recorded message box in the order of appearance; tests that expect silence check that
    // it is empty.
    std::vector<MessageBoxRequest> m_boxes;
    // One entry for each modal form that the handler set in init() has answered.
    std::vector<ModalShowing> m_modals;
};

void tst_SetupWindow::init()
{
    // A new, empty directory for each run: there is no settings file unless the test calls
    // writeSettings() first.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    SetProgramFilePathForTesting(m_folder->filePath(QStringLiteral("quorvane")));
    // Version 10 alone would allow the dialog font rule, but the family list below lacks "Segoe
    // UI", so windows keep their designed font unless a test changes the list.
    SetVersionForTesting(10);
    SetFontFamiliesForTesting({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    m_boxes.clear();
    m_modals.clear();
    RecordMessageBoxes(m_boxes);
    // Answers every modal form at once with mrCancel, so that a test never waits for a user. The
    // facts are copied here because the form may be deleted as soon as the showing ends.
    TForm::SetModalHandlerForTesting([this](TForm &form) -> std::optional<int> {
        QWidget *owner = form.parentWidget();
        m_modals.push_back(
            {&form, QString::fromLatin1(form.metaObject()->className()), owner && owner->isVisible(), owner});
        return mrCancel;
    });
}

void tst_SetupWindow::cleanup()
{
    // The application is reset first, while the settings store and the test hooks are still in
    // place.
    Application->ResetForTesting();
    // Some tests, such as dialogFontRule(), never start the store, so there may be nothing to
    // finalize.
    if (AppConfig)
        FinalizeSettingsStore();
    // The handlers capture this object or, in aboutBox() and websiteMenuOpensAddress(), locals of
    // a test function that has already returned. Removing them here keeps later calls from
    // reaching dead variables.
    TForm::SetModalHandlerForTesting({});
    SetMessageBoxHandlerForTesting({});
    SetShellExecuteForTesting({});
    SetMonitorsForTesting({});
    SetFontFamiliesForTesting({});
    SetVersionForTesting(0);
    SetProgramFilePathForTesting({});
    // Removes the directory together with any settings file the test wrote or saved.
    m_folder.reset();
}

void tst_SetupWindow::writeSettings(const QByteArray &ini)
{
    // Has to run before the store starts, or the content comes too late to be read. QVERIFY leaves
    // only this helper on failure; the calling test is marked as failed but runs on.
    QFile file(DefaultSettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ini);
}

void tst_SetupWindow::startStore()
{
    InitializeSettingsStore();
}

std::unique_ptr<TfrmConfig> tst_SetupWindow::createWindow()
{
    // A store that the test has already started is kept, with the changes made to AppConfig;
    // otherwise the defaults or the written file apply.
    if (!AppConfig)
        startStore();
    // The caller owns the window. As a local of the test function it is destroyed before cleanup()
    // finalizes the store.
    std::unique_ptr<TfrmConfig> window(TForm::Create<TfrmConfig>());
    return window;
}

QStringList tst_SetupWindow::errorTexts() const
{
    // Plain boxes, such as the confirmation after saving, are left out, so an empty list means
    // that no error was reported.
    return TextsOfKind(m_boxes, MessageBoxKind::Error);
}

// ---- The window as it opens ------------------------------------------------------------------

void tst_SetupWindow::defaultsWithoutSettingsFile()
{
    const auto window = createWindow();
    QCOMPARE(window->Caption(), QStringLiteral("Quorvane"));
    QCOMPARE(window->lblQuitShortcut->text(), QStringLiteral("Your quit shortcut key is: Alt+Q"));
    QCOMPARE(window->lblMinimizeShortcut->text(), QStringLiteral("Your minimize shortcut key is: Alt+M"));
    // The window is not shown yet, and isVisible() would be false for every child. isHidden()
    // tells whether the control itself was hidden.
    QVERIFY(window->lblQuitConflict->isHidden());
    QVERIFY(window->lblMinimizeConflict->isHidden());
    // The hidden edits stay hidden; the colour preview and its buttons show.
    QVERIFY(window->edtChangeColorPrd->isHidden());
    QVERIFY(window->edtSplashScreenFile->isHidden());
    QVERIFY(!window->Panel1->isHidden());
    QVERIFY(!window->Panel2->isHidden());
    QVERIFY(m_boxes.empty());
    // The client area below the menu bar keeps its designed size; the window cannot be resized.
    QCOMPARE(window->ClientArea->size(), QSize(723, 466));
    window->show();
    // Equal minimum and maximum sizes are what make the window fixed.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    // The menu bar takes its height on top of the 466 pixels of the client area instead of cutting
    // into them.
    QCOMPARE(window->ClientArea->y(), window->MainMenu1->height());
    QCOMPARE(window->focusWidget(), window->btnDoIt);
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    // The application's window lost its taskbar entry, and with it every window it owns.
    QVERIFY(GetWindowLongA(Application->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    QCOMPARE(window->RzURLLabel1->URL(), QStringLiteral(QUORVANE_WEB_ADDRESS));
    QVERIFY(window->RzURLLabel1->Caption().endsWith(QStringLiteral(QUORVANE_WEB_HOST)));
}

void tst_SetupWindow::scheduleAndMonitorLists()
{
    const auto window = createWindow();
    // Indexes run from 0 to 12, with 0 for no change. The value 13 in roundTrip_data() is
    // therefore the first one past the end.
    QCOMPARE(window->cbRandom->count(), 13);
    QCOMPARE(window->cbRandom->itemText(0), QStringLiteral("Never - do not change the background"));
    QCOMPARE(window->cbRandom->itemText(5), QStringLiteral("Every 15 minutes (1:15, 1:30, 1:45, ...)"));
    QCOMPARE(window->cbRandom->itemText(12), QStringLiteral("Every 12 hours (12:00, 24:00, 12:00, ...)"));
    // Two monitors from the offscreen platform's configuration.
    QCOMPARE(window->cbMonitor->count(), 2);
    // The texts count from 1 while the index, which is also what MonitorNumber stores, counts from
    // 0: a stored 1 selects "Monitor 2".
    QCOMPARE(window->cbMonitor->itemText(0), QStringLiteral("Monitor 1"));
    QCOMPARE(window->cbMonitor->itemText(1), QStringLiteral("Monitor 2"));
}

void tst_SetupWindow::threeMonitorsGiveThreeItems()
{
    // Each entry is left, top, width and height. The third monitor lies to the left of the first,
    // hence its negative left edge, and still comes last in the list. The monitors must be set
    // before the window is created, because that is when the list is filled.
    SetMonitorsForTesting({{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}, {-1024, 0, 1024, 768}});
    const auto window = createWindow();
    QCOMPARE(window->cbMonitor->count(), 3);
    QCOMPARE(window->cbMonitor->itemText(2), QStringLiteral("Monitor 3"));
}

// ---- Shortcuts -------------------------------------------------------------------------------

void tst_SetupWindow::conflictMarks_data()
{
    // Four shortcuts go in and the expected state of two marks comes out; only the quit and
    // minimize shortcuts have a mark. Each is marked when it equals any of the other three.
    QTest::addColumn<QString>("quit");
    QTest::addColumn<QString>("pause");
    QTest::addColumn<QString>("minimize");
    QTest::addColumn<QString>("restart");
    QTest::addColumn<bool>("quitMark");
    QTest::addColumn<bool>("minimizeMark");

    QTest::newRow("all distinct") << "Alt+Q" << "Alt+P" << "Alt+M" << "Alt+R" << false << false;
    QTest::newRow("quit equals minimize") << "Alt+Q" << "Alt+P" << "Alt+Q" << "Alt+R" << true << true;
    QTest::newRow("quit equals pause") << "Alt+P" << "Alt+P" << "Alt+M" << "Alt+R" << true << false;
    QTest::newRow("minimize equals restart") << "Alt+Q" << "Alt+P" << "Alt+R" << "Alt+R" << false << true;
    // Two empty shortcuts are equal to each other, but neither belongs to a marked label, so
    // nothing shows.
    QTest::newRow("pause equals restart only") << "Alt+Q" << "" << "Alt+M" << "" << false << false;
    // The comparison is case-sensitive: "alt+q" and "Alt+Q" count as different shortcuts.
    QTest::newRow("case differs") << "Alt+Q" << "Alt+P" << "alt+q" << "Alt+R" << false << false;
}

void tst_SetupWindow::conflictMarks()
{
    QFETCH(QString, quit);
    QFETCH(QString, pause);
    QFETCH(QString, minimize);
    QFETCH(QString, restart);
    QFETCH(bool, quitMark);
    QFETCH(bool, minimizeMark);

    // The shortcuts are set between starting the store and creating the window, since the labels
    // and marks are worked out during creation.
    startStore();
    AppConfig->QuitShortcut = quit;
    AppConfig->PauseShortcut = pause;
    AppConfig->MinimizeShortcut = minimize;
    AppConfig->RestartShortcut = restart;
    const auto window = createWindow();
    // isVisible() below needs a shown window; on a hidden one every mark would read as invisible.
    window->show();

    QCOMPARE(window->lblQuitShortcut->text(), QStringLiteral("Your quit shortcut key is: ") + quit);
    QCOMPARE(window->lblMinimizeShortcut->text(), QStringLiteral("Your minimize shortcut key is: ") + minimize);
    QCOMPARE(window->lblQuitConflict->isVisible(), quitMark);
    QCOMPARE(window->lblMinimizeConflict->isVisible(), minimizeMark);

    // Each label is as wide as its text; a mark stands 6 pixels right of it, 2 below its top.
    const std::pair<QLabel *, QLabel *> rows[] = {{window->lblQuitShortcut, window->lblQuitConflict},
                                                  {window->lblMinimizeShortcut, window->lblMinimizeConflict}};
    for (const auto &[label, mark] : rows) {
        // The label must have been resized to its text, because the mark's position is derived
        // from that width and shortcuts differ in length.
        QCOMPARE(label->width(), label->sizeHint().width());
        QCOMPARE(label->x(), 12);
        QCOMPARE(mark->y(), label->y() + 2);
        if (mark->isVisible())
            QCOMPARE(mark->x(), label->x() + label->width() + 6);
    }
    // With these positions the marks stand at 39 and 61, 2 pixels lower than their labels.
    QCOMPARE(window->lblQuitShortcut->y(), 37);
    QCOMPARE(window->lblMinimizeShortcut->y(), 59);
}

void tst_SetupWindow::startRefusedOnConflict_data()
{
    QTest::addColumn<QString>("minimize");
    QTest::addColumn<QString>("pause");
    QTest::addColumn<bool>("refused");

    // Quit and restart keep their defaults, Alt+Q and Alt+R, so each row collides with one of
    // those or with nothing.
    QTest::newRow("quit equals minimize") << "Alt+Q" << "Alt+P" << true;
    // The start check covers all four shortcuts, so this pair blocks the clock although the window
    // shows no mark for it.
    QTest::newRow("pause equals restart, no mark") << "Alt+M" << "Alt+R" << true;
    QTest::newRow("alt+q is not Alt+Q") << "alt+q" << "Alt+P" << false;
}

void tst_SetupWindow::startRefusedOnConflict()
{
    QFETCH(QString, minimize);
    QFETCH(QString, pause);
    QFETCH(bool, refused);

    startStore();
    AppConfig->MinimizeShortcut = minimize;
    AppConfig->PauseShortcut = pause;
    const auto window = createWindow();
    window->show();
    // A text that differs from the stored one shows afterwards whether the click copied the
    // controls into the settings.
    window->edtCountdownCaption->setText(QStringLiteral("edited"));

    window->btnDoIt->click();

    if (refused) {
        QCOMPARE(errorTexts(), QStringList{kConflictText});
        QCOMPARE(m_boxes.front().Caption, Application->Title());
        // The refusal comes before the clock form is shown, not after it.
        QVERIFY(m_modals.empty());
        // Nothing was copied into the settings, and the window stays open.
        QCOMPARE(AppConfig->CountdownCaption.text(), QStringLiteral("The time is now"));
        QVERIFY(window->isVisible());
    } else {
        QVERIFY(errorTexts().isEmpty());
        // The one showing is the clock; the modal handler cancels it, so click() returns at once.
        QCOMPARE(m_modals.size(), std::size_t(1));
        QCOMPARE(AppConfig->CountdownCaption.text(), QStringLiteral("edited"));
    }
}

void tst_SetupWindow::saveWritesCollidingShortcuts()
{
    // A collision blocks starting but not saving: the same pair that startRefusedOnConflict() sees
    // refused is written to the file here.
    writeSettings("[COMBO]\r\nQuit=Alt+Q\r\nMinimize=Alt+Q\r\n");
    const auto window = createWindow();
    // The window is never shown in this test, so isVisibleTo() asks whether the mark would appear
    // if it were.
    QVERIFY(window->lblQuitConflict->isVisibleTo(window.get()));
    window->edtCountdownCaption->setText(QStringLiteral("Saved message"));

    window->btnOK->click();

    QVERIFY(errorTexts().isEmpty());
    QCOMPARE(m_boxes.size(), std::size_t(1));
    QCOMPARE(m_boxes.front().Kind, MessageBoxKind::Plain);
    QCOMPARE(m_boxes.front().Text, QStringLiteral("The configuration was saved."));
    QFile file(DefaultSettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Searching the raw bytes keeps the check independent of the order of sections and keys in the
    // file.
    QVERIFY(saved.contains("Minimize=Alt+Q"));
    QVERIFY(saved.contains("Countdown=Saved message"));
}

void tst_SetupWindow::startRunsClockOverHiddenWindow()
{
    const auto window = createWindow();
    window->show();
    // Blanks at both ends must reach the settings untrimmed.
    window->edtCountdownCaption->setText(QStringLiteral("  with blanks  "));

    // Returns only after the clock has been answered by the handler and closed, so the record is
    // complete on the next line.
    window->btnDoIt->click();

    QCOMPARE(m_modals.size(), std::size_t(1));
    const ModalShowing &clock = m_modals.front();
    QCOMPARE(clock.className, QStringLiteral("TfrmClock"));
    QCOMPARE(clock.owner, window.get());
    // The setup window was hidden while the clock ran and, as checked below, comes back when it
    // ends.
    QVERIFY(!clock.setupVisible);
    QVERIFY(clock.form.isNull()); // freed once it closed
    QVERIFY(window->isVisible());
    QCOMPARE(AppConfig->CountdownCaption.text(), QStringLiteral("  with blanks  "));
    // Starting the clock writes no file.
    QVERIFY(!QFile::exists(DefaultSettingsPath()));
}

// ---- Settings and controls -------------------------------------------------------------------

void tst_SetupWindow::roundTrip_data()
{
    // The schedule has three columns because it can change on the way: the value set in the store,
    // the index the list shows and the value copied back.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("am");
    QTest::addColumn<QString>("pm");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("schedule");
    QTest::addColumn<int>("shownSchedule");
    QTest::addColumn<int>("storedSchedule");
    QTest::addColumn<int>("period");

    // 48 digits with one blank at each end make 50 characters.
    const QString fifty = QStringLiteral(" 123456789012345678901234567890123456789012345678 ");
    QTest::newRow("defaults") << "The time is now" << "am" << "pm" << "" << 0 << 0 << 0 << 5;
    QTest::newRow("six-character AM text") << "x" << "a.m.xx" << "pm" << "" << 1 << 1 << 1 << 5;
    QTest::newRow("empty AM and PM") << "x" << "" << "" << "" << 12 << 12 << 12 << 5;
    QTest::newRow("fifty characters with blanks") << fifty << "am" << "pm" << "" << 3 << 3 << 3 << 5;
    QTest::newRow("missing picture") << "x" << "am" << "pm" << "/no/such/picture.jpg" << 0 << 0 << 0 << 5;
    // 13 is past the last index, so the list shows no selection, which is index -1, and -1 is what
    // goes back into the settings. The original number is lost, unlike the monitor number in
    // missingMonitorKeepsNumber().
    QTest::newRow("schedule 13") << "x" << "am" << "pm" << "" << 13 << -1 << -1 << 5;
    QTest::newRow("schedule -1") << "x" << "am" << "pm" << "" << -1 << -1 << -1 << 5;
    QTest::newRow("period 0") << "x" << "am" << "pm" << "" << 0 << 0 << 0 << 0;
    QTest::newRow("period 30") << "x" << "am" << "pm" << "" << 0 << 0 << 0 << 30;
}

void tst_SetupWindow::roundTrip()
{
    QFETCH(QString, caption);
    QFETCH(QString, am);
    QFETCH(QString, pm);
    QFETCH(QString, picture);
    QFETCH(int, schedule);
    QFETCH(int, shownSchedule);
    QFETCH(int, storedSchedule);
    QFETCH(int, period);

    startStore();
    AppConfig->CountdownCaption = caption;
    AppConfig->AMString = am;
    AppConfig->PMString = pm;
    // An empty column leaves the store's own picture setting alone; the next line records
    // whichever value is in force, for comparison later.
    if (!picture.isEmpty())
        AppConfig->BackgroundImage = picture;
    const QString storedPicture = AppConfig->BackgroundImage;
    AppConfig->RandomIndex = schedule;
    // The setting is a single unsigned byte, so rows have to stay within 0 to 255.
    AppConfig->ColorChange = std::uint8_t(period);
    AppConfig->ShowSeconds = false;
    AppConfig->DisableScreenSaver = true;
    const auto window = createWindow();

    QCOMPARE(window->edtCountdownCaption->text(), caption);
    QCOMPARE(window->edAM->text(), am);
    QCOMPARE(window->edPM->text(), pm);
    QCOMPARE(window->edtSplashScreenFile->text(), storedPicture);
    QCOMPARE(window->cbRandom->currentIndex(), shownSchedule);
    QCOMPARE(window->edtChangeColorPrd->text(), QString::number(period));
    QVERIFY(!window->ckbShowSeconds->isChecked());
    QVERIFY(window->cbScreenSaver->isChecked());
    // A path that cannot be loaded leaves the preview empty and brings up no message, yet the path
    // itself is kept and copied back.
    if (!picture.isEmpty())
        QVERIFY(window->WallPaper1->AdvImage()->Empty());

    // Scramble the settings: what comes back must be the controls' content.
    AppConfig->CountdownCaption = QStringLiteral("scrambled");
    AppConfig->AMString = AppConfig->PMString = AppConfig->BackgroundImage = QStringLiteral("scrambled");
    AppConfig->RandomIndex = 7;
    AppConfig->ColorChange = 99;
    AppConfig->ShowSeconds = true;
    AppConfig->DisableScreenSaver = false;
    window->ControlsToConfig();

    QCOMPARE(AppConfig->CountdownCaption.text(), caption);
    QCOMPARE(AppConfig->AMString, am);
    QCOMPARE(AppConfig->PMString, pm);
    QCOMPARE(AppConfig->BackgroundImage, storedPicture);
    QCOMPARE(AppConfig->RandomIndex, storedSchedule);
    QCOMPARE(int(AppConfig->ColorChange), period);
    QVERIFY(!AppConfig->ShowSeconds);
    QVERIFY(AppConfig->DisableScreenSaver);
    QVERIFY(m_boxes.empty());
}

void tst_SetupWindow::periodAboveLimitTakesLimitSilently_data()
{
    QTest::addColumn<int>("stored");
    // 31 is the first value above the limit of 30 and 255 the largest the byte can hold.
    QTest::newRow("31") << 31;
    QTest::newRow("255") << 255;
}

void tst_SetupWindow::periodAboveLimitTakesLimitSilently()
{
    QFETCH(int, stored);
    startStore();
    AppConfig->ColorChange = std::uint8_t(stored);
    // This and the schedule differ from the defaults, so finding them in the controls proves that
    // loading went on after the period was limited.
    AppConfig->AMString = QStringLiteral("AM!");
    AppConfig->RandomIndex = 4;
    const auto window = createWindow();

    // Loading applies the limit without a word; the same excess entered in the edit brings up an
    // error box, as periodLimitCheckWhileEditing() shows.
    QVERIFY(m_boxes.empty());
    QCOMPARE(window->edtChangeColorPrd->text(), QStringLiteral("30"));
    // Every later step still filled its control.
    QCOMPARE(window->edAM->text(), QStringLiteral("AM!"));
    QCOMPARE(window->cbRandom->currentIndex(), 4);
    QCOMPARE(window->lblQuitShortcut->text(), QStringLiteral("Your quit shortcut key is: Alt+Q"));
    // Copying back replaces the stored 31 or 255 by the limited 30.
    window->ControlsToConfig();
    QCOMPARE(int(AppConfig->ColorChange), 30);
}

void tst_SetupWindow::periodLimitCheckWhileEditing()
{
    const auto window = createWindow();
    TEdit *edit = window->edtChangeColorPrd;
    // setText() changes the text without passing through the key filter, so this test reaches the
    // limit check alone.
    edit->setText(QStringLiteral("29"));
    QVERIFY(m_boxes.empty());

    // The excess is reported once and replaced by the limit. The replacement passes the check
    // itself, so no second box follows. It is left selected, so the next key typed replaces it.
    edit->setText(QStringLiteral("45"));
    QCOMPARE(errorTexts(), QStringList{QStringLiteral("Maximum value is 30.")});
    QCOMPARE(edit->text(), QStringLiteral("30"));
    QCOMPARE(edit->selectedText(), QStringLiteral("30"));

    // A text that is no number reads as 0 and passes.
    m_boxes.clear();
    edit->setText(QStringLiteral("x"));
    QVERIFY(m_boxes.empty());
}

void tst_SetupWindow::periodEditTakesDigitsOnly()
{
    const auto window = createWindow();
    TEdit *edit = window->edtChangeColorPrd;
    edit->clear();
    // The letter and the minus sign are dropped one by one; the digit between them stays.
    QTest::keyClicks(edit, QStringLiteral("a1-"));
    QCOMPARE(edit->text(), QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_2);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    // Two characters at most by typing.
    QTest::keyClick(edit, Qt::Key_3);
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("1"));

    // The handler receives the key by reference and swallows it by setting it to 0. Character 8 is
    // the backspace and must pass unchanged, or the user could not delete with it.
    char key = 'x';
    window->edtMinsKeyPress(edit, key);
    QCOMPARE(key, char(0));
    key = 8;
    window->edtMinsKeyPress(edit, key);
    QCOMPARE(key, char(8));
}

void tst_SetupWindow::missingMonitorKeepsNumber()
{
    startStore();
    // With two monitors the valid indexes are 0 and 1, so 5 selects nothing. No selection leaves
    // the stored number alone, so the setting survives a time when that monitor is disconnected.
    AppConfig->MonitorNumber = 5;
    const auto window = createWindow();
    QCOMPARE(window->cbMonitor->currentIndex(), -1);
    window->ControlsToConfig();
    QCOMPARE(AppConfig->MonitorNumber, 5);

    window->cbMonitor->setCurrentIndex(1);
    window->ControlsToConfig();
    QCOMPARE(AppConfig->MonitorNumber, 1);
}

void tst_SetupWindow::twentyFourHourHidesAmPm()
{
    startStore();
    AppConfig->Use24Hour = true;
    AppConfig->AMString = QStringLiteral("vorm");
    const auto window = createWindow();
    QVERIFY(window->cb24hourClock->isChecked());
    QVERIFY(window->Panel2->isHidden());

    // click() switches the box as a user would, and setChecked() below switches it from code; the
    // panel has to follow both.
    window->cb24hourClock->click();
    QVERIFY(!window->Panel2->isHidden());
    // Hiding the panel must not cost the text loaded into it.
    QCOMPARE(window->edAM->text(), QStringLiteral("vorm"));
    window->cb24hourClock->setChecked(true);
    QVERIFY(window->Panel2->isHidden());

    // The AM/PM texts are taken back in 24-hour mode too.
    window->edAM->setText(QStringLiteral("x"));
    window->ControlsToConfig();
    QVERIFY(AppConfig->Use24Hour);
    QCOMPARE(AppConfig->AMString, QStringLiteral("x"));
}

void tst_SetupWindow::typingLimitOnAmText()
{
    startStore();
    // Six characters exceed the typing limit of four. Text from the settings is shown whole all
    // the same, and the limit then only stops it from growing.
    AppConfig->AMString = QStringLiteral("abcdef");
    const auto window = createWindow();
    TEdit *edit = window->edAM;
    QCOMPARE(edit->text(), QStringLiteral("abcdef"));
    // Moves the cursor to the end without selecting, so that the next key would append rather than
    // replace.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_G);
    QCOMPARE(edit->text(), QStringLiteral("abcdef"));
    // Deleting works above the limit too: six characters become five, still more than typing alone
    // could produce.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("abcde"));

    edit->clear();
    // Starting from an empty edit, the fifth key is refused.
    QTest::keyClicks(edit, QStringLiteral("12345"));
    QCOMPARE(edit->text(), QStringLiteral("1234"));
}

void tst_SetupWindow::numberFontKeepsItsStyle()
{
    startStore();
    AppConfig->NumberFont->SetName(QStringLiteral("DejaVu Serif"));
    AppConfig->NumberFont->SetStyle(fsItalic);
    // Style and size are chosen to differ from the sample's fixed bold and 14 points, so a value
    // copied back from the sample by mistake would show.
    AppConfig->NumberFont->SetSize(72);
    const auto window = createWindow();

    const TFont &sample = window->lblNumberFont->Font();
    QCOMPARE(sample.Name(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(sample.Style(), TFontStyles(fsBold));
    QCOMPARE(sample.Size(), 14);
    QCOMPARE(window->lblTextFont->Font().Size(), 14);

    // Only the name travels back to the settings; italic and 72 points stay as stored, since the
    // sample does not display them.
    window->lblNumberFont->Font().SetName(QStringLiteral("Liberation Mono"));
    window->ControlsToConfig();
    QCOMPARE(AppConfig->NumberFont->Name(), QStringLiteral("Liberation Mono"));
    QCOMPARE(AppConfig->NumberFont->Style(), TFontStyles(fsItalic));
    QCOMPARE(AppConfig->NumberFont->Size(), 72);
}

void tst_SetupWindow::coloursPassThrough()
{
    startStore();
    // clBtnFace and clHighlight name system colours. They must come back as the same constants,
    // not resolved to the colour they currently stand for.
    AppConfig->BackgroundColor = clBtnFace;
    AppConfig->SetTextColor(0x123456);
    AppConfig->SetNumberColor(clHighlight);
    const auto window = createWindow();
    QCOMPARE(window->Panel1->Color(), clBtnFace);
    QCOMPARE(window->Label10->Font().Color(), TColor(0x123456));
    QCOMPARE(window->Label11->Font().Color(), clHighlight);

    window->Label10->Font().SetColor(clRed);
    // Overwritten so that the comparison below can only succeed if the value is taken from the
    // panel again.
    AppConfig->BackgroundColor = 0;
    window->ControlsToConfig();
    QCOMPARE(AppConfig->BackgroundColor, clBtnFace);
    QCOMPARE(AppConfig->GetTextColor(), clRed);
    QCOMPARE(AppConfig->GetNumberColor(), clHighlight);
}

void tst_SetupWindow::enterStartsAndEscCloses()
{
    const auto window = createWindow();
    window->show();
    // The key goes to the window, not to a button, so this covers the window's own handling of
    // Enter.
    QTest::keyClick(window.get(), Qt::Key_Return);
    QCOMPARE(m_modals.size(), std::size_t(1));
    QCOMPARE(m_modals.front().className, QStringLiteral("TfrmClock"));

    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QVERIFY(!QFile::exists(DefaultSettingsPath()));
}

// ---- Start-up --------------------------------------------------------------------------------

void tst_SetupWindow::directStart()
{
    writeSettings("[TIME]\r\nMonitorNumber=1\r\n");
    // Kept byte for byte to show at the end that a direct start leaves the file untouched.
    const QByteArray before = ReadAll(DefaultSettingsPath());
    startStore();
    // Any start delay set here makes the window run the clock during its own creation;
    // normalStartShowsWindow() leaves the setting alone and no clock appears. It is changed in
    // memory only, so the file does not contain it.
    AppConfig->StartSeconds = 1;
    Application->ShowMainForm = false;

    // The clock has already run and closed when this call returns, so its record can be checked
    // before the event loop starts.
    Application->CreateForm(frmConfig);
    QVERIFY(frmConfig);
    EventCounter shows(frmConfig, QEvent::Show);
    QCOMPARE(m_modals.size(), std::size_t(1));
    QCOMPARE(m_modals.front().className, QStringLiteral("TfrmClock"));
    QVERIFY(!m_modals.front().setupVisible);
    QVERIFY(m_modals.front().form.isNull());
    QVERIFY(!Application->ShowMainForm);
    QCOMPARE(Application->MainForm(), frmConfig);
    // The monitor list was still filled; the controls were not.
    QCOMPARE(frmConfig->cbMonitor->count(), 2);
    // The text without a shortcut behind it shows that the settings were not loaded into the
    // controls.
    QCOMPARE(frmConfig->lblQuitShortcut->text(), QStringLiteral("Your quit shortcut key is: "));

    // The posted close request ends the loop; the guard only keeps a fault from hanging the test.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { Application->Terminate(); });
    guard.start(10000);
    Application->Run();
    // A single-shot timer that is still active has not fired, so the loop ended by itself within
    // the 10 seconds.
    QVERIFY(guard.isActive());
    QVERIFY(Application->Terminated());
    // Counted over the whole loop, so even a brief appearance of the window would be noticed.
    QCOMPARE(shows.count, 0);
    QVERIFY(!frmConfig->isVisible());

    QFile file(DefaultSettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void tst_SetupWindow::normalStartShowsWindow()
{
    startStore();
    // Starts from false to show that creating the window on the normal path turns it on; on the
    // direct path it stays false.
    Application->ShowMainForm = false;
    Application->CreateForm(frmConfig);
    QVERIFY(m_modals.empty());
    QVERIFY(Application->ShowMainForm);
    QCOMPARE(frmConfig->lblQuitShortcut->text(), QStringLiteral("Your quit shortcut key is: Alt+Q"));

    bool shownInLoop = false;
    // Queued before Run(), which blocks, and executed as soon as the loop turns. Visibility is
    // sampled there, and the click then closes the window and so ends the loop.
    QTimer::singleShot(0, frmConfig, [&] {
        shownInLoop = frmConfig->isVisible();
        frmConfig->btnCancel->click();
    });
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { Application->Terminate(); });
    guard.start(10000);
    Application->Run();
    QVERIFY(guard.isActive());
    QVERIFY(shownInLoop);
    QVERIFY(Application->Terminated());
}

// ---- Dialog font rule and about box ----------------------------------------------------------

void tst_SetupWindow::dialogFontRule_data()
{
    // The rule applies from version 6 on, if "Segoe UI" is installed and is not the form's font
    // already. It sets that family and adds one point, here 10 to 11.
    QTest::addColumn<int>("majorVersion");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<int>("expectedPoints");

    const QStringList withSegoe{QStringLiteral("Arial"), QStringLiteral("Segoe UI")};
    const QStringList without{QStringLiteral("Arial"), QStringLiteral("Tahoma")};
    QTest::newRow("version 5 unchanged") << 5 << withSegoe << "MS Sans Serif" << "MS Sans Serif" << 10;
    QTest::newRow("version 6 takes Segoe UI") << 6 << withSegoe << "MS Sans Serif" << "Segoe UI" << 11;
    QTest::newRow("version 10 takes Segoe UI") << 10 << withSegoe << "Tahoma" << "Segoe UI" << 11;
    // Names are compared without regard to case, so this font counts as the target already and
    // keeps both its spelling and its size.
    QTest::newRow("already sEGOE ui") << 10 << withSegoe << "sEGOE ui" << "sEGOE ui" << 10;
    QTest::newRow("no such family") << 10 << without << "MS Sans Serif" << "MS Sans Serif" << 10;
    QTest::newRow("installed in other case") << 10 << QStringList{QStringLiteral("segoe ui")} << "MS Sans Serif"
                                             << "Segoe UI" << 11;
}

void tst_SetupWindow::dialogFontRule()
{
    QFETCH(int, majorVersion);
    QFETCH(QStringList, families);
    QFETCH(QString, name);
    QFETCH(QString, expectedName);
    QFETCH(int, expectedPoints);

    SetVersionForTesting(DWORD(majorVersion));
    SetFontFamiliesForTesting(families);
    TForm form;
    QFont font(name);
    font.setPixelSize(13); // 10 points at 96 pixels per inch
    form.setFont(font);

    UseVistaDialogFont(&form);
    QCOMPARE(form.font().family(), expectedName);
    QCOMPARE(PointsOf(form.font()), expectedPoints);
    // A second application changes nothing more.
    UseVistaDialogFont(&form);
    QCOMPARE(PointsOf(form.font()), expectedPoints);
}

void tst_SetupWindow::setupWindowTakesDialogFont()
{
    SetFontFamiliesForTesting({QStringLiteral("Segoe UI")});
    const auto window = createWindow();
    QCOMPARE(window->font().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(PointsOf(window->font()), 11);
    QCOMPARE(window->btnOK->font().family(), QStringLiteral("Segoe UI"));
    // Controls with fonts of their own keep them.
    QCOMPARE(window->edtCountdownCaption->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(window->edtCountdownCaption->font().pixelSize(), 13);
    QCOMPARE(window->lblQuitConflict->font().pixelSize(), 11);

    // The about box never receives the rule.
    window->About1->trigger();
    QCOMPARE(m_modals.size(), std::size_t(1));
    QVERIFY(m_modals.front().form.isNull());
    // The box shown by the menu was freed when it closed, so a second one is created to look at
    // its font.
    const std::unique_ptr<TAboutBox> box(TForm::Create<TAboutBox>(window.get()));
    QCOMPARE(box->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(PointsOf(box->font()), 8);
}

void tst_SetupWindow::fontRows()
{
    QTest::addColumn<bool>("rule");
    QTest::newRow("MS Sans Serif, 10 points") << false;
    QTest::newRow("dialog font rule, Segoe UI 11 points") << true;
}

std::unique_ptr<TfrmConfig> tst_SetupWindow::createShownWindowWithConflictMarks()
{
    startStore();
    // Equal quit and minimize shortcuts bring out both marks, so the layout checks measure the
    // fullest state of the window.
    AppConfig->MinimizeShortcut = AppConfig->QuitShortcut;
    auto window = createWindow();
    window->show();
    return window;
}

void tst_SetupWindow::labelsHoldTheirTextAndControlsKeepApart_data()
{
    fontRows();
}

void tst_SetupWindow::labelsHoldTheirTextAndControlsKeepApart()
{
    QFETCH(bool, rule);
    if (rule && !InstallSegoeStandIn())
        QSKIP(kNoSegoeStandIn);
    const auto window = createShownWindowWithConflictMarks();
    QCOMPARE(window->font().family(), rule ? QStringLiteral("Segoe UI") : QStringLiteral("MS Sans Serif"));
    QVERIFY(window->lblQuitConflict->isVisible());

    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    // Also keeps the loop below from passing on an empty or shortened list.
    QVERIFY(labels.size() >= 13); // every label of the window
    for (const QLabel *label : labels) {
        if (!label->isVisibleTo(window.get()))
            continue;
        const QFontMetrics metrics(label->font());
        const QString name = label->objectName();
        // Measured with the label's own font, which may differ from the window's; the object name
        // in the message tells which label failed.
        QVERIFY2(label->width() >= metrics.horizontalAdvance(label->text()), qPrintable(name));
        QVERIFY2(label->height() >= metrics.height(), qPrintable(name));
        // Nor does its box cut it.
        QVERIFY2(label->parentWidget()->rect().contains(label->geometry()), qPrintable(name));
    }

    // Among each box's controls, none covers another.
    for (const QWidget *parent : window->findChildren<QWidget *>()) {
        // Only children of the same parent are compared, since geometry() is relative to the
        // parent.
        QList<const QWidget *> shown;
        for (const QObject *child : parent->children()) {
            const auto *widget = qobject_cast<const QWidget *>(child);
            // Separate windows, such as popup menus, have a geometry in screen coordinates and may
            // lie over controls.
            if (widget && !widget->isWindow() && widget->isVisibleTo(window.get()))
                shown.append(widget);
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Starting at i + 1 visits each pair once and never compares a control with itself.
            // Controls that merely touch do not intersect and pass.
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QString pair = shown[i]->objectName() + QStringLiteral(" and ") + shown[j]->objectName();
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()), qPrintable(pair));
            }
        }
    }
}

void tst_SetupWindow::buttonsHoldTheirCaptionsWithMargins_data()
{
    fontRows();
}

void tst_SetupWindow::buttonsHoldTheirCaptionsWithMargins()
{
    QFETCH(bool, rule);
    if (rule && !InstallSegoeStandIn())
        QSKIP(kNoSegoeStandIn);
    const auto window = createShownWindowWithConflictMarks();
    QCOMPARE(window->font().family(), rule ? QStringLiteral("Segoe UI") : QStringLiteral("MS Sans Serif"));
    // A button's size hint is its caption with the style's margins around it.
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        const QSize needed = button->sizeHint();
        QVERIFY2(button->width() >= needed.width() && button->height() >= needed.height(),
                 qPrintable(button->text()));
    }
}

void tst_SetupWindow::aboutBox()
{
    const auto window = createWindow();
    // Copies of what the box showed, since the box itself is gone when the comparisons run.
    struct Seen {
        QString caption, product, version, address, comments;
        QSize size;
        bool icon = false;
        QWidget *owner = nullptr;
    } seen;
    // Takes the place of the handler from init(), so this showing is not added to m_modals.
    TForm::SetModalHandlerForTesting([&](TForm &form) -> std::optional<int> {
        auto *box = qobject_cast<TAboutBox *>(&form);
        if (!box)
            return mrCancel;
        // The values fill the members of Seen by position, so their order must follow the
        // declaration.
        seen = {box->Caption(), box->ProductName->text(), box->Version->text(), box->Label1->text(),
                box->Comments->text(), box->size(), !box->ProgramIcon->pixmap().isNull(), box->parentWidget()};
        // Clicked before the handler returns, so that the modal result is set already. Returning
        // no value leaves the answer to the form; without the click nothing would end the showing.
        box->OKButton->click();
        return std::nullopt; // the button's result ends the showing
    });

    window->About1->trigger();
    QCOMPARE(seen.caption, QStringLiteral("About"));
    QCOMPARE(seen.product, QStringLiteral("Quorvane"));
    QCOMPARE(seen.version, QStringLiteral("Version 4.0"));
    QCOMPARE(seen.address, QStringLiteral(QUORVANE_WEB_ADDRESS));
    QVERIFY(seen.comments.contains(QStringLiteral(QUORVANE_WEB_HOST)));
    QCOMPARE(seen.size, QSize(298, 213));
    QVERIFY(seen.icon);
    QCOMPARE(seen.owner, window.get());
    QVERIFY(m_boxes.empty());
}

void tst_SetupWindow::websiteMenuOpensAddress()
{
    std::vector<ShellExecuteCall> calls;
    SetShellExecuteForTesting([&](const ShellExecuteCall &call) {
        calls.push_back(call);
        // ShellExecute reports success by a value above 32; 42 makes the program take the call as
        // successful.
        return 42;
    });
    const auto window = createWindow();
    window->Orsandelwebsite1->trigger();
    QCOMPARE(calls.size(), std::size_t(1));
    QCOMPARE(calls.front().Verb, QStringLiteral("open"));
    QCOMPARE(calls.front().File, QStringLiteral(QUORVANE_WEB_ADDRESS));
    QCOMPARE(calls.front().Parameters, QString());
    QCOMPARE(calls.front().ShowCommand, SW_SHOWNORMAL);
}

// The test class is declared in this source file, so the generated meta-object code has to be
// included after it for the signals and slots to link.
QTEST_MAIN(tst_SetupWindow)
#include "tst_setup_window.moc"
