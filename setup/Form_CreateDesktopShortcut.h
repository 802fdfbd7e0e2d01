// SPDX-License-Identifier: MIT
#pragma once

#include "platform/forms.h"

#include <QString>

class QLabel;
class QPushButton;

/// The desktop shortcut dialog: explains the shortcut, and its OK button saves every setting
/// into "quorvane.ini" beside the program and writes "Quorvane.lnk" (with its freedesktop
/// launcher) into the user's desktop folder. Create it owned by the setup window, show it
/// modally, then delete it. There is no cancel button: the close box ends it without effect.
class TfrmCreateDesktopShortcut : public TForm {
    Q_OBJECT
public:
    explicit TfrmCreateDesktopShortcut(QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *btnOK = nullptr;

    /// Writes the settings file and the link, confirms, and closes with mrOK. Raises on the
    /// first failure, leaving the dialog open: no desktop folder (checked before anything is
    /// written), the link object or one of its interfaces missing, "Unable to write to %s",
    /// or a failed call on the link object.
    void btnOKClick();

private:
    void BuildComponents();
};

/// The settings file that the shortcut names: "quorvane.ini" in the program's folder.
QString DesktopShortcutSettingsFile();
