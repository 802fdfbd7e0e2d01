// SPDX-License-Identifier: MIT
#include "platform/application.h"
#include "platform/screen.h"
#include "platform/sysutils.h"
#include "platform/windows.h"
#include "settings/vaksys.h"
#include "setup/Form_Main.h"
#include "setup/Form_ShortcutAssignment.h"
#include "tests/common/message_boxes.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Also serves as ItemIndex of a radio group in which nothing is selected; in the click columns of
// the data tables it means that the script leaves that group alone.
constexpr int kNone = -1;
// This and the next two are button positions in RadioGroup2. The list {"Alt+", "Ctrl+", "Shift+"}
// in incompleteSelectionIsRefused is indexed with them, so a new order there has to be matched
// here.
constexpr int kAlt = 0;
constexpr int kCtrl = 1;
constexpr int kShift = 2;

// Turns a capital letter into its button position in RadioGroup1: 'A' gives 0, 'Q' gives 16, 'Z'
// gives 25. It holds for capitals only; 'a' would give 32, beyond the 26 buttons.
int Letter(char c)
{
    return c - 'A';
}

/// The four stored shortcut texts in kind order: quit, pause, minimize, restart.
struct StoredTexts {
    // The tables fill this by position, as in {"Alt+Q", "Alt+P", "Alt+M", "Alt+R"}, so reordering
    // the members would silently swap the meaning of those rows.
    QString quit, pause, minimize, restart;
};

// Overwrites all four texts in AppConfig, so it can run only after init() has set up the settings
// store. Tests that also need a setup window call it first, because the window's conflict marks
// are checked straight after creation.
void Store(const StoredTexts &texts)
{
    AppConfig->QuitShortcut = texts.quit;
    AppConfig->PauseShortcut = texts.pause;
    AppConfig->MinimizeShortcut = texts.minimize;
    AppConfig->RestartShortcut = texts.restart;
}

// Returns a reference to the live setting, not a copy: a test that wants the earlier value must
// copy it into a QString before the dialog runs. Every kind but skQuit lands on the minimize text,
// so it suits only the two kinds used here.
QString &StoredText(TShortcutKind kind)
{
    return kind == skQuit ? AppConfig->QuitShortcut : AppConfig->MinimizeShortcut;
}

// Makes the same two-way choice as StoredText, so a row's kind picks both the menu command to
// trigger and the setting to check afterwards.
QAction *MenuCommand(TfrmConfig &window, TShortcutKind kind)
{
    return kind == skQuit ? window.mnAssignQuitShortcut : window.mnAssignMinimizeShortcut;
}

} // namespace

// Lets addColumn and QFETCH carry these types through QVariant. The macro specializes a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(TShortcutKind)
Q_DECLARE_METATYPE(StoredTexts)

class tst_ShortcutAssignment : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row, not just around each test function,
    // so every row starts with fresh settings, no recorded boxes and a showing count of 0.
    void init();
    void cleanup();

    void selectShortcut_data();
    void selectShortcut();
    void lettersFillColumnByColumn_data();
    void lettersFillColumnByColumn();
    void opensWithTheKindsStoredText_data();
    void opensWithTheKindsStoredText();
    void okRefusesCollisions_data();
    void okRefusesCollisions();
    void okStoresAndRefreshesTheSetupWindow_data();
    void okStoresAndRefreshesTheSetupWindow();
    void afterARefusalAnotherChoiceSucceeds();
    void closingWithoutOkStoresNothing_data();
    void closingWithoutOkStoresNothing();
    void incompleteSelectionIsRefused_data();
    void incompleteSelectionIsRefused();
    void dialogFontRuleSparesTheSelectionLabel();

