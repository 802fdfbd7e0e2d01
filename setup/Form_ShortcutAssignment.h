// SPDX-License-Identifier: MIT
#pragma once

#include "platform/forms.h"
#include "settings/vaksys.h"

#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

/// A group of radio buttons without a caption, laid out in Columns columns filled column by
/// column. ItemIndex is the zero-based position of the selected item, -1 while none is.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(QWidget *parent, const QStringList &items, int columns);

    int Count() const;
    int Columns() const { return m_columns; }
    QRadioButton *Button(int index) const;

    int ItemIndex() const;
    /// A number outside the items clears the selection. Runs no OnClick.
    void SetItemIndex(int index);

    /// Runs when the user selects an item (mouse or keyboard).
    std::function<void()> OnClick;

private:
    QButtonGroup *m_buttons = nullptr;
    int m_columns = 1;
};

/// The dialog that assigns the quit or the minimize shortcut: one modifier (Alt, Ctrl or Shift)
/// and one letter. It opens with the kind's stored text selected, refuses a combination that
/// another kind's stored text holds, and on OK writes the composed text into AppConfig.
class TfrmShortcutAssignment : public TForm {
    Q_OBJECT
public:
    explicit TfrmShortcutAssignment(QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;        ///< the instruction text of the kind
    TRadioGroup *RadioGroup1 = nullptr; ///< the letters "A" to "Z"
    QLabel *Label2 = nullptr;        ///< "Selected: " and the composed text
    QPushButton *BitBtn1 = nullptr;  ///< Cancel (Esc)
    QPushButton *BitBtn2 = nullptr;  ///< OK (Enter)
    TRadioGroup *RadioGroup2 = nullptr; ///< the modifiers "Alt", "Ctrl", "Shift"

    /// Sets the caption, the instruction and the selection for `kind`; nothing for the kind the
    /// dialog already edits.
    void SetShortcutKind(TShortcutKind kind);
    TShortcutKind ShortcutKind() const { return FShortcutKind; }
    /// Selects the modifier and the letter that `text` names, then refreshes Label2.
    void SelectShortcut(const QString &text);
    /// The modifier text and the letter selected; what is selected so far while a group has none.
    QString GetSelectedShortcut() const;
    void UpdateSelectedLabel();
    /// Raises the collision message when another kind's stored text equals the selection.
    void CheckConflicts();

    void FormCreate();
    void RadioGroup1Click();
    void RadioGroup2Click();
    /// OK: refuses an incomplete selection and a collision; otherwise stores and closes.
    void BitBtn2Click();

private:
    void BuildComponents();
    void BuildButtons();

    TShortcutKind FShortcutKind = TShortcutKind(0);
};

/// Runs the dialog for `kind` (skQuit or skMinimize) over the application's main form; true
/// exactly when it closed with OK, that is when it stored the composed text.
bool AssignShortcut(TShortcutKind kind);
