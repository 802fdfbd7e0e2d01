// SPDX-License-Identifier: MIT
#include "setup/Form_ShortcutAssignment.h"

#include "platform/application.h"
#include "platform/exception.h"
#include "setup/controls.h"
#include "setup/uVistaFuncs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <array>
#include <memory>

namespace {

// Lets the user pick one modifier and one letter as a shortcut and stores the composed text, such
// as "Ctrl+Q", in AppConfig. AssignShortcut creates the dialog, SetShortcutKind loads the stored
// text into the two radio groups through SelectShortcut, and GetSelectedShortcut turns the groups'
// positions back into text for the label, the collision check and the store. The kind must be set
// before the dialog is shown, since it decides which stored text is read, left out of the check
// and overwritten. AppConfig stays untouched until OK has passed both of its checks.
constexpr int kClientWidth = 271;
constexpr int kClientHeight = 411;
constexpr int kLetterColumns = 4;
constexpr int kModifierColumns = 3;

// Indexed by the modifier group's position, so the order must match kModifierWords and the
// captions given to RadioGroup2. The plus is part of the text because SelectShortcut splits at it.
constexpr std::array<const char *, 3> kModifierTexts{"Alt+", "Ctrl+", "Shift+"};
// What the text before the first "+" must be, compared with a to z folded, to select a modifier.
constexpr std::array<const char *, 3> kModifierWords{"ALT", "CTRL", "SHIFT"};

// Indexed by kind - 1, in kind order.
constexpr std::array<const char *, 4> kKindNames{"Quit Key", "Pause Key", "Minimize Key", "Restart Key"};

constexpr const char *kIncompleteMessage = "Please choose a modifier key and a letter";

// Position 0 is "A" and 25 is "Z"; SelectShortcut and GetSelectedShortcut convert between letter
// and position by that offset alone, so reordering the items would break both.
QStringList LetterItems()
{
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters.append(QString(QChar(c)));
    return letters;
}

/// Upper case for a to z only; every other character stays.
QChar AsciiUpper(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - u'a' + u'A') : c;
}

// A fresh dialog holds kind 0, which lies below skQuit and fails this test.
bool IsKind(TShortcutKind kind)
{
    return kind >= skQuit && kind <= skRestart;
}

// CheckConflicts appends the names of the colliding kinds directly, hence the blank at the end of
// each text.
QString ConflictPrefix(TShortcutKind kind)
{
    switch (kind) {
    case skQuit:
        return QStringLiteral("The Hot Key combination is conflicting with ");
    case skMinimize:
        return QStringLiteral("The Minimize Key combination is conflicting with ");
    default:
        return QStringLiteral("The key combination is conflicting with ");
    }
}

} // namespace

// ---- TRadioGroup ---------------------------------------------------------------------------