private:
    /// Creates the setup window as the application's main form (the dialog's owner).
    TfrmConfig *createSetupWindow();
    /// Answers the next modal showing of the dialog with `script`, which works the open dialog.
    void answerDialog(std::function<void(TfrmShortcutAssignment &)> script);
    QStringList errorTexts() const;

    // The program path set in init() points into this folder, so it is kept until cleanup() has
    // finalized the settings store and cleared the path.
    std::unique_ptr<QTemporaryDir> m_folder;
    // Message boxes raised during a test are collected here by the recorder that init() installs;
    // errorTexts() filters it, while m_boxes.empty() is the stricter check that no box of any kind
    // appeared.
    std::vector<MessageBoxRequest> m_boxes;
    // Raised by both modal handlers, the default one from init() and the one from answerDialog(),
    // so a test can prove that exactly one dialog was shown.
    int m_showings = 0;
};

// Prepares in a fixed order: empty folder, program path, version and handlers first, the settings
// store last, so that the store starts when the path already leads to the empty folder.
void tst_ShortcutAssignment::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // No settings file: the built-in defaults.
    SetProgramFilePathForTesting(m_folder->filePath(QStringLiteral("quorvane")));
    // The baseline for the font checks: under 5 the dialog is expected in MS Sans Serif at 13
    // pixels, while dialogFontRuleSparesTheSelectionLabel switches to 6 and expects another font.
    SetVersionForTesting(5);
    m_boxes.clear();
    m_showings = 0;
    RecordMessageBoxes(m_boxes);
    // Whatever a test forgets to answer is cancelled, never left waiting.
    TForm::SetModalHandlerForTesting([this](TForm &) -> std::optional<int> {
        ++m_showings;
        return mrCancel;
    });
    InitializeSettingsStore();
}

// Takes things down in reverse: the application, whose window was made after the store, is reset
// while the store still exists, and the folder goes last.
void tst_ShortcutAssignment::cleanup()
{
    Application->ResetForTesting();
    FinalizeSettingsStore();
    // The installed handler holds this object and, through a script, references to locals of the
    // finished test function. Left in place, it would point at dead variables during a later
    // showing.
    TForm::SetModalHandlerForTesting({});
    SetMessageBoxHandlerForTesting({});
    SetFontFamiliesForTesting({});
    SetVersionForTesting(0);
    SetProgramFilePathForTesting({});
    m_folder.reset();
}

// CreateForm takes the pointer by reference and fills it in. The tests never delete the window
// themselves; it is left to the application, which cleanup() resets.
TfrmConfig *tst_ShortcutAssignment::createSetupWindow()
{
    TfrmConfig *window = nullptr;
    Application->CreateForm(window);
    return window;
}

// Replaces the default handler from init() and stays installed until cleanup(), so a second
// showing would run the script again; the m_showings checks would reveal that. The script is
// copied into the handler, but whatever it captures by reference must live until the showing is
// over.
void tst_ShortcutAssignment::answerDialog(std::function<void(TfrmShortcutAssignment &)> script)
{
    TForm::SetModalHandlerForTesting([this, script](TForm &form) -> std::optional<int> {
        ++m_showings;
        auto *dialog = qobject_cast<TfrmShortcutAssignment *>(&form);
        // Some other form is still counted in m_showings but is cancelled without running the
        // script, which relies on the dialog's own buttons and labels.
        if (!dialog)
            return mrCancel;
        script(*dialog);
        // The script's own clicks end the showing; one that left it open is cancelled.
        return dialog->ModalResult() != mrNone ? std::optional<int>() : std::optional<int>(mrCancel);
    });
}

QStringList tst_ShortcutAssignment::errorTexts() const
{
    return TextsOfKind(m_boxes, MessageBoxKind::Error);
}

// ---- Reading a stored text -------------------------------------------------------------------

