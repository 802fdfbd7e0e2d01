// SPDX-License-Identifier: MIT
#pragma once

#include "platform/forms.h"

class QFrame;
class QLabel;
class QPushButton;

/// The about box: the program's icon, name and version and a line about the maker's web site.
/// Create it owned by the setup window, show it modally, then delete it.
class TAboutBox : public TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Comments = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *OKButton = nullptr;

    void FormCreate();
    void OKButtonClick();

private:
    void BuildComponents();
    void BuildPanel();
};
