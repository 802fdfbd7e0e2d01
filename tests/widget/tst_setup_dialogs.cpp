// SPDX-License-Identifier: MIT
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/labels.h"
#include "platform/sysutils.h"
#include "platform/wallpaper.h"
#include "platform/windows.h"
#include "settings/vaksys.h"
#include "setup/Form_Main.h"
#include "setup/controls.h"
#include "tests/common/message_boxes.h"
#include "tests/common/modal_worker.h"
#include "tests/common/on_screen.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QImageWriter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Entries alternate between a label and its patterns, parted by "|". The .jpg and .jpeg entries
// occur twice, so a label doesn't identify an entry: numbered from 1, entries 3 and 5 read the
// same. The test of the kept filter entry depends on these twins.
const QString kProgramFilter = QStringLiteral(
    "All (*.png;*.jpg;*.jpeg;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.jpg;*.jpeg;*.bmp|"
    "Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");

// The expected result of converting kProgramFilter, in the same order and with the twins kept.
// Each label there already names its patterns, so they are not appended a second time; only the
// semicolons become blanks.
const QStringList kProgramNameFilters{
    QStringLiteral("All (*.png *.jpg *.jpeg *.jpg *.jpeg *.bmp)"),
    QStringLiteral("Portable Network Graphics (*.png)"),
    QStringLiteral("JPEG Image File (*.jpg)"),
    QStringLiteral("JPEG Image File (*.jpeg)"),
    QStringLiteral("JPEG Image File (*.jpg)"),
    QStringLiteral("JPEG Image File (*.jpeg)"),
    QStringLiteral("Bitmaps (*.bmp)"),
};

// QUORVANE_TEST_DATA has to be a string literal, as it is joined to the next one by the compiler.
// The data-driven tests treat a relative name as a file of the temporary folder, so they rely on
// this path being absolute.
QString Fixture(const char *name)
{
    return QStringLiteral(QUORVANE_TEST_DATA "/pictures/") + QString::fromLatin1(name);
}

// The file name, filter index and font keep the defaults of DialogAnswer.
DialogAnswer ChoseColor(TColor color)
{
    DialogAnswer answer;
    answer.Accepted = true;
    answer.Color = color;
    return answer;
}

// A filterIndex of 0 stands for a run in which no filter entry was chosen. With accepted set to
// false the answer still carries the file and index, which imitates a user who picks something and
// then cancels.
DialogAnswer ChoseFile(const QString &file, int filterIndex = 0, bool accepted = true)
{
    DialogAnswer answer;
    answer.Accepted = accepted;
    answer.FileName = file;
    answer.FilterIndex = filterIndex;
    return answer;
}

// Returns the raw bytes of the font's LOGFONTA, so a comparison also covers fields that TFont's
// name, height, style and colour don't express, such as the exact weight. The result is empty if
// GetObjectA doesn't deliver the whole record.
QByteArray RecordOf(const TFont &font)
{
    // Zeroed first, because the whole record is compared byte by byte.
    LOGFONTA record{};
    if (GetObjectA(font.Handle(), sizeof record, &record) != int(sizeof record))
        return {};
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof record);
}

/// What the five handlers can change: the settings, the sample and colour labels, the path and
/// the preview.
struct Snapshot {
    QList<std::pair<QString, QString>> stored;
    QString numberFace, textFace;
    TColor textColor = 0, numberColor = 0;
    QString path;
    // Compared in place of the picture's pixels.
    quint64 pictureGeneration = 0;

    static Snapshot Of(TfrmConfig &window)
    {
        // Aggregate initialisation: the values must stay in the order in which the members are
        // declared. Neighbours of the same type, such as the two faces or the two colours, could
        // be swapped without an error from the compiler.
        return {AppConfig->StoredValues(),
                window.lblNumberFont->Font().Name(),
                window.lblTextFont->Font().Name(),
                window.Label10->Font().Color(),
                window.Label11->Font().Color(),
                window.edtSplashScreenFile->text(),
                window.WallPaper1->AdvImage()->Generation()};
    }
    // The defaulted comparison covers the members one after another, so a field added to Snapshot
    // takes part without further code here.
    bool operator==(const Snapshot &) const = default;
};

// Names the button to press in a data row. Rows can't hold the button itself, since the window is
// created only when the row runs.
enum class Handler { NumberFont, TextFont, TextColor, NumberColor, Background };

// Background leaves the switch by break and is served by the return below it, so the function has
// a result on each path. Without a default label the compiler can still warn about an enumerator
// that has no case.
QPushButton *ButtonOf(TfrmConfig &window, Handler handler)
{
    switch (handler) {
    case Handler::NumberFont:
        return window.btnChangeNumberFont;
    case Handler::TextFont:
        return window.btnChangeTextFont;
    case Handler::TextColor:
        return window.btTextColor;
    case Handler::NumberColor:
        return window.btNumColor;
    case Handler::Background:
        break;
    }
    return window.btLoadImage;
}

} // namespace

// QTest keeps data columns as QVariant, which needs these types known to Qt's meta-type system.
// The macro specialises a Qt template and so must stand outside the anonymous namespace, although
// Handler is declared inside it.
Q_DECLARE_METATYPE(Handler)
Q_DECLARE_METATYPE(TDialogKind)

class tst_SetupDialogs : public QObject {
    Q_OBJECT

private slots:
    // QTest finds these slots by name: initTestCase runs once before the tests, while init and
    // cleanup enclose each data row. A slot ending in _data fills the table for the test of the
    // same name, and it runs before init, so it can't use m_folder.
    void initTestCase();
    void init();
    void cleanup();