void tst_ShortcutAssignment::selectShortcut_data()
{
    // modifierBefore is the selection made before the text is read. It matters only in rows whose
    // word matches no modifier, where the old choice should survive, and in rows without a plus
    // sign, where it should be cleared.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifierBefore");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("letter");
    QTest::addColumn<QString>("label");

    QTest::newRow("Alt+Q") << "Alt+Q" << kNone << kAlt << Letter('Q') << "Selected: Alt+Q";
    QTest::newRow("lower case") << "alt+q" << kNone << kAlt << Letter('Q') << "Selected: Alt+Q";
    QTest::newRow("upper-case word") << "CTRL+a" << kNone << kCtrl << Letter('A') << "Selected: Ctrl+A";
    QTest::newRow("Shift+z") << "Shift+z" << kNone << kShift << Letter('Z') << "Selected: Shift+Z";
    // The letter is the one character after the first "+".
    QTest::newRow("two modifiers") << "Ctrl+Alt+Q" << kNone << kCtrl << Letter('A') << "Selected: Ctrl+A";
    QTest::newRow("longer key name") << "Alt+F5" << kNone << kAlt << Letter('F') << "Selected: Alt+F";
    QTest::newRow("ends with +") << "Alt+" << kNone << kAlt << Letter('A') << "Selected: Alt+A";
    // This and the next two rows probe the limits of the letter range. '@' and '[' are the direct
    // neighbours of 'A' and 'Z' in ASCII, and anything outside the range falls back to position 0,
    // the letter A.
    QTest::newRow("digit") << "Alt+5" << kNone << kAlt << Letter('A') << "Selected: Alt+A";
    QTest::newRow("just below A") << "Alt+@" << kNone << kAlt << Letter('A') << "Selected: Alt+A";
    QTest::newRow("just above Z") << "Alt+[" << kNone << kAlt << Letter('A') << "Selected: Alt+A";
    QTest::newRow("B, the first above A") << "Alt+B" << kNone << kAlt << Letter('B') << "Selected: Alt+B";
    QTest::newRow("non-ASCII letter") << "Alt+\u00e4" << kNone << kAlt << Letter('A') << "Selected: Alt+A";
    // An unmatched word leaves the modifier as it was; nothing is trimmed.
    QTest::newRow("blank before Alt, new dialog") << " Alt+Q" << kNone << kNone << Letter('Q') << "Selected: Q";
    QTest::newRow("blank before Alt, Shift kept") << " Alt+Q" << kShift << kShift << Letter('Q') << "Selected: Shift+Q";
    QTest::newRow("other word") << "Win+B" << kCtrl << kCtrl << Letter('B') << "Selected: Ctrl+B";
    // No "+": neither group keeps a selection.
    QTest::newRow("no plus") << "Hello" << kAlt << kNone << kNone << "Selected: ";
    QTest::newRow("empty") << "" << kShift << kNone << kNone << "Selected: ";
}

void tst_ShortcutAssignment::selectShortcut()
{
    QFETCH(QString, text);
    QFETCH(int, modifierBefore);
    QFETCH(int, modifier);
    QFETCH(int, letter);
    QFETCH(QString, label);

    const std::unique_ptr<TfrmShortcutAssignment> dialog(TForm::Create<TfrmShortcutAssignment>());
    // A dialog just created has nothing selected in either group, which is why SelectShortcut can
    // leave the modifier empty in the row "blank before Alt, new dialog".
    QCOMPARE(dialog->RadioGroup2->ItemIndex(), kNone);
    QCOMPARE(dialog->RadioGroup1->ItemIndex(), kNone);
    dialog->RadioGroup2->SetItemIndex(modifierBefore);
    // No row expects X as its letter, so each result for the letter group proves that
    // SelectShortcut replaced or cleared this choice and did not merely leave it alone.
    dialog->RadioGroup1->SetItemIndex(Letter('X'));

    dialog->SelectShortcut(text);
    QCOMPARE(dialog->RadioGroup2->ItemIndex(), modifier);
    QCOMPARE(dialog->RadioGroup1->ItemIndex(), letter);
    QCOMPARE(dialog->Label2->text(), label);
}

