// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

/// The setup windows' fonts: a face at a size in pixels, bold or not.
QFont PixelFont(const char *family, int pixels, bool bold = false);

/// A text label. With AutoSize (the default) it takes the size of its text whenever the text
/// or its font changes, including a font it takes from its form (the dialog font rule); its
/// left edge stays. Without AutoSize its box stays as set.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(const QString &caption, QWidget *parent = nullptr);

    bool AutoSize() const { return m_autoSize; }
    /// Switching it on sizes the label at once; switching it off keeps the current box.
    void SetAutoSize(bool autoSize);
    void SetCaption(const QString &caption);

protected:
    void changeEvent(QEvent *event) override;

private:
    void FitText();

    bool m_autoSize = true;
};

/// A single-line edit whose MaxLength limits only what the user types or pastes: a text that the
/// program sets is taken whole, and a longer text can still be shortened. Tag is a free number
/// the form reads (the period edit keeps its limit there).
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    int MaxLength() const { return m_maxLength; }
    /// 0: no limit.
    void SetMaxLength(int length) { m_maxLength = length; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    /// Whether an edit to `after` is the user's and goes beyond MaxLength.
    bool RefusesTyping(const QString &after) const;

protected:
    bool event(QEvent *event) override;

private:
    int m_maxLength = 0;
    int m_tag = 0;
    QString m_before;         ///< the text as it stood before the edit now being checked
    bool m_userInput = false; ///< inside one of the edit's own events: the user's doing
};

/// A panel whose colour is a framework colour value, kept as it was given (a system colour
/// stays a system colour), and painted as its background.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor color);

private:
    TColor m_color = 0;
};
