// SPDX-License-Identifier: MIT
#include "setup/Form_about.h"

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// Builds the about box in code at fixed pixel positions: the constructor sets up the window and
// its font, then creates the panel with its labels and the OK button. The text of Comments is
// filled in later by FormCreate, through the OnCreate hook. OK closes the box by setting the modal
// result.
constexpr const char *kProgramIcon = ":/quorvane.png";

// No layout manages these labels, so adjustSize fits each one to its text once, in the font it
// inherits at that moment.
QLabel *MakeLabel(QWidget *parent, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *owner) : TForm(owner)
{
    SetCaption(QStringLiteral("About"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // "MS Sans Serif" at 8 points (11 pixels at 96 pixels per inch); never the dialog font rule.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(298, 213);
    // Must follow setFont, or MakeLabel would measure its texts in another font.
    BuildComponents();
    OnCreate = [this] { FormCreate(); };
}

void TAboutBox::BuildComponents()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 281, 161);
    // A lowered outer and a raised inner bevel: an etched frame.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    BuildPanel();

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 180, 75, 25);
    OKButton->setDefault(true);
    SetDefaultButton(OKButton);
    connect(OKButton, &QPushButton::clicked, this, GuardedSlot([this] { OKButtonClick(); }));
    OKButton->setFocus();
}

void TAboutBox::BuildPanel()
{
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(29, 16, 32, 32);
    // QIcon does not scale a picture up, so a smaller one stays small within the 32 x 32 label.
    ProgramIcon->setPixmap(QIcon(QString::fromLatin1(kProgramIcon)).pixmap(32, 32));

    ProductName = MakeLabel(Panel1, QStringLiteral("Quorvane"), 103, 16);
    Version = MakeLabel(Panel1, QStringLiteral("Version 4.0"), 103, 48);
    Label1 = MakeLabel(Panel1, QStringLiteral(QUORVANE_WEB_ADDRESS), 8, 96);

    // Not made with MakeLabel: word wrap needs a box of fixed width, and the text is not set yet.
    Comments = new QLabel(Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setGeometry(8, 115, 265, 38);
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TAboutBox::FormCreate()
{
    // The literals are joined at compile time, so QUORVANE_WEB_HOST must be a string literal
    // macro.
    Comments->setText(QStringLiteral("Quorvane comes to you courtesy of its maker, " QUORVANE_WEB_HOST "."));
}

void TAboutBox::OKButtonClick()
{
    SetModalResult(mrOK);
}