// Each column holds seven letters, so column = item / 7 and row = item % 7. V is item 21 and gives
// 3 and 0; Z is item 25 and gives 3 and 4. The rows test the first and last letter of each column.
void tst_ShortcutAssignment::lettersFillColumnByColumn_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    QTest::newRow("A") << 0 << "A" << 0 << 0;
    QTest::newRow("G") << 6 << "G" << 0 << 6;
    QTest::newRow("H") << 7 << "H" << 1 << 0;
    QTest::newRow("N") << 13 << "N" << 1 << 6;
    QTest::newRow("O") << 14 << "O" << 2 << 0;
    QTest::newRow("U") << 20 << "U" << 2 << 6;
    QTest::newRow("V") << 21 << "V" << 3 << 0;
    QTest::newRow("Z") << 25 << "Z" << 3 << 4;
}

void tst_ShortcutAssignment::lettersFillColumnByColumn()
{
    QFETCH(int, item);
    QFETCH(QString, caption);
    QFETCH(int, column);
    QFETCH(int, row);

    const std::unique_ptr<TfrmShortcutAssignment> dialog(TForm::Create<TfrmShortcutAssignment>());
    TRadioGroup *letters = dialog->RadioGroup1;
    QCOMPARE(letters->Count(), 26);
    QRadioButton *button = letters->Button(item);
    QVERIFY(button);
    QCOMPARE(button->text(), caption);
    auto *grid = qobject_cast<QGridLayout *>(letters->layout());
    QVERIFY(grid);
    // The starting values lie outside every expected position, so a position that was never filled
    // in cannot pass the comparison.
    int gridRow = -1, gridColumn = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(button), &gridRow, &gridColumn, &rowSpan, &columnSpan);
    QCOMPARE(gridColumn, column);
    QCOMPARE(gridRow, row);

    // The three modifiers stand in one row.
    auto *modifiers = qobject_cast<QGridLayout *>(dialog->RadioGroup2->layout());
    QVERIFY(modifiers);
    QCOMPARE(modifiers->rowCount(), 1);
    QCOMPARE(dialog->RadioGroup2->Button(kShift)->text(), QStringLiteral("Shift"));
}

// ---- Opening ---------------------------------------------------------------------------------

void tst_ShortcutAssignment::opensWithTheKindsStoredText_data()
{
    QTest::addColumn<TShortcutKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("label");

    QTest::newRow("quit") << skQuit << "Hot Key Setup"
                          << "Select a hot key combination to use when switching screens or ending the clock"
                          << "Selected: Alt+Q";
    QTest::newRow("minimize") << skMinimize << "Minimize Key Setup"
                              << "Select a key combination to minimize the display without stopping the clock"
                              << "Selected: Alt+M";
}

void tst_ShortcutAssignment::opensWithTheKindsStoredText()
{
    QFETCH(TShortcutKind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, instruction);
    QFETCH(QString, label);

    // AssignShortcut is not given this window, yet the dialog is expected to have it as parent;
    // the main form therefore has to exist before the call.
    TfrmConfig *window = createSetupWindow();
    struct Seen {
        QString caption, instruction, label;
        QWidget *owner = nullptr;
        QSize size;
        bool toolWindow = false;
        QString family;
        int pixels = 0;
        bool labelBold = false;
    } seen;
    // A QPointer turns null when its object is destroyed, which is how the last check sees that
    // AssignShortcut did not leave the dialog behind.
    QPointer<TfrmShortcutAssignment> shown;
    answerDialog([&](TfrmShortcutAssignment &dialog) {
        shown = &dialog;
        // Everything is copied while the dialog is open, since it no longer exists once
        // AssignShortcut returns. The values must follow the order of the members of Seen.
        seen = {dialog.Caption(), dialog.Label1->text(), dialog.Label2->text(), dialog.parentWidget(),
                dialog.size(), dialog.windowType() == Qt::Tool, dialog.font().family(),
                dialog.font().pixelSize(), dialog.Label2->font().bold()};
        // BitBtn1 is the cancel button, so AssignShortcut has to return false below.
        dialog.BitBtn1->click();
    });
    QVERIFY(!AssignShortcut(kind));
    QCOMPARE(m_showings, 1);
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.instruction, instruction);
    QCOMPARE(seen.label, label);
    QCOMPARE(seen.owner, window);
    QCOMPARE(seen.size, QSize(271, 411));
    QVERIFY(seen.toolWindow);
    QCOMPARE(seen.family, QStringLiteral("MS Sans Serif"));
    QCOMPARE(seen.pixels, 13);
    QVERIFY(seen.labelBold);
    QVERIFY(shown.isNull()); // freed once the modal showing ended
}

