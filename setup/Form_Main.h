// SPDX-License-Identifier: MIT
#pragma once

#include "platform/forms.h"
#include "setup/controls.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;
class TColorDialog;
class TFontDialog;
class TOpenPictureDialog;
class TRzLabel;
class TRzURLLabel;
class TWallPaper;

/// The setup window, the program's main form: its controls hold the working copy of the settings
/// between ConfigToControls and ControlsToConfig; it saves them and starts the clock.
///
/// Its client area (below the menu bar) is 723 x 466 pixels; every component is a public member
/// under its design name, so that the dialogs' handlers, defined with their dialogs, reach them.
class TfrmConfig : public TForm {
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget *owner = nullptr);
    ~TfrmConfig() override;

    // The main menu.
    QMenuBar *MainMenu1 = nullptr;
    QMenu *mnFile = nullptr;
    QAction *Quit1 = nullptr;
    QMenu *mnOptions = nullptr;
    QAction *mnCreateDesktopShortcut = nullptr;
    QMenu *mnAssignKeyCombos = nullptr;
    QAction *mnAssignQuitShortcut = nullptr;
    QAction *mnAssignMinimizeShortcut = nullptr;
    QMenu *Help1 = nullptr;
    QAction *About1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Orsandelwebsite1 = nullptr;

    /// The client area below the menu bar; every control lies in it.
    QWidget *ClientArea = nullptr;

    QGroupBox *gbMessage = nullptr;
    TLabel *Label1 = nullptr;
    TEdit *edtCountdownCaption = nullptr;

    QGroupBox *gbColor = nullptr;
    TPanel *Panel1 = nullptr;
    TWallPaper *WallPaper1 = nullptr;
    TRzLabel *Label10 = nullptr; ///< "Color of Text": its font colour is the text colour
    TRzLabel *Label11 = nullptr; ///< "Color of Numbers": its font colour is the number colour
    QPushButton *btTextColor = nullptr;
    QPushButton *btNumColor = nullptr;
    QPushButton *btLoadImage = nullptr;
    TEdit *edtSplashScreenFile = nullptr; ///< hidden: the background picture's path
    TEdit *edtChangeColorPrd = nullptr;   ///< hidden: the colour-change period, limit in Tag
    TLabel *Label8 = nullptr;
    QComboBox *cbRandom = nullptr;

    QGroupBox *gbFonts = nullptr;
    TLabel *Label6 = nullptr;
    TRzLabel *lblTextFont = nullptr; ///< the text font sample "ABCDE"
    QPushButton *btnChangeTextFont = nullptr;
    TLabel *Label5 = nullptr;
    TRzLabel *lblNumberFont = nullptr; ///< the number font sample "12:30"
    QPushButton *btnChangeNumberFont = nullptr;

    QGroupBox *gbOptions = nullptr;
    QCheckBox *ckbShowSeconds = nullptr;
    QCheckBox *cbScreenSaver = nullptr;
    QCheckBox *cb24hourClock = nullptr;
    TPanel *Panel2 = nullptr; ///< the AM/PM texts, shown only in 12-hour mode
    TLabel *Label2 = nullptr;
    TEdit *edAM = nullptr;
    TLabel *Label3 = nullptr;
    TEdit *edPM = nullptr;
    TLabel *Label4 = nullptr;

    QGroupBox *gbShortcuts = nullptr;
    TLabel *Label7 = nullptr;
    TLabel *lblQuitShortcut = nullptr;
    TLabel *lblQuitConflict = nullptr;
    TLabel *lblMinimizeShortcut = nullptr;
    TLabel *lblMinimizeConflict = nullptr;

    TLabel *Label9 = nullptr;
    QComboBox *cbMonitor = nullptr;
    QPushButton *btnDoIt = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    TRzURLLabel *RzURLLabel1 = nullptr;

    // The common dialogs, kept for the window's whole life.
    TFontDialog *FontDialog1 = nullptr;
    TColorDialog *ColorDialog1 = nullptr;
    TOpenPictureDialog *OpenPictureDialog1 = nullptr;

    // Between the settings object and the controls.
    void ConfigToControls();
    void ControlsToConfig();
    void UpdateShortcutLabels();
    /// Raises "There are conflicting shortcuts! ..." while any two shortcut texts collide.
    void CheckShortcutConflicts();
    void UpdateColorPreview();
    void SetColorControlsVisible();

    // Handlers of this window.
    void FormCreate();
    void cb24hourClockClick();
    void edtChangeColorPrdChange(TEdit *sender);
    void edtMinsKeyPress(TEdit *sender, char &key);
    void btnDoItClick();
    void btnOKClick();
    void btnCancelClick();
    void Quit1Click();
    void Orsandelwebsite1Click();
    void About1Click();

    // Handlers that come with the dialogs, each defined in the dialog's own file.
    void btTextColorClick();
    void btNumColorClick();
    void btLoadImageClick();
    void btnChangeTextFontClick();
    void btnChangeNumberFontClick();
    void mnAssignQuitShortcutClick();
    void mnAssignMinimizeShortcutClick();
    void mnCreateDesktopShortcutClick();

private:
    void BuildControls();
    void BuildMenu();
    void BuildMessageBox();
    void BuildColorBox();
    void BuildColorPreview();
    void FitColorButtons();
    /// The dialog font rule, and the controls that must follow it by hand.
    void ApplyDialogFont();
    void BuildFontsBox();
    void BuildOptionsBox();
    void BuildShortcutsBox();
    void BuildWindowControls();
    void SetTabOrder();
    void CreateDialogs();
    void BindEvents();
    void FillMonitorList();
    void RemoveTaskbarEntry();
    void StartClockDirectly();
    static void PlaceConflictMark(TLabel *mark, const TLabel *label, bool shown);
};

/// The one setup window, created by the program's entry as the main form.
extern TfrmConfig *frmConfig;
