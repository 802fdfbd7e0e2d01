// SPDX-License-Identifier: MIT
#include "setup/controls.h"

#include "platform/colors.h"

#include <QPalette>
#include <QValidator>

namespace {

/// Refuses an edit of the user's that makes the text longer than the limit, and nothing else.
/// The line edit asks it only for the user's edits, never for a text the program sets.
class TypingLimit : public QValidator {
public:
    explicit TypingLimit(TEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &) const override
    {
        const int limit = m_edit->MaxLength();
        const bool grows = input.size() > m_edit->text().size();
        return limit > 0 && grows && input.size() > limit ? Invalid : Acceptable;
    }

private:
    TEdit *m_edit;
};

} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TypingLimit(this));
}

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
}

void TPanel::SetColor(TColor color)
{
    m_color = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(color));
    setPalette(palette);
    setAutoFillBackground(true);
}