// ---- OK ----------------------------------------------------------------------------------------

void tst_ShortcutAssignment::okRefusesCollisions_data()
{
    // The expected message is a prefix chosen by the kind being assigned, then the names of all
    // colliding kinds in kind order, separated by commas and closed with a period. A kind is not
    // compared with its own stored text, and the comparison is exact in case and blanks.
    QTest::addColumn<TShortcutKind>("kind");
    QTest::addColumn<StoredTexts>("stored");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("error"); // empty: stored and closed

    const QString hot = QStringLiteral("The Hot Key combination is conflicting with ");
    const QString minimize = QStringLiteral("The Minimize Key combination is conflicting with ");
    const StoredTexts defaults{"Alt+Q", "Alt+P", "Alt+M", "Alt+R"};

    QTest::newRow("quit takes pause's") << skQuit << defaults << "Alt+P" << hot + "Pause Key.";
    QTest::newRow("minimize takes quit's") << skMinimize << defaults << "Alt+Q" << minimize + "Quit Key.";
    QTest::newRow("minimize takes restart's") << skMinimize << defaults << "Alt+R" << minimize + "Restart Key.";
    QTest::newRow("pause and restart both") << skQuit << StoredTexts{"Alt+Q", "Ctrl+X", "Alt+M", "Ctrl+X"}
                                            << "Ctrl+X" << hot + "Pause Key, Restart Key.";
    QTest::newRow("three others, kind order")
        << skMinimize << StoredTexts{"Shift+K", "Shift+K", "Alt+M", "Shift+K"} << "Shift+K"
        << minimize + "Quit Key, Pause Key, Restart Key.";
    QTest::newRow("quit takes minimize's") << skQuit << defaults << "Alt+M" << hot + "Minimize Key.";
    // No collision.
    QTest::newRow("its own text again") << skQuit << defaults << "Alt+Q" << QString();
    QTest::newRow("differs in case only") << skMinimize << StoredTexts{"alt+q", "Alt+P", "Alt+M", "Alt+R"}
                                          << "Alt+Q" << QString();
    QTest::newRow("differs by a blank") << skQuit << StoredTexts{"Alt+Q", "Alt+X ", "Alt+M", "Alt+R"}
                                        << "Alt+X" << QString();
    QTest::newRow("free combination") << skMinimize << defaults << "Ctrl+Z" << QString();
}

// Works the dialog directly, without a modal showing or a setup window, so the result left by the
// click on OK can be read from ModalResult, and storing is shown to work with no window to
// refresh.
void tst_ShortcutAssignment::okRefusesCollisions()
{
    QFETCH(TShortcutKind, kind);
    QFETCH(StoredTexts, stored);
    QFETCH(QString, selection);
    QFETCH(QString, error);

    Store(stored);
    const QString before = StoredText(kind);
    const std::unique_ptr<TfrmShortcutAssignment> dialog(TForm::Create<TfrmShortcutAssignment>());
    dialog->SetShortcutKind(kind);
    dialog->SelectShortcut(selection);
    // Confirms that the selection composes to exactly the text meant by the row. Otherwise a
    // misread text could look like a missing or false collision.
    QCOMPARE(dialog->GetSelectedShortcut(), selection);

    dialog->BitBtn2->click();
    if (error.isEmpty()) {
        QVERIFY(m_boxes.empty());
        QCOMPARE(StoredText(kind), selection);
        QCOMPARE(dialog->ModalResult(), mrOK);
    } else {
        // Comparing the whole list also proves that several collisions are reported in one box and
        // not in one box each.
        QCOMPARE(errorTexts(), QStringList{error});
        QCOMPARE(m_boxes.front().Caption, Application->Title());
        QCOMPARE(StoredText(kind), before);
        QCOMPARE(dialog->ModalResult(), mrNone);
        QCOMPARE(dialog->GetSelectedShortcut(), selection); // the user's selection stays
    }
    // The other kinds are never written.
    QCOMPARE(AppConfig->PauseShortcut, stored.pause);
    QCOMPARE(AppConfig->RestartShortcut, stored.restart);
    // Checks the fourth text: whichever of quit and minimize was not being assigned must still be
    // as the row stored it.
    QCOMPARE(StoredText(kind == skQuit ? skMinimize : skQuit), kind == skQuit ? stored.minimize : stored.quit);
}

