// SPDX-License-Identifier: MIT
#include "setup/controls.h"

#include "platform/colors.h"

#include <QEvent>
#include <QPalette>
#include <QValidator>

#include <utility>

QFont PixelFont(const char *family, int pixels, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

namespace {

/// Asks the edit whether a change is refused; the line edit undoes a refused edit of the user's.
class TypingLimit : public QValidator {
public:
    explicit TypingLimit(TEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &) const override
    {
        return m_edit->RefusesTyping(input) ? Invalid : Acceptable;
    }

private:
    TEdit *m_edit;
};

} // namespace

TLabel::TLabel(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    FitText();
}

void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    FitText();
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    FitText();
}

void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitText();
}

void TLabel::FitText()
{
    if (m_autoSize)
        resize(sizeHint());
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new TypingLimit(this));
    // Connected first, so the text before an edit is known whatever else listens.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { m_before = text; });
}

bool TEdit::RefusesTyping(const QString &after) const
{
    // A text the program sets is taken whole; the user may shorten a long text, never lengthen it.
    // The limit counts characters, not UTF-16 units.
    const auto length = [](const QString &text) { return text.toUcs4().size(); };
    const qsizetype afterLength = length(after);
    return m_userInput && m_maxLength > 0 && afterLength > m_maxLength && afterLength > length(m_before);
}

bool TEdit::event(QEvent *event)
{
    // Typing, pasting and dropping all arrive as the edit's own events.
    const bool outer = std::exchange(m_userInput, true);
    const bool handled = QLineEdit::event(event);
    m_userInput = outer;
    return handled;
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