    void fontChoiceTakesOnlyTheFace_data();
    void fontChoiceTakesOnlyTheFace();
    void realFontDialogOpensOnTheDrawnFamily_data();
    void realFontDialogOpensOnTheDrawnFamily();
    void colourReachesTheSettingsOnlyThroughTheControls_data();
    void colourReachesTheSettingsOnlyThroughTheControls();
    void customColoursBelongToTheDialogObject();
    void pictureDialogStartsWithTheCurrentPath();
    void realPictureDialogFitsListAndPreview();
    void pictureChoiceGoesToTheEditAndThePreview_data();
    void pictureChoiceGoesToTheEditAndThePreview();
    void unreadableChoiceLeavesNoTraceOfTheOldPicture();
    void cancelChangesNothing_data();
    void cancelChangesNothing();

    void filterToNameFilters_data();
    void filterToNameFilters();
    void pictureDialogSettingsAndKeptFilterEntry();
    void previewPane_data();
    void previewPane();

private:
    std::unique_ptr<TfrmConfig> createWindow();
    /// Answers every dialog run with `answer`, recording the requests.
    void answerDialogs(std::function<DialogAnswer(const DialogRequest &)> answer);

    // Lives as long as the test object, because the environment variable set in initTestCase
    // points to it for the whole run.
    QTemporaryDir m_qtConfig;
    // Replaced for each row, so no settings file or picture carries over from one row to the next.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Filled through RecordMessageBoxes. Tests check that it is empty to show that a handler did
    // its work without a message.
    std::vector<MessageBoxRequest> m_boxes;
    // Copies of the requests in the order of the runs. After a run the tests read only plain
    // values from them, such as Kind or FileName; the Dialog pointer is used only inside the
    // answering callback.
    std::vector<DialogRequest> m_requests;
};

void tst_SetupDialogs::initTestCase()
{
    // Qt's file dialog keeps its folders, columns and view mode in the user's QtProject.conf:
    // the tests' own, so that every run starts as a new user's and leaves the user's alone.
    QVERIFY(m_qtConfig.isValid());
    // Set before a test creates the first file dialog, so that Qt looks up its configuration
    // folder with the new value.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_qtConfig.path()));
}

void tst_SetupDialogs::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // The default background picture is looked for in the wallpaper folder beside this path, so
    // the program's own files end up in the temporary folder.
    SetProgramFilePathForTesting(m_folder->filePath(QStringLiteral("quorvane")));
    SetVersionForTesting(5);
    m_boxes.clear();
    m_requests.clear();
    RecordMessageBoxes(m_boxes);
    // Modal forms return mrCancel at once; otherwise a test would wait in a modal loop with nobody
    // to close it.
    TForm::SetModalHandlerForTesting([](TForm &) -> std::optional<int> { return mrCancel; });
    // A dialog a test did not expect is cancelled, never shown.
    answerDialogs([](const DialogRequest &) { return DialogAnswer{}; });
    // Comes last, so that the store starts with the program path and version set above and with
    // the message box recorder in place.
    InitializeSettingsStore();
}

// QTest also calls this after a failed row. That is why the handlers are reset here and not at the
// end of the tests, which a failing check leaves early.
void tst_SetupDialogs::cleanup()
{
    Application->ResetForTesting();
    FinalizeSettingsStore();
    // The answers capture locals of the test function by reference, and those are gone by now. No
    // dialog may run between the end of a test and this line.
    SetDialogHandlerForTesting({});
    TForm::SetModalHandlerForTesting({});
    SetMessageBoxHandlerForTesting({});
    SetVersionForTesting(0);
    SetProgramFilePathForTesting({});
    // Deletes the folder with its contents, hence after the settings store has been finalised and
    // the program path reset.
    m_folder.reset();
}

// The window takes its start values from AppConfig, so tests change the settings before they call
// this. The caller owns the window, which is destroyed when the test function returns, before
// cleanup runs.
std::unique_ptr<TfrmConfig> tst_SetupDialogs::createWindow()
{
    std::unique_ptr<TfrmConfig> window(TForm::Create<TfrmConfig>());
    window->show();
    return window;
}

void tst_SetupDialogs::answerDialogs(std::function<DialogAnswer(const DialogRequest &)> answer)
{
    // The handler holds its own copy of `answer`, but whatever that captured by reference must
    // outlive the dialog runs. The request is recorded before it is answered, so m_requests
    // already counts the current run while the callback works.
    SetDialogHandlerForTesting([this, answer](const DialogRequest &request) {
        m_requests.push_back(request);
        return answer(request);
    });
}

// ---- Fonts -----------------------------------------------------------------------------------

void tst_SetupDialogs::fontChoiceTakesOnlyTheFace_data()
{
    QTest::addColumn<bool>("numberFont");
    // Clicking the sample label must have the same effect as pressing the button beside it.
    QTest::addColumn<bool>("viaSample");

    QTest::newRow("number font, button") << true << false;
    QTest::newRow("number font, sample 12:30") << true << true;
    QTest::newRow("text font, button") << false << false;
    QTest::newRow("text font, sample ABCDE") << false << true;
}