void tst_ShortcutAssignment::okStoresAndRefreshesTheSetupWindow_data()
{
    QTest::addColumn<TShortcutKind>("kind");
    QTest::addColumn<StoredTexts>("stored");
    QTest::addColumn<int>("modifierClicked"); // -1: none
    QTest::addColumn<int>("letterClicked");   // -1: none
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("marksBefore");

    const StoredTexts defaults{"Alt+Q", "Alt+P", "Alt+M", "Alt+R"};
    // Only the letter is clicked, so the modifier comes from the stored text: Alt+Q with X becomes
    // Alt+X. The next row does the reverse and turns Alt+M into Ctrl+M.
    QTest::newRow("quit, new letter") << skQuit << defaults << kNone << Letter('X') << "Alt+X" << false;
    QTest::newRow("minimize, new modifier") << skMinimize << defaults << kCtrl << kNone << "Ctrl+M" << false;
    QTest::newRow("lower case stored in composed form")
        << skQuit << StoredTexts{"alt+q", "Alt+P", "Alt+M", "Alt+R"} << kNone << kNone << "Alt+Q" << false;
    // Quit and minimize equal: a new quit key removes the only collision, and both marks go.
    QTest::newRow("removes the collision")
        << skQuit << StoredTexts{"Alt+Q", "Alt+P", "Alt+Q", "Alt+R"} << kShift << Letter('K') << "Shift+K" << true;
}

void tst_ShortcutAssignment::okStoresAndRefreshesTheSetupWindow()
{
    QFETCH(TShortcutKind, kind);
    QFETCH(StoredTexts, stored);
    QFETCH(int, modifierClicked);
    QFETCH(int, letterClicked);
    QFETCH(QString, expected);
    QFETCH(bool, marksBefore);

    // The texts must be in place before the window is created, since its conflict marks are
    // checked before anything could refresh them.
    Store(stored);
    TfrmConfig *window = createSetupWindow();
    // The window is never shown here, so isVisible() would be false for every label. isHidden()
    // reads the label's own state and works without a visible parent.
    QCOMPARE(!window->lblQuitConflict->isHidden(), marksBefore);
    QCOMPARE(!window->lblMinimizeConflict->isHidden(), marksBefore);

    QString shownWhileOpen;
    answerDialog([&](TfrmShortcutAssignment &dialog) {
        if (modifierClicked != kNone)
            dialog.RadioGroup2->Button(modifierClicked)->click();
        if (letterClicked != kNone)
            dialog.RadioGroup1->Button(letterClicked)->click();
        shownWhileOpen = dialog.Label2->text();
        dialog.BitBtn2->click();
    });
    // The whole showing happens inside this call: the command opens the dialog, the handler runs
    // the script, and only then does trigger() return, so the results can be checked at once.
    MenuCommand(*window, kind)->trigger();

    QCOMPARE(m_showings, 1);
    QVERIFY(errorTexts().isEmpty());
    QCOMPARE(shownWhileOpen, QStringLiteral("Selected: ") + expected);
    QCOMPARE(StoredText(kind), expected);
    // Both labels are checked whichever kind was assigned, so a refresh that touched only one of
    // them with a wrong text would show.
    QCOMPARE(window->lblQuitShortcut->text(), QStringLiteral("Your quit shortcut key is: ") + AppConfig->QuitShortcut);
    QCOMPARE(window->lblMinimizeShortcut->text(),
             QStringLiteral("Your minimize shortcut key is: ") + AppConfig->MinimizeShortcut);
    QVERIFY(window->lblQuitConflict->isHidden());
    QVERIFY(window->lblMinimizeConflict->isHidden());
}

