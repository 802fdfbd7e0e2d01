// SPDX-License-Identifier: MIT
// The setup window's handlers that open a dialog: fonts, colours, the background picture and
// the shortcut assignment.
#include "setup/Form_Main.h"

#include "platform/dialogs.h"
#include "platform/labels.h"
#include "platform/wallpaper.h"
#include "settings/vaksys.h"
#include "setup/Form_ShortcutAssignment.h"
#include "setup/controls.h"

namespace {

// Seven entries: the combined one, PNG, the two JPEG entries twice over, bitmaps.
constexpr const char *kPictureFilter =
    "All (*.png;*.jpg;*.jpeg;*.jpg;*.jpeg;*.bmp)|*.png;*.jpg;*.jpeg;*.jpg;*.jpeg;*.bmp|"
    "Portable Network Graphics (*.png)|*.png|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
    "Bitmaps (*.bmp)|*.bmp";

/// The dialog opens on the whole settings font; only the face chosen is taken, into the
/// settings font and the sample, which both keep their own size, style and colour. A face
/// kept as it was leaves the settings font untouched, its stored record included.
void ChangeFace(TFontDialog &dialog, TFont &settingsFont, TRzLabel &sample)
{
    dialog.SetFont(settingsFont);
    if (!dialog.Execute())
        return;
    const QString face = dialog.Font().Name();
    if (face == settingsFont.Name())
        return;
    settingsFont.SetName(face);
    sample.Font().SetName(face);
}

/// The colour lives in the label until the controls are copied into the settings.
void ChangeColor(TColorDialog &dialog, TRzLabel &label)
{
    dialog.SetColor(label.Font().Color());
    if (dialog.Execute())
        label.Font().SetColor(dialog.Color());
}

} // namespace

void TfrmConfig::CreateDialogs()
{
    FontDialog1 = new TFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
    ColorDialog1 = new TColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    OpenPictureDialog1 = new TOpenPictureDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->SetDefaultExt(QStringLiteral("*.jpg"));
    OpenPictureDialog1->SetOptions(ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofNoNetworkButton |
                                   ofEnableSizing);
    OpenPictureDialog1->SetFilter(QString::fromLatin1(kPictureFilter));
}

void TfrmConfig::btnChangeNumberFontClick()
{
    ChangeFace(*FontDialog1, *AppConfig->NumberFont, *lblNumberFont);
}

void TfrmConfig::btnChangeTextFontClick()
{
    ChangeFace(*FontDialog1, *AppConfig->TextFont, *lblTextFont);
}

void TfrmConfig::btTextColorClick()
{
    ChangeColor(*ColorDialog1, *Label10);
}

void TfrmConfig::btNumColorClick()
{
    ChangeColor(*ColorDialog1, *Label11);
}

void TfrmConfig::btLoadImageClick()
{
    OpenPictureDialog1->SetFileName(edtSplashScreenFile->text());
    if (!OpenPictureDialog1->Execute())
        return;
    edtSplashScreenFile->setText(OpenPictureDialog1->FileName());
    // A file the loader cannot read leaves the preview empty, silently; the path stays.
    WallPaper1->AdvImage()->LoadFromFile(edtSplashScreenFile->text());
}

void TfrmConfig::mnAssignQuitShortcutClick()
{
    if (AssignShortcut(skQuit))
        UpdateShortcutLabels();
}

void TfrmConfig::mnAssignMinimizeShortcutClick()
{
    if (AssignShortcut(skMinimize))
        UpdateShortcutLabels();
}
