// SPDX-License-Identifier: MIT
#include "setup/Form_CreateDesktopShortcut.h"

#include "platform/application.h"
#include "platform/exception.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/sysutils.h"
#include "settings/vaksys.h"
#include "setup/Form_Main.h"
#include "setup/uVistaFuncs.h"

#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

const QString kExplorerKey = QStringLiteral("Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer");
const QString kLinkName = QStringLiteral("Quorvane.lnk");

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The program's own decision where the desktop gives no folder: the link would otherwise be
// saved somewhere the user never looks, so the command refuses before it writes anything.
QString ExistingDesktopFolder()
{
    const QString desktop = TRegIniFile(kExplorerKey).ReadString(QStringLiteral("Shell Folders"),
                                                                 QStringLiteral("Desktop"), QString());
    if (desktop.isEmpty())
        throw Exception(QStringLiteral("No desktop folder is known"));
    if (!QFileInfo(desktop).isDir())
        throw Exception(QStringLiteral("The desktop folder \"%1\" does not exist").arg(desktop));
    return desktop;
}

} // namespace

QString DesktopShortcutSettingsFile()
{
    return ProgramFolder() + QStringLiteral("quorvane.ini");
}

TfrmCreateDesktopShortcut::TfrmCreateDesktopShortcut(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("frmCreateDesktopShortcut"));
    SetCaption(QStringLiteral("Desktop Shortcut"));
    SetBorderStyle(bsSingle);
    // Only the close box: a fixed dialog has nothing to minimise or maximise.
    SetBorderIcons(0);
    SetPosition(poOwnerFormCenter);
    // "Tahoma" at 10 points: 13 pixels at 96 pixels per inch; the dialog font rule may change it.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    setFont(font);
    setFixedSize(393, 198);
    BuildComponents();
}

void TfrmCreateDesktopShortcut::BuildComponents()
{
    Label1 = MakeLabel(this, "Label1",
                       QStringLiteral("A desktop Icon will be created.  Double click on the desktop ICON to start "
                                      "QUORVANE without first viewing the setup screen."),
                       QRect(8, 8, 377, 65));
    Label4 = MakeLabel(this, "Label4",
                       QStringLiteral("The current timer settings will be stored and retrieved when the desktop "
                                      "icon is clicked. "),
                       QRect(8, 71, 377, 49));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(153, 150, 79, 31);
    btnOK->setDefault(true);
    SetDefaultButton(btnOK);
    connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
    btnOK->setFocus();
}

void TfrmCreateDesktopShortcut::btnOKClick()
{
    const std::shared_ptr<ShellLinkObject> object = CreateShellLink();
    std::shared_ptr<IShellLinkA> link;
    std::shared_ptr<IPersistFile> persistFile;
    if (Failed(object->QueryShellLink(link)) || Failed(object->QueryPersistFile(persistFile)))
        throw EIntfCastError(SIntfCastError);

    // Read ahead of its turn, so that without a desktop the settings file stays untouched.
    const QString desktop = ExistingDesktopFolder();

    const QString programPath = ProgramFilePath();
    const QString programFolder = ProgramFolder();
    AppConfig->SettingsFile = DesktopShortcutSettingsFile();
    AppConfig->Save();
    OleCheck(link->SetPath(QLatin1Char('"') + programPath + QLatin1Char('"')));
    // A folder name may hold a double quote here, so the path is quoted with escapes.
    OleCheck(link->SetArguments(QStringLiteral("%1:%2 ").arg(QString::number(1), QString::number(1))
                                + QuoteCommandLineArgument(AppConfig->SettingsFile)));
    // Later saves of the setup window go to the default settings file again.
    AppConfig->SettingsFile.clear();
    OleCheck(link->SetRelativePath(programFolder, 0));
    OleCheck(link->SetWorkingDirectory(programFolder));
    OleCheck(link->SetDescription(QStringLiteral("Starts Quorvane without setup screen.")));
    OleCheck(link->SetIconLocation(programPath, 0));
    OleCheck(persistFile->Save(desktop + QLatin1Char('/') + kLinkName, false));
    ShowMessage(QStringLiteral("The desktop shortcut has been created successfully"));
    SetModalResult(mrOK);
}

void TfrmConfig::mnCreateDesktopShortcutClick()
{
    // The settings object holds the controls' values whether or not the user presses OK.
    ControlsToConfig();
    const std::unique_ptr<TfrmCreateDesktopShortcut> dialog(TForm::Create<TfrmCreateDesktopShortcut>(this));
    UseVistaDialogFont(dialog.get());
    dialog->ShowModal();
}