// Both attempts happen within one showing. Starting from Alt+Q, P composes Alt+P, which pause
// already holds, so OK is refused; W then composes Alt+W, which is free.
void tst_ShortcutAssignment::afterARefusalAnotherChoiceSucceeds()
{
    TfrmConfig *window = createSetupWindow();
    bool openAfterRefusal = false;
    QString storedAfterRefusal;
    answerDialog([&](TfrmShortcutAssignment &dialog) {
        dialog.RadioGroup1->Button(Letter('P'))->click();
        dialog.BitBtn2->click();
        // Read between the two clicks on OK, because after the second one the dialog has a result
        // and the setting has changed.
        openAfterRefusal = dialog.ModalResult() == mrNone && dialog.isVisible();
        storedAfterRefusal = AppConfig->QuitShortcut;
        dialog.RadioGroup1->Button(Letter('W'))->click();
        dialog.BitBtn2->click();
    });
    QVERIFY(AssignShortcut(skQuit));
    QCOMPARE(errorTexts(), QStringList{"The Hot Key combination is conflicting with Pause Key."});
    QVERIFY(openAfterRefusal);
    QCOMPARE(storedAfterRefusal, QStringLiteral("Alt+Q"));
    QCOMPARE(AppConfig->QuitShortcut, QStringLiteral("Alt+W"));
    // Memory only: no settings file is written.
    QVERIFY(!QFileInfo::exists(DefaultSettingsPath()));
    Q_UNUSED(window);
}

void tst_ShortcutAssignment::closingWithoutOkStoresNothing_data()
{
    QTest::addColumn<TShortcutKind>("kind");
    QTest::addColumn<QString>("how");

    // Three ways of closing times two kinds gives six rows; addRow formats the row name in printf
    // style.
    for (const char *how : {"Cancel", "Esc", "close box"}) {
        QTest::addRow("quit, %s", how) << skQuit << QString::fromLatin1(how);
        QTest::addRow("minimize, %s", how) << skMinimize << QString::fromLatin1(how);
    }
}

void tst_ShortcutAssignment::closingWithoutOkStoresNothing()
{
    QFETCH(TShortcutKind, kind);
    QFETCH(QString, how);

    TfrmConfig *window = createSetupWindow();
    const QString before = StoredText(kind);
    // A refresh would overwrite these.
    window->lblQuitShortcut->setText(QStringLiteral("untouched"));
    window->lblMinimizeShortcut->setText(QStringLiteral("untouched"));

    int result = mrNone;
    answerDialog([&](TfrmShortcutAssignment &dialog) {
        // Shift+J is selected first, so the dialog really holds a different choice when it closes.
        // Without that, an unchanged setting would prove nothing.
        dialog.RadioGroup2->Button(kShift)->click();
        dialog.RadioGroup1->Button(Letter('J'))->click();
        if (how == QLatin1String("Cancel"))
            dialog.BitBtn1->click();
        else if (how == QLatin1String("Esc"))
            QTest::keyClick(dialog.RadioGroup1->Button(Letter('J')), Qt::Key_Escape);
        else
            dialog.close();
        // All three ways must give mrCancel. It is read here because the dialog may not be touched
        // after the showing.
        result = dialog.ModalResult();
    });
    MenuCommand(*window, kind)->trigger();

    QCOMPARE(m_showings, 1);
    QCOMPARE(result, mrCancel);
    QCOMPARE(StoredText(kind), before);
    QCOMPARE(window->lblQuitShortcut->text(), QStringLiteral("untouched"));
    QCOMPARE(window->lblMinimizeShortcut->text(), QStringLiteral("untouched"));
    QVERIFY(m_boxes.empty());
}