void tst_SetupDialogs::fontChoiceTakesOnlyTheFace()
{
    QFETCH(bool, numberFont);
    QFETCH(bool, viaSample);

    TFont &settingsFont = numberFont ? *AppConfig->NumberFont : *AppConfig->TextFont;
    TFont &otherFont = numberFont ? *AppConfig->TextFont : *AppConfig->NumberFont;
    // Each property set here differs from the answer given later: -40 against size 36, italic
    // against bold, underline and strikeout, maroon against lime. A property wrongly taken from
    // the dialog therefore shows up in the checks.
    settingsFont.SetName(QStringLiteral("Arial"));
    settingsFont.SetHeight(-40);
    settingsFont.SetStyle(fsItalic);
    settingsFont.SetColor(clMaroon);
    // Stored text of the font that is not being edited, compared at the end to show that the two
    // fonts don't affect each other.
    const QString otherStored = FontToStoredText(otherFont);
    const auto window = createWindow();
    TRzLabel *sample = numberFont ? window->lblNumberFont : window->lblTextFont;
    // The sample has a size, style and colour of its own, which need not match the settings font.
    // Only its face may follow the choice.
    const int sampleHeight = sample->Font().Height();
    const TFontStyles sampleStyle = sample->Font().Style();
    const TColor sampleColor = sample->Font().Color();

    TFont started;
    QByteArray startedRecord;
    QVariant startedColorChoice;
    answerDialogs([&](const DialogRequest &request) {
        // Copied while the dialog runs, so the checks below don't depend on the request or the
        // dialog afterwards.
        started.Assign(request.Font);
        startedRecord = RecordOf(request.Font);
        // If the dialog has no such combo box, startedColorChoice stays an invalid QVariant and
        // the comparison with clMaroon fails.
        if (auto *combo = request.Dialog->findChild<QComboBox *>(QStringLiteral("fontColorCombo")))
            startedColorChoice = combo->currentData();
        DialogAnswer answer;
        answer.Accepted = true;
        answer.Font.SetName(QStringLiteral("DejaVu Serif"));
        answer.Font.SetSize(36);
        answer.Font.SetStyle(fsBold | fsUnderline | fsStrikeOut);
        answer.Font.SetColor(clLime);
        return answer;
    });
    // Must be taken before the click, because the click replaces the face in settingsFont.
    const QByteArray settingsRecord = RecordOf(settingsFont);
    if (viaSample)
        QTest::mouseClick(sample, Qt::LeftButton);
    else
        (numberFont ? window->btnChangeNumberFont : window->btnChangeTextFont)->click();

    QCOMPARE(m_requests.size(), std::size_t(1));
    QCOMPARE(m_requests.front().Kind, TDialogKind::Font);
    // The dialog opened on the whole settings font.
    QCOMPARE(started.Name(), QStringLiteral("Arial"));
    QCOMPARE(started.Height(), -40);
    QCOMPARE(started.Style(), TFontStyles(fsItalic));
    QCOMPARE(started.Color(), clMaroon);
    // Stricter than the property checks above: the dialog's font must agree with the settings font
    // in each byte of the record.
    QCOMPARE(startedRecord, settingsRecord);
    QCOMPARE(startedColorChoice, QVariant(clMaroon));

    // Only the face is taken.
    QCOMPARE(settingsFont.Name(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(settingsFont.Height(), -40);
    QCOMPARE(settingsFont.Style(), TFontStyles(fsItalic));
    QCOMPARE(settingsFont.Color(), clMaroon);
    QCOMPARE(sample->Font().Name(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(sample->Font().Height(), sampleHeight);
    QCOMPARE(sample->Font().Style(), sampleStyle);
    QCOMPARE(sample->Font().Color(), sampleColor);
    QCOMPARE(FontToStoredText(otherFont), otherStored);
    QVERIFY(m_boxes.empty());
}

void tst_SetupDialogs::realFontDialogOpensOnTheDrawnFamily_data()
{
    QTest::addColumn<bool>("numberFont");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opensOn"); // the family the dialog has selected
    QTest::addColumn<QString>("picked");  // empty: OK as it opened
    QTest::addColumn<QString>("expected");

    // The stored name and the drawn family differ here: "Arial" is stored, but the dialog selects
    // "Liberation Sans". Pressing OK without picking anything must leave "Arial" in the settings,
    // not the substitute.
    QTest::newRow("Arial, OK as opened") << false << "Arial" << "Liberation Sans" << "" << "Arial";
    QTest::newRow("Arial number font, OK as opened") << true << "Arial" << "Liberation Sans" << "" << "Arial";
    QTest::newRow("Arial, another face picked") << false << "Arial" << "Liberation Sans" << "DejaVu Serif"
                                                << "DejaVu Serif";
    QTest::newRow("installed face, OK as opened") << true << "DejaVu Serif" << "DejaVu Serif" << "" << "DejaVu Serif";
}

void tst_SetupDialogs::realFontDialogOpensOnTheDrawnFamily()
{
    QFETCH(bool, numberFont);
    QFETCH(QString, stored);
    QFETCH(QString, opensOn);
    QFETCH(QString, picked);
    QFETCH(QString, expected);

    if (QFontInfo(QFont(QStringLiteral("Arial"))).family() != QLatin1String("Liberation Sans"))
        QSKIP("fontconfig does not draw Arial with Liberation Sans here (fonts-liberation missing)");
    // A stored record that one rebuilt from the properties would not give back: weight 600.
    LOGFONTA record{};
    // The rest of the record is zero, so the face name copied below stays terminated as long as it
    // is shorter than lfFaceName. The longest name in the rows, "DejaVu Serif", has 12 characters.
    record.lfHeight = -19;
    record.lfWeight = 600;
    record.lfCharSet = DEFAULT_CHARSET;
    const QByteArray face = stored.toLatin1();
    std::memcpy(record.lfFaceName, face.constData(), std::size_t(face.size()));
    TFont font;
    font.SetHandle(CreateFontIndirectA(record));
    const QString storedText = FontToStoredText(font);
    // The settings file is written by hand and then loaded, so the font arrives in AppConfig the
    // way it does at program start. The check after Load makes sure the record got through
    // unchanged before the dialog is involved.
    QFile file(DefaultSettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[FONT]\r\n" + QByteArray(numberFont ? "Number=" : "Text=") + storedText.toLatin1() + "\r\n");
    file.close();
    AppConfig->Load();
    TFont &settingsFont = numberFont ? *AppConfig->NumberFont : *AppConfig->TextFont;
    QCOMPARE(FontToStoredText(settingsFont), storedText);

    const auto window = createWindow();
    TRzLabel *sample = numberFont ? window->lblNumberFont : window->lblTextFont;
    SetDialogHandlerForTesting({}); // Qt's own dialog, run modally
    QString opened;
    // Has to exist before the click: the click enters the dialog's modal loop and returns only
    // after this worker has pressed OK.
    ModalWorker<QFontDialog> user([&](QFontDialog &dialog) {
        opened = dialog.currentFont().family();
        if (!picked.isEmpty())
            dialog.setCurrentFont(QFont(picked));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    (numberFont ? window->btnChangeNumberFont : window->btnChangeTextFont)->click();

    // Checked first, because `opened` means nothing if the worker never met a dialog.
    QVERIFY(user.Worked());
    QCOMPARE(opened, opensOn);
    QCOMPARE(settingsFont.Name(), expected);
    QCOMPARE(sample->Font().Name(), expected);
    // An unchanged face must leave the whole record alone, including the weight of 600. Where
    // another face was picked, only the name is checked.
    if (expected == stored)
        QCOMPARE(FontToStoredText(settingsFont), storedText); // the record too
    QVERIFY(m_boxes.empty());
}

// ---- Colours ---------------------------------------------------------------------------------

void tst_SetupDialogs::colourReachesTheSettingsOnlyThroughTheControls_data()
{
    QTest::addColumn<bool>("textColour");
    QTest::addColumn<TColor>("stored");
    QTest::addColumn<TColor>("startsAt");
    QTest::addColumn<bool>("save");

    // Resolved at run time, since the value behind clWindowText comes from the system colours.
    const TColor windowText = ColorToRGB(clWindowText);
    QTest::newRow("text, then close") << true << clRed << clRed << false;
    QTest::newRow("text, then save") << true << clRed << clRed << true;
    QTest::newRow("number, then close") << false << clYellow << clYellow << false;
    QTest::newRow("number, then save") << false << clYellow << clYellow << true;
    // The dialog opens on the plain RGB value, while the setting keeps clWindowText itself until
    // OK is pressed. Thus `stored` and `startsAt` differ in this row alone.
    QTest::newRow("system colour starts plain") << true << clWindowText << windowText << true;
}

void tst_SetupDialogs::colourReachesTheSettingsOnlyThroughTheControls()
{
    QFETCH(bool, textColour);
    QFETCH(TColor, stored);
    QFETCH(TColor, startsAt);
    QFETCH(bool, save);

    // Set before the window exists, so that the label starts with this colour.
    textColour ? AppConfig->SetTextColor(stored) : AppConfig->SetNumberColor(stored);
    const auto window = createWindow();
    TRzLabel *label = textColour ? window->Label10 : window->Label11;
    TRzLabel *otherLabel = textColour ? window->Label11 : window->Label10;
    const TColor otherColor = otherLabel->Font().Color();
    // Its three bytes all differ, so a channel lost or swapped on the way to the label or the
    // settings would be noticed.
    const TColor chosen = 0x123456;
    answerDialogs([&](const DialogRequest &) { return ChoseColor(chosen); });

    (textColour ? window->btTextColor : window->btNumColor)->click();
    QCOMPARE(m_requests.size(), std::size_t(1));
    QCOMPARE(m_requests.front().Kind, TDialogKind::Color);
    QCOMPARE(m_requests.front().Color, startsAt);
    QCOMPARE(label->Font().Color(), chosen);
    QCOMPARE(otherLabel->Font().Color(), otherColor);
    // Not in the settings yet.
    QCOMPARE(textColour ? AppConfig->GetTextColor() : AppConfig->GetNumberColor(), stored);

    // Closing without OK discards the colour shown on the label, and no settings file may appear.
    // The folder is new for this row, so a file found there could only come from this run.
    if (!save) {
        window->close();
        QCOMPARE(textColour ? AppConfig->GetTextColor() : AppConfig->GetNumberColor(), stored);
        QVERIFY(!QFile::exists(DefaultSettingsPath()));
        return;
    }
    window->btnOK->click();
    QCOMPARE(textColour ? AppConfig->GetTextColor() : AppConfig->GetNumberColor(), chosen);
    // A second configuration object reads the file afresh. Asking AppConfig alone would prove the
    // value in memory, not that it was written.
    TVakConfig saved;
    saved.SettingsFile = DefaultSettingsPath();
    saved.Load();
    QCOMPARE(textColour ? saved.GetTextColor() : saved.GetNumberColor(), chosen);
}

// Qt keeps one set of custom colours for the whole process. Each dialog object is expected to put
// its own set in place for the time of a run, keep the changes only if the run is accepted, and
// then restore the process's set.
void tst_SetupDialogs::customColoursBelongToTheDialogObject()
{
    const QColor processColour(10, 20, 30);
    const QColor defined(200, 100, 50);
    const QColor definedInCancelledRun(1, 2, 3);
    QColorDialog::setCustomColor(0, processColour);

    const auto window = createWindow();
    std::vector<QColor> seenInRun;
    int run = 0;
    // The callback stands in for the user while the dialog is running, so customColor(0) shows the
    // set that is in place during that run.
    answerDialogs([&](const DialogRequest &) {
        seenInRun.push_back(QColorDialog::customColor(0));
        ++run;
        if (run == 1) {
            QColorDialog::setCustomColor(0, defined); // the user defines a custom colour
            return ChoseColor(clBlue);
        }
        if (run == 2) {
            QColorDialog::setCustomColor(0, definedInCancelledRun);
            return DialogAnswer{};
        }
        return ChoseColor(clGreen);
    });

    window->btTextColor->click();
    QCOMPARE(QColorDialog::customColor(0), processColour); // the process's own set is back
    QCOMPARE(window->ColorDialog1->CustomColors().value(0), defined);
    window->btNumColor->click(); // the other button shares the dialog
    window->btNumColor->click();

    // The fourth run, with a dialog object of its own. It must start without the colour defined in
    // ColorDialog1; its answer is of no interest.
    TColorDialog another;
    another.Execute();

    QCOMPARE(seenInRun.size(), std::size_t(4));
    QCOMPARE(seenInRun[0], QColor(Qt::white)); // a new dialog has none
    QCOMPARE(seenInRun[1], defined);
    QCOMPARE(seenInRun[2], defined); // a cancelled run keeps nothing
    QCOMPARE(seenInRun[3], QColor(Qt::white));
    QCOMPARE(QColorDialog::customColor(0), processColour);
    // The third run's colour: the second run, by the same button, was cancelled.
    QCOMPARE(window->Label11->Font().Color(), clGreen);
}

// ---- Background picture ----------------------------------------------------------------------

void tst_SetupDialogs::pictureDialogStartsWithTheCurrentPath()
{
    // QFile::copy doesn't create folders, so the target's folder has to exist first.
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("wallpaper")));
    QVERIFY(QFile::copy(Fixture("quadrants.jpg"), DefaultBackgroundPicture()));
    const auto window = createWindow();
    QCOMPARE(window->edtSplashScreenFile->text(), DefaultBackgroundPicture());

    QString directory, selected;
    answerDialogs([&](const DialogRequest &request) {
        // If the dialog is not a QFileDialog, both strings stay empty and the comparisons below
        // fail.
        auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
        if (dialog) {
            directory = dialog->directory().absolutePath();
            selected = dialog->selectedFiles().value(0);
        }
        return DialogAnswer{};
    });
    window->btLoadImage->click();
    QCOMPARE(m_requests.size(), std::size_t(1));
    QCOMPARE(m_requests.front().Kind, TDialogKind::OpenPicture);
    QCOMPARE(m_requests.front().FileName, DefaultBackgroundPicture());
    QCOMPARE(directory, QDir(m_folder->filePath(QStringLiteral("wallpaper"))).absolutePath());
    QCOMPARE(selected, DefaultBackgroundPicture());
}

void tst_SetupDialogs::realPictureDialogFitsListAndPreview()
{
    const QString longName = QStringLiteral("holiday-photos-2024-lake-geneva-0042.bmp");
    // Pins the length, since the check of the name column is only as strong as this name is long.
    QCOMPARE(longName.size(), 40);
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("wallpaper")));
    QVERIFY(QFile::copy(Fixture("quadrants.jpg"), DefaultBackgroundPicture()));
    // Only the list shows it: a size with four digits before its unit, "1023.99 KiB".
    QFile longFile(m_folder->filePath(QStringLiteral("wallpaper/") + longName));
    QVERIFY(longFile.open(QIODevice::WriteOnly));
    // 1024 * 1024 - 10 = 1048566 bytes, which is 1023.99 KiB. With ten bytes more the size would
    // reach 1 MiB and need a much shorter text. Resizing gives the file its length without writing
    // a megabyte of data.
    QVERIFY(longFile.resize(1024 * 1024 - 1024 / 100));
    longFile.close();
    const auto window = createWindow();
    SetDialogHandlerForTesting({}); // Qt's own dialog, run modally

    // The worker only collects values, and the checks follow after the dialog has closed. A
    // failing QVERIFY inside the worker would return before dialog.reject() and leave the modal
    // loop running.
    struct Seen {
        bool sizing = false;
        QString previewAtOnce;
        int listed = 0;
        int nameColumn = 0, longestName = 0;
        int sizeColumn = 0, longestSize = 0;
        int sizeColumnEnd = 0, listWidth = 0;
        QRect list, preview;
        int previewNeeds = 0;
        QPoint centre;
    } seen;
    ModalWorker<QFileDialog> user([&](QFileDialog &dialog) {
        seen.sizing = dialog.isSizeGripEnabled();
        auto *preview = dialog.findChild<TPicturePreview *>();
        seen.previewAtOnce = preview ? preview->SizeText() : QString();
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (view && preview) {
            // The folder is read on a thread of Qt's; the list fills as it reports.
            (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }, 5000);
            seen.listed = view->model()->rowCount(view->rootIndex());
            QHeaderView *header = view->header();
            // In Qt's file system model column 0 is the name and column 1 the size. The right edge
            // of the size column must lie within the viewport for both to be seen without
            // scrolling.
            seen.sizeColumnEnd = header->sectionViewportPosition(1) + header->sectionSize(1);
            seen.listWidth = view->viewport()->width();
            // The list and the preview are both mapped to the dialog's coordinates, as rectangles
            // from different parents couldn't be tested for overlap.
            seen.list = QRect(view->mapTo(&dialog, QPoint()), view->size());
            seen.preview = QRect(preview->mapTo(&dialog, QPoint()), preview->size());
            seen.previewNeeds = preview->sizeHint().width();
            // The widths as the dialog set them; they must be read before the columns are resized
            // to their contents below.
            seen.nameColumn = header->sectionSize(0);
            seen.sizeColumn = header->sectionSize(1);
            // Each column as wide as its longest item needs.
            view->resizeColumnToContents(0);
            view->resizeColumnToContents(1);
            seen.longestName = header->sectionSize(0);
            seen.longestSize = header->sectionSize(1);
        }
        // Read while the dialog is still open. The later comparison with the window's centre
        // allows one pixel, because the centre of a QRect is rounded to whole pixels.
        seen.centre = dialog.geometry().center();
        // Stands outside the condition above, so the dialog closes even if the list or the preview
        // was not found; otherwise the click would not return.
        dialog.reject();
    });
    window->btLoadImage->click();

    QVERIFY(user.Worked());
    QVERIFY(seen.sizing);
    QCOMPARE(seen.previewAtOnce, QStringLiteral("64 x 48")); // the current background
    QCOMPARE(seen.listed, 2);
    QVERIFY2(seen.longestName <= seen.nameColumn, qPrintable(QString::number(seen.nameColumn)));
    QVERIFY2(seen.longestSize <= seen.sizeColumn, qPrintable(QString::number(seen.sizeColumn)));
    QVERIFY2(seen.sizeColumnEnd <= seen.listWidth, qPrintable(QString::number(seen.listWidth)));
    QVERIFY(!seen.list.intersects(seen.preview));
    QVERIFY(seen.preview.width() >= seen.previewNeeds);
    // Widened, it still stands over the setup window.
    QVERIFY(std::abs(seen.centre.x() - window->geometry().center().x()) <= 1);
    QCOMPARE(window->edtSplashScreenFile->text(), DefaultBackgroundPicture());
}

void tst_SetupDialogs::pictureChoiceGoesToTheEditAndThePreview_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("picture"); // empty: none shows

    QTest::newRow("JPEG") << Fixture("quadrants.jpg") << QSize(64, 48);
    QTest::newRow("PNG") << Fixture("sample.png") << QSize(20, 10);
    QTest::newRow("bitmap") << Fixture("sample.bmp") << QSize(20, 10);
    // A relative name, since the temporary folder doesn't exist yet when the rows are built. The
    // test creates the file and replaces the name with its full path.
    QTest::newRow("unreadable") << QStringLiteral("garbage.jpg") << QSize();
    QTest::newRow("truncated JPEG") << Fixture("huge_30000x30000.jpg") << QSize();
}

void tst_SetupDialogs::pictureChoiceGoesToTheEditAndThePreview()
{
    QFETCH(QString, file);
    QFETCH(QSize, picture);

    if (QFileInfo(file).isRelative()) {
        QFile garbage(m_folder->filePath(file));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is no picture at all");
        file = garbage.fileName();
    }
    // Start from a picture in the preview, so that an unreadable choice must empty it.
    AppConfig->BackgroundImage = Fixture("gray.jpg");
    const auto window = createWindow();
    // Guards the premise: if the preview were empty from the start, the rows without a picture
    // would pass for no reason.
    QVERIFY(!window->WallPaper1->AdvImage()->Empty());
    const QString storedBefore = AppConfig->BackgroundImage;

    answerDialogs([&](const DialogRequest &) { return ChoseFile(file); });
    window->btLoadImage->click();

    QCOMPARE(window->edtSplashScreenFile->text(), QFileInfo(file).absoluteFilePath());
    QCOMPARE(window->WallPaper1->AdvImage()->Empty(), picture.isEmpty());
    if (!picture.isEmpty())
        QCOMPARE(window->WallPaper1->AdvImage()->PixelSize(), picture);
    QVERIFY(m_boxes.empty());
    QCOMPARE(AppConfig->BackgroundImage, storedBefore); // until the controls are copied back
    // Called directly to separate the copying of the controls from the other things the OK button
    // does.
    window->ControlsToConfig();
    QCOMPARE(AppConfig->BackgroundImage, QFileInfo(file).absoluteFilePath());
}

// What is on the screen, not a rendering afresh: after the choice of a file that is no
// picture the preview shows what an empty picture control shows, the panel's colour, at
// once and after a redraw, and no message.
void tst_SetupDialogs::unreadableChoiceLeavesNoTraceOfTheOldPicture()
{
    // A colour meant to occur nowhere else in the preview, so a single leftover pixel gives the
    // old picture away. It is saved as PNG, which is lossless, so the pixels come back with
    // exactly this value.
    const QRgb magenta = qRgb(255, 0, 255);
    QImage old(30, 30, QImage::Format_RGB32);
    old.fill(magenta);
    QVERIFY(old.save(m_folder->filePath(QStringLiteral("old.png"))));
    QFile notes(m_folder->filePath(QStringLiteral("notes.jpg")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("this is no picture at all");
    notes.close();
    AppConfig->BackgroundImage = m_folder->filePath(QStringLiteral("old.png"));
    const auto window = createWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Position and size in the window's coordinates, used to cut the preview out of the picture of
    // the whole window.
    const QRect preview(window->WallPaper1->mapTo(window.get(), QPoint(0, 0)), window->WallPaper1->size());
    const auto shownPreview = [&] { return OnScreen(window.get()).copy(preview); };
    // Waits until the old picture has really been painted; without that, its absence later would
    // prove nothing.
    QTRY_COMPARE(shownPreview().pixel(1, 1), magenta);

    answerDialogs([&](const DialogRequest &) { return ChoseFile(notes.fileName()); });
    window->btLoadImage->click();
    // Delivers the pending paint events once. The check that follows doesn't retry, because
    // waiting could hide old pixels that linger for a moment.
    QCoreApplication::processEvents();
    QVERIFY(window->WallPaper1->AdvImage()->Empty());
    const QRgb panel = ColorToQColor(window->Panel1->Color()).rgb();
    // The first pass looks at the screen as the choice left it, then the repaint at the end of the
    // body prepares the second pass.
    for (const char *when : {"at once", "after a redraw"}) {
        const QImage shown = shownPreview();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QVERIFY2(shown.pixel(x, y) != magenta, when);
        QCOMPARE(shown.pixel(1, 1), panel);
        window->repaint();
    }
    QVERIFY(m_boxes.empty());
}

// ---- Cancel ----------------------------------------------------------------------------------

void tst_SetupDialogs::cancelChangesNothing_data()
{
    QTest::addColumn<Handler>("handler");
    QTest::addColumn<TDialogKind>("kind");

    QTest::newRow("number font") << Handler::NumberFont << TDialogKind::Font;
    QTest::newRow("text font") << Handler::TextFont << TDialogKind::Font;
    QTest::newRow("text colour") << Handler::TextColor << TDialogKind::Color;
    QTest::newRow("number colour") << Handler::NumberColor << TDialogKind::Color;
    QTest::newRow("background") << Handler::Background << TDialogKind::OpenPicture;
}

void tst_SetupDialogs::cancelChangesNothing()
{
    QFETCH(Handler, handler);
    QFETCH(TDialogKind, kind);

    const auto window = createWindow();
    const Snapshot before = Snapshot::Of(*window);
    // A choice made and then cancelled.
    answerDialogs([](const DialogRequest &) {
        // One answer carries a file, a filter index, a colour and a face, so it fits the three
        // kinds of dialog. A handler that used the answer in spite of the cancellation would
        // change the snapshot.
        DialogAnswer answer = ChoseFile(Fixture("sample.png"), 2, false);
        answer.Color = clLime;
        answer.Font.SetName(QStringLiteral("DejaVu Serif"));
        return answer;
    });
    ButtonOf(*window, handler)->click();
    QCOMPARE(m_requests.size(), std::size_t(1));
    QCOMPARE(m_requests.front().Kind, kind);
    QVERIFY(Snapshot::Of(*window) == before);
    // The index 2 of the cancelled answer must not be kept, not even after the picture dialog's
    // own run.
    QCOMPARE(window->OpenPictureDialog1->FilterIndex(), 1);
    QVERIFY(m_boxes.empty());
}

// ---- The picture dialog itself ---------------------------------------------------------------

void tst_SetupDialogs::filterToNameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the program's seven entries") << kProgramFilter << kProgramNameFilters;
    QTest::newRow("patterns become space-separated")
        << "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib" << QStringList{"Bitmaps (*.bmp *.dib)"};
    QTest::newRow("description without patterns") << "Pictures|*.png;*.gif" << QStringList{"Pictures (*.png *.gif)"};
    QTest::newRow("parentheses that are no pattern list")
        << "Pictures (all)|*.png" << QStringList{"Pictures (all) (*.png)"};
    // The label names only *.png while the entry matches *.bmp too, so the label is kept whole and
    // the real patterns are added after it.
    QTest::newRow("listed patterns differ") << "All (*.png)|*.png;*.bmp" << QStringList{"All (*.png) (*.png *.bmp)"};
    // Blanks are trimmed, and the empty piece after the last semicolon is dropped.
    QTest::newRow("blanks around patterns") << "Any| *.a ; *.b ;" << QStringList{"Any (*.a *.b)"};
    QTest::newRow("empty patterns match all") << "Everything|" << QStringList{"Everything (*)"};
    // "B" has no patterns after it and yields no entry at all, unlike "Everything|", whose
    // patterns are present but empty.
    QTest::newRow("last description without patterns") << "A|*.a|B" << QStringList{"A (*.a)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void tst_SetupDialogs::filterToNameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(TOpenPictureDialog::FilterToNameFilters(filter), expected);
}

void tst_SetupDialogs::pictureDialogSettingsAndKeptFilterEntry()
{
    const auto window = createWindow();
    struct Seen {
        // Counts from 1, whereas comboIndex counts from 0; -1 in the latter means that no combo
        // box was found.
        int filterIndex = 0;
        QStringList requestFilters, dialogFilters;
        int comboIndex = -1;
        QString suffix;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        bool hasPreview = false;
    };
    std::vector<Seen> seen;
    // One answer for each click, in order; the loop below takes its number of clicks from this
    // list.
    const std::vector<DialogAnswer> answers{
        ChoseFile(Fixture("quadrants.jpg"), 5),      // the second "JPEG Image File (*.jpg)"
        ChoseFile(Fixture("sample.png"), 2, false), // cancelled: the entry stays
        ChoseFile(Fixture("quadrants.jpg")),         // none chosen: the entry stays
        ChoseFile(Fixture("sample.bmp"), 7),
        DialogAnswer{},
    };
    answerDialogs([&](const DialogRequest &request) {
        auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
        auto *combo = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")) : nullptr;
        seen.push_back({request.FilterIndex, request.NameFilters, dialog ? dialog->nameFilters() : QStringList(),
                        combo ? combo->currentIndex() : -1, dialog ? dialog->defaultSuffix() : QString(),
                        dialog ? dialog->fileMode() : QFileDialog::AnyFile,
                        request.Dialog->findChild<TPicturePreview *>() != nullptr});
        // The entry for this run has just been added, so the first run takes answers[0], the
        // second answers[1], and so on.
        return answers.at(seen.size() - 1);
    });
    for (std::size_t i = 0; i < answers.size(); ++i)
        window->btLoadImage->click();

    QCOMPARE(seen.size(), answers.size());
    // The entry a run starts with is the last one accepted: 1 at first, 5 after the first answer,
    // still 5 after the cancelled 2 and after the 0 that chooses none, and 7 after the fourth.
    const std::vector<int> startEntries{1, 5, 5, 5, 7};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen[i].filterIndex, startEntries[i]);
        // Selecting by text would find the first twin: entry 5 must stand at combo index 4, not at
        // index 2, where the same label occurs earlier.
        QCOMPARE(seen[i].comboIndex, startEntries[i] - 1); // the very entry, not its first twin
    }
    QCOMPARE(seen[0].requestFilters, kProgramNameFilters);
    QCOMPARE(seen[0].dialogFilters, kProgramNameFilters);
    QCOMPARE(seen[0].suffix, QStringLiteral("jpg"));
    QCOMPARE(seen[0].mode, QFileDialog::ExistingFile);
    QVERIFY(seen[0].hasPreview);
    QCOMPARE(window->OpenPictureDialog1->FilterIndex(), 7);
    QCOMPARE(window->edtSplashScreenFile->text(), Fixture("sample.bmp"));

    // The suffix is the same whether it is given as a pattern, with a leading dot or bare.
    QCOMPARE(TOpenPictureDialog::DefaultSuffixOf(QStringLiteral("*.jpg")), QStringLiteral("jpg"));
    QCOMPARE(TOpenPictureDialog::DefaultSuffixOf(QStringLiteral(".png")), QStringLiteral("png"));
    QCOMPARE(TOpenPictureDialog::DefaultSuffixOf(QStringLiteral("bmp")), QStringLiteral("bmp"));
}

void tst_SetupDialogs::previewPane_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sizeText"); // empty: no picture

    QTest::newRow("large JPEG, scaled decode") << QStringLiteral("photo.jpg") << "1920 x 1080";
    QTest::newRow("small JPEG") << Fixture("quadrants.jpg") << "64 x 48";
    QTest::newRow("PNG") << Fixture("sample.png") << "20 x 10";
    QTest::newRow("icon") << Fixture("sample.ico") << "16 x 16";
    QTest::newRow("not a picture") << QStringLiteral("garbage.jpg") << QString();
    QTest::newRow("truncated JPEG") << Fixture("huge_30000x30000.jpg") << QString();
    QTest::newRow("missing file") << QStringLiteral("missing.png") << QString();
    // Becomes the temporary folder itself once the test has put that folder's path in front.
    QTest::newRow("folder") << QStringLiteral(".") << QString();
}