TRadioGroup::TRadioGroup(QWidget *parent, const QStringList &items, int columns)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this)), m_columns(std::max(columns, 1))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setSpacing(0);
    // Rounded up so that no item is left without a cell: 26 letters in 4 columns give (26 + 3) / 4
    // = 7 rows, and item 7, "H", starts column 1. With no items rows is 0, but then the loop that
    // divides by it does not run.
    const int rows = (int(items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        // The id is the item's position, so ItemIndex can return checkedId() unchanged, with -1
        // for no selection.
        m_buttons->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    // idClicked follows a click, not setChecked, which is why SetItemIndex triggers no OnClick.
    // The test inside matters because calling an empty std::function throws.
    connect(m_buttons, &QButtonGroup::idClicked, this, GuardedSlot([this] {
                if (OnClick)
                    OnClick();
            }));
}

int TRadioGroup::Count() const
{
    return int(m_buttons->buttons().size());
}

// Null for an index outside the items.
QRadioButton *TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

int TRadioGroup::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    // The lookup yields null for a position such as -1, which leads to the clearing branch below.
    // Otherwise the exclusive group unchecks the previous button itself.
    if (QAbstractButton *button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    if (QAbstractButton *checked = m_buttons->checkedButton()) {
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
}

// ---- TfrmShortcutAssignment ----------------------------------------------------------------

TfrmShortcutAssignment::TfrmShortcutAssignment(QWidget *owner) : TForm(owner)
{
    SetBorderStyle(bsToolWindow);
    SetPosition(poOwnerFormCenter);
    setFont(PixelFont("MS Sans Serif", 13));
    setFixedSize(kClientWidth, kClientHeight);
    BuildComponents();
    OnCreate = [this] { FormCreate(); };
}

void TfrmShortcutAssignment::BuildComponents()
{
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 8, 247, 65);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    RadioGroup1 = new TRadioGroup(this, LetterItems(), kLetterColumns);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(16, 113, 247, 188);
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 315, 193, 16);
    // A font of its own: it does not follow the dialog font rule.
    Label2->setFont(PixelFont("MS Sans Serif", 13, true));

    // The buttons must exist before the setTabOrder calls below. Those calls are needed because
    // creation order would put the modifier group last.
    BuildButtons();

    RadioGroup2 = new TRadioGroup(this, {QStringLiteral("Alt"), QStringLiteral("Ctrl"), QStringLiteral("Shift")},
                                  kModifierColumns);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setGeometry(16, 71, 247, 41);
    RadioGroup2->OnClick = [this] { RadioGroup2Click(); };

    // Modifier, letter, Cancel, OK.
    setTabOrder(RadioGroup2, RadioGroup1);
    setTabOrder(RadioGroup1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
}

void TfrmShortcutAssignment::BuildButtons()
{
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(55, 376, 161, 25);
    // In a Qt dialog an auto-default button takes over Enter while it has the focus; without this,
    // Enter on Cancel would not mean OK.
    BitBtn1->setAutoDefault(false);
    SetCancelButton(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(55, 345, 161, 25);
    BitBtn2->setDefault(true);
    SetDefaultButton(BitBtn2);
    connect(BitBtn2, &QPushButton::clicked, this, GuardedSlot([this] { BitBtn2Click(); }));
}

void TfrmShortcutAssignment::FormCreate()
{
    UseVistaDialogFont(this);
}

void TfrmShortcutAssignment::SetShortcutKind(TShortcutKind kind)
{
    // A repeated call with the same kind keeps what the user has selected so far.
    if (kind == FShortcutKind)
        return;
    FShortcutKind = kind;
    switch (kind) {
    case skQuit:
        SetCaption(QStringLiteral("Hot Key Setup"));
        Label1->setText(QStringLiteral(
            "Select a hot key combination to use when switching screens or ending the clock"));
        SelectShortcut(AppConfig->QuitShortcut);
        break;
    case skMinimize:
        SetCaption(QStringLiteral("Minimize Key Setup"));
        Label1->setText(
            QStringLiteral("Select a key combination to minimize the display without stopping the clock"));
        SelectShortcut(AppConfig->MinimizeShortcut);
        break;
    // Any other kind is recorded, but caption, instruction and selection stay as they were.
    default:
        break;
    }
}

void TfrmShortcutAssignment::SelectShortcut(const QString &text)
{
    // "Ctrl+Q" splits at index 4: "Ctrl" selects modifier 1 and 'Q' - 'A' = 16 selects the letter.
    // A text without a plus, the empty one included, clears both groups.
    const qsizetype plus = text.indexOf(u'+');
    if (plus < 0) {
        RadioGroup2->SetItemIndex(-1);
        RadioGroup1->SetItemIndex(-1);
    } else {
        // Nothing is trimmed: a blank before the word prevents the match.
        const QString modifier = text.left(plus);
        // An unknown word leaves the modifier group as it was. In a fresh dialog that means no
        // selection, and OK is refused until the user picks one.
        for (int i = 0; i < int(kModifierWords.size()); ++i) {
            if (SameTextAsciiCaseBlind(modifier, QString::fromLatin1(kModifierWords[i]))) {
                RadioGroup2->SetItemIndex(i);
                break;
            }
        }
        // A key name of several characters counts by its first; anything but a letter is "A".
        int letter = 0;
        if (plus + 1 < text.size()) {
            // "Alt+F4" gives 'F' and offset 5; "Alt+5" gives 53 - 65 = -12, which is out of range
            // and becomes 0.
            const int offset = int(AsciiUpper(text.at(plus + 1)).unicode()) - 'A';
            letter = offset >= 1 && offset < RadioGroup1->Count() ? offset : 0;
        }
        RadioGroup1->SetItemIndex(letter);
    }
    // Needed here because SetItemIndex runs no OnClick, so the click handlers do not refresh the
    // label.
    UpdateSelectedLabel();
}

QString TfrmShortcutAssignment::GetSelectedShortcut() const
{
    QString text;
    // Positions 1 and 16 compose "Ctrl+Q"; a modifier alone gives just "Ctrl+", a letter alone
    // just "Q".
    if (const int modifier = RadioGroup2->ItemIndex(); modifier >= 0 && modifier < int(kModifierTexts.size()))
        text += QLatin1String(kModifierTexts[modifier]);
    if (const int letter = RadioGroup1->ItemIndex(); letter >= 0 && letter < 26)
        text += QChar(u'A' + letter);
    return text;
}

void TfrmShortcutAssignment::UpdateSelectedLabel()
{
    Label2->setText(QStringLiteral("Selected: ") + GetSelectedShortcut());
}

void TfrmShortcutAssignment::CheckConflicts()
{
    const QString selected = GetSelectedShortcut();
    TShortcutKinds conflicts = 0;
    for (TShortcutKind kind : kShortcutKinds) {
        // The kind's own stored text never counts, so OK on it stores it again.
        if (kind != FShortcutKind && AppConfig->Shortcut(kind) == selected)
            conflicts |= ShortcutKindBit(kind);
    }
    if (conflicts == 0)
        return;
    QString names;
    for (TShortcutKind kind : kShortcutKinds) {
        if (Contains(conflicts, kind))
            names += QStringLiteral(", ") + QLatin1String(kKindNames[kind - 1]);
    }
    // Each name was added with ", " before it, so mid(2) drops the first separator: ", Pause Key"
    // becomes "Pause Key".
    throw Exception(ConflictPrefix(FShortcutKind) + names.mid(2));
}

void TfrmShortcutAssignment::RadioGroup1Click()
{
    UpdateSelectedLabel();
}

void TfrmShortcutAssignment::RadioGroup2Click()
{
    UpdateSelectedLabel();
}

void TfrmShortcutAssignment::BitBtn2Click()
{
    // The program's decision for a stored text that selected no modifier or no letter: such a
    // half combination is never stored; the user completes it or cancels.
    if (RadioGroup2->ItemIndex() < 0 || RadioGroup1->ItemIndex() < 0)
        throw Exception(QString::fromLatin1(kIncompleteMessage));
    // Throws on a collision, which skips both the store and SetModalResult below.
    CheckConflicts();
    if (IsKind(FShortcutKind))
        AppConfig->Shortcut(FShortcutKind) = GetSelectedShortcut();
    SetModalResult(mrOK);
}

bool AssignShortcut(TShortcutKind kind)
{
    // The dialog is deleted on return, although the main form is its owner, so each call starts
    // afresh from the stored text.
    const std::unique_ptr<TfrmShortcutAssignment> dialog(
        TForm::Create<TfrmShortcutAssignment>(Application->MainForm()));
    dialog->SetShortcutKind(kind);
    return dialog->ShowModal() == mrOK;
}