void tst_ShortcutAssignment::incompleteSelectionIsRefused_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("labelAtOpening");
    QTest::addColumn<int>("modifierClicked");
    QTest::addColumn<int>("letterClicked");
    QTest::addColumn<QString>("finallyStored");

    // With no plus sign neither group is selected, so both must be clicked. In the next row the
    // blank spoils only the modifier: Q is already selected, and clicking Alt alone completes
    // Alt+Q.
    QTest::newRow("no plus") << "Q" << "Selected: " << kCtrl << Letter('B') << "Ctrl+B";
    QTest::newRow("unmatched modifier") << " Alt+Q" << "Selected: Q" << kAlt << kNone << "Alt+Q";
    QTest::newRow("empty text") << "" << "Selected: " << kShift << Letter('E') << "Shift+E";
}

// No setup window is created here, so AssignShortcut is also exercised without a main form.
void tst_ShortcutAssignment::incompleteSelectionIsRefused()
{
    QFETCH(QString, stored);
    QFETCH(QString, labelAtOpening);
    QFETCH(int, modifierClicked);
    QFETCH(int, letterClicked);
    QFETCH(QString, finallyStored);

    AppConfig->QuitShortcut = stored;
    QString labelSeen;
    QString labelAfterModifier;
    QStringList errorsBeforeCompleting;
    bool openAfterRefusal = false;
    answerDialog([&](TfrmShortcutAssignment &dialog) {
        labelSeen = dialog.Label2->text();
        dialog.BitBtn2->click();
        // A copy taken before the second OK. The final check that there is still just one error
        // then shows that the completed choice raised none.
        errorsBeforeCompleting = errorTexts();
        openAfterRefusal = dialog.ModalResult() == mrNone;
        dialog.RadioGroup2->Button(modifierClicked)->click();
        // The label may already carry a letter at this point, as in the row that starts with Q
        // selected, so only its beginning is compared below.
        labelAfterModifier = dialog.Label2->text();
        if (letterClicked != kNone)
            dialog.RadioGroup1->Button(letterClicked)->click();
        dialog.BitBtn2->click();
    });
    QVERIFY(AssignShortcut(skQuit));
    QCOMPARE(labelSeen, labelAtOpening);
    QCOMPARE(errorsBeforeCompleting, QStringList{"Please choose a modifier key and a letter."});
    QVERIFY(openAfterRefusal);
    // What is composed so far shows as soon as a group changes.
    QVERIFY(labelAfterModifier.startsWith(QStringLiteral("Selected: ") + (QStringList{"Alt+", "Ctrl+", "Shift+"}.at(modifierClicked))));
    QCOMPARE(AppConfig->QuitShortcut, finallyStored);
    QCOMPARE(errorTexts().size(), 1);
}

void tst_ShortcutAssignment::dialogFontRuleSparesTheSelectionLabel()
{
    // The version and the font families are set before the dialog is created, because its fonts
    // are checked as they stand after creation.
    SetVersionForTesting(6);
    SetFontFamiliesForTesting({QStringLiteral("Segoe UI"), QStringLiteral("Arial")});
    const std::unique_ptr<TfrmShortcutAssignment> dialog(TForm::Create<TfrmShortcutAssignment>());
    QCOMPARE(dialog->font().family(), QStringLiteral("Segoe UI"));
    // 11 * 96 / 72 is 14.67, which rounds to 15.
    QCOMPARE(dialog->font().pixelSize(), 15); // 11 points at 96 pixels per inch
    QCOMPARE(dialog->Label1->font().family(), QStringLiteral("Segoe UI"));
    // Label2 keeps its own family, size and bold style, while Label1 follows the dialog's font.
    QCOMPARE(dialog->Label2->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(dialog->Label2->font().pixelSize(), 13);
    QVERIFY(dialog->Label2->font().bold());
}

// Supplies main(). The moc file included after it is needed because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(tst_ShortcutAssignment)
#include "tst_shortcut_assignment.moc"