void tst_SetupDialogs::previewPane()
{
    QFETCH(QString, file);
    QFETCH(QString, sizeText);

    // Made here at full size rather than taken from the fixtures. It is far larger than the
    // preview, so the text must give the size of the file's picture and not that of the reduced
    // one.
    if (file == QLatin1String("photo.jpg")) {
        QImage photo(1920, 1080, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        file = m_folder->filePath(file);
        QImageWriter writer(file, "jpeg");
        QVERIFY2(writer.write(photo), qPrintable(writer.errorString()));
    } else if (file == QLatin1String("garbage.jpg")) {
        QFile garbage(m_folder->filePath(file));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // Begins with the bytes that mark a JPEG, so the file looks like one by its start as well
        // as by its name, yet there is no image to decode.
        garbage.write("\xFF\xD8\xFF not really");
        file = garbage.fileName();
    } else if (QFileInfo(file).isRelative()) {
        // Left for "missing.png", which is never created, and for ".", the folder.
        file = m_folder->filePath(file);
    }

    const auto window = createWindow();
    // The checks run inside the callback. If the dialog or the preview weren't found, they would
    // be skipped without a sound; this flag makes the test fail then.
    bool checked = false;
    answerDialogs([&](const DialogRequest &request) {
        auto *dialog = qobject_cast<QFileDialog *>(request.Dialog);
        auto *preview = request.Dialog->findChild<TPicturePreview *>();
        if (!dialog || !preview)
            return DialogAnswer{};
        // A picture shown before must go when the next file cannot be shown.
        preview->ShowFile(Fixture("sample.bmp"));
        const bool hadPicture = preview->HasPicture();
        // As when the user moves to the file in the list.
        emit dialog->currentChanged(file);
        // QVERIFY and QCOMPARE leave the function by a plain return, which a lambda returning
        // DialogAnswer doesn't allow. This inner lambda returns nothing; a failed check leaves it
        // early and `checked` stays false.
        [&] {
            QVERIFY(hadPicture);
            QCOMPARE(preview->SizeText(), sizeText);
            QCOMPARE(preview->HasPicture(), !sizeText.isEmpty());
            if (preview->HasPicture()) {
                // The shown picture may be smaller than the area but must not exceed it in either
                // direction.
                const QSize area = TPicturePreview::PictureArea();
                QVERIFY(preview->ShownSize().width() <= area.width());
                QVERIFY(preview->ShownSize().height() <= area.height());
            }
            checked = true;
        }();
        return DialogAnswer{};
    });
    window->btLoadImage->click();
    QVERIFY(checked);
    QVERIFY(m_boxes.empty());
}

// Supplies main() with a QApplication, which the windows need. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_SetupDialogs)
#include "tst_setup_dialogs.moc"
