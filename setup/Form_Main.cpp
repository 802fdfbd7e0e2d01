// SPDX-License-Identifier: MIT
#include "setup/Form_Main.h"

#include "clock/Form_Clock.h"
#include "platform/application.h"
#include "platform/colors.h"
#include "platform/exception.h"
#include "platform/labels.h"
#include "platform/screen.h"
#include "platform/sysutils.h"
#include "platform/wallpaper.h"
#include "platform/windows.h"
#include "settings/vaksys.h"
#include "setup/Form_about.h"
#include "setup/controls.h"
#include "setup/layout_report.h"
#include "setup/uVistaFuncs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

TfrmConfig *frmConfig = nullptr;

namespace {

constexpr int kClientWidth = 723;
constexpr int kClientHeight = 466;
constexpr int kSampleFontPoints = 14;
constexpr int kConflictMarkGap = 6;
constexpr int kColorButtonWidth = 96;
constexpr int kColorColumnGap = 4; // the least room left and right of the colour buttons
constexpr const char *kConflictMessage =
    "There are conflicting shortcuts! Please adjust the shortcuts before continue";

// The background schedule's texts; an item's index is the stored schedule index.
constexpr std::array<const char *, 13> kScheduleTexts{
    "Never - do not change the background",
    "Every 1 minute",
    "Every 2 minutes (1:00, 1:02, 1:04, ...)",
    "Every 5 minutes (1:00, 1:05, 1:10, ...)",
    "Every 10 minutes (1:00, 1:10, 1:20, ...)",
    "Every 15 minutes (1:15, 1:30, 1:45, ...)",
    "Every 20 minutes (1:00, 1:20, 1:40, ...)",
    "Every 30 minutes (1:00, 1:30, 2:00, ...)",
    "Every 1 hour (1:00, 2:00, 3:00, ...)",
    "Every 2 hours (2:00, 4:00, 6:00, ...)",
    "Every 4 hours (12:00, 4:00, 8:00, 12:00, ...)",
    "Every 8 hours (12:00, 8:00, 4:00, ...)",
    "Every 12 hours (12:00, 24:00, 12:00, ...)",
};

template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    auto *label = Named(new TLabel(text, parent), name);
    label->move(left, top);
    return label;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const char *caption, const QRect &bounds)
{
    auto *button = Named(new QPushButton(QString::fromLatin1(caption), parent), name);
    button->setGeometry(bounds);
    return button;
}

QCheckBox *MakeCheckBox(QWidget *parent, const char *name, const char *caption, int top)
{
    auto *box = Named(new QCheckBox(QString::fromLatin1(caption), parent), name);
    box->setGeometry(12, top, 310, 22);
    return box;
}

TEdit *MakeEdit(QWidget *parent, const char *name, const QRect &bounds, int maxLength = 0)
{
    auto *edit = Named(new TEdit(parent), name);
    edit->setGeometry(bounds);
    edit->SetMaxLength(maxLength);
    return edit;
}

/// A group box without a caption: where the box has a title, a label inside gives it.
QGroupBox *MakeGroupBox(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *box = Named(new QGroupBox(parent), name);
    box->setGeometry(bounds);
    return box;
}

/// A transparent sample label with a font of its own.
TRzLabel *MakeFontLabel(QWidget *parent, const char *name, const char *text, const char *family, int pixels)
{
    auto *label = Named(new TRzLabel(parent), name);
    label->Font().SetName(QString::fromLatin1(family));
    label->Font().SetHeight(-pixels);
    label->Font().SetStyle(fsBold);
    label->SetCaption(QString::fromLatin1(text));
    return label;
}

TLabel *MakeConflictMark(QWidget *parent, const char *name, int top)
{
    auto *mark = MakeLabel(parent, name, QStringLiteral("!!!"), 0, top);
    mark->setFont(PixelFont("MS Sans Serif", 11, true));
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(clRed));
    mark->setPalette(palette);
    mark->hide();
    return mark;
}

/// Passes the edit's typed characters through a key-press handler before the edit takes them;
/// a character that the handler sets to 0 is dropped. Tab, Enter and Esc stay dialog keys.
class KeyPressFilter : public QObject {
public:
    KeyPressFilter(TEdit *edit, std::function<void(char &)> handler)
        : QObject(edit), m_handler(std::move(handler))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const QString text = keyEvent->text();
        if (text.isEmpty() || IsDialogKey(keyEvent->key()))
            return false;
        const char16_t code = text.at(0).unicode();
        // The handler sees an 8-bit character; anything beyond Latin-1 is no digit either.
        char key = code < 0x100 ? char(code) : '?';
        Guard([&] { m_handler(key); });
        return key == 0;
    }

private:
    static bool IsDialogKey(int key)
    {
        return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_Escape;
    }

    std::function<void(char &)> m_handler;
};

} // namespace

TfrmConfig::TfrmConfig(QWidget *owner) : TForm(owner)
{
    setObjectName(QStringLiteral("frmConfig"));
    SetCaption(QStringLiteral("Quorvane"));
    SetBorderStyle(bsSingle);
    // The system menu and the close box only: no minimise or maximise box.
    SetBorderIcons(0);
    SetPosition(poDesktopCenter);
    setFont(PixelFont("MS Sans Serif", 13));
    OnCreate = [this] { FormCreate(); };
    // A direct start shows the clock first: its first frame does not wait for the controls of
    // a window that will not show.
    if (!AppConfig->StartsClockDirectly())
        BuildControls();
}

void TfrmConfig::BuildControls()
{
    ClientArea = Named(new QWidget(this), "ClientArea");
    ClientArea->setFixedSize(kClientWidth, kClientHeight);
    BuildMenu();
    // The menu bar sits above the client area; the window takes their joint size and keeps it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(ClientArea);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    BuildMessageBox();
    BuildColorBox();
    BuildFontsBox();
    BuildOptionsBox();
    BuildShortcutsBox();
    BuildWindowControls();
    SetTabOrder();
    CreateDialogs();
    BindEvents();
}

TfrmConfig::~TfrmConfig()
{
    if (frmConfig == this)
        frmConfig = nullptr;
}

void TfrmConfig::BuildMenu()
{
    MainMenu1 = Named(new QMenuBar(this), "MainMenu1");
    mnFile = Named(MainMenu1->addMenu(QStringLiteral("&File")), "mnFile");
    Quit1 = Named(mnFile->addAction(QStringLiteral("Quit")), "Quit1");

    mnOptions = Named(MainMenu1->addMenu(QStringLiteral("&Options")), "mnOptions");
    mnCreateDesktopShortcut =
        Named(mnOptions->addAction(QStringLiteral("&Create desktop shortcut")), "mnCreateDesktopShortcut");
    mnAssignKeyCombos = Named(mnOptions->addMenu(QStringLiteral("Shortcut key combinations")), "mnAssignKeyCombos");
    mnAssignQuitShortcut =
        Named(mnAssignKeyCombos->addAction(QStringLiteral("Assign quit key combination")), "mnAssignQuitShortcut");
    mnAssignMinimizeShortcut = Named(
        mnAssignKeyCombos->addAction(QStringLiteral("Assign minimize key combination")), "mnAssignMinimizeShortcut");

    Help1 = Named(MainMenu1->addMenu(QStringLiteral("Help")), "Help1");
    About1 = Named(Help1->addAction(QStringLiteral("About")), "About1");
    N1 = Named(Help1->addSeparator(), "N1");
    Orsandelwebsite1 = Named(Help1->addAction(QStringLiteral("Orsandel website")), "Orsandelwebsite1");
}

void TfrmConfig::BuildMessageBox()
{
    gbMessage = MakeGroupBox(ClientArea, "gbMessage", {8, 6, 707, 62});
    Label1 = MakeLabel(gbMessage, "Label1", QStringLiteral("Optional message at top of screen"), 12, 10);
    edtCountdownCaption = MakeEdit(gbMessage, "edtCountdownCaption", {12, 30, 683, 22}, 50);
    edtCountdownCaption->setFont(PixelFont("MS Sans Serif", 13, true));
}

void TfrmConfig::BuildColorBox()
{
    gbColor = MakeGroupBox(ClientArea, "gbColor", {8, 74, 338, 178});
    BuildColorPreview();
    btTextColor = MakeButton(gbColor, "btTextColor", "Text color", {236, 14, kColorButtonWidth, 26});
    btNumColor = MakeButton(gbColor, "btNumColor", "Number color", {236, 46, kColorButtonWidth, 26});
    btLoadImage = MakeButton(gbColor, "btLoadImage", "Background", {236, 78, kColorButtonWidth, 26});

    edtSplashScreenFile = MakeEdit(gbColor, "edtSplashScreenFile", {8, 108, 222, 22});
    edtSplashScreenFile->hide();
    edtChangeColorPrd = MakeEdit(gbColor, "edtChangeColorPrd", {236, 108, 30, 22}, 2);
    edtChangeColorPrd->SetTag(30);
    edtChangeColorPrd->setFont(PixelFont("Arial", 13, true));
    edtChangeColorPrd->setText(QStringLiteral("5"));

    Label8 = MakeLabel(gbColor, "Label8", QStringLiteral("Select a new random background:"), 8, 116);
    cbRandom = Named(new QComboBox(gbColor), "cbRandom");
    cbRandom->setGeometry(8, 136, 324, 24);
    cbRandom->setMaxVisibleItems(int(kScheduleTexts.size()));
    for (const char *text : kScheduleTexts)
        cbRandom->addItem(QString::fromLatin1(text));
}

void TfrmConfig::FitColorButtons()
{
    // One column between the preview and the box's edge, as wide as its widest caption needs
    // with the style's margins, and never narrower than designed.
    const std::array<QPushButton *, 3> buttons{btTextColor, btNumColor, btLoadImage};
    int width = kColorButtonWidth;
    for (const QPushButton *button : buttons)
        width = std::max(width, button->sizeHint().width());
    const int roomLeft = Panel1->geometry().right() + 1;
    const int roomRight = gbColor->width();
    width = std::min(width, roomRight - roomLeft - 2 * kColorColumnGap);
    const int left = (roomLeft + roomRight - width) / 2;
    for (QPushButton *button : buttons)
        button->setGeometry(left, button->y(), width, button->height());
}

void TfrmConfig::ApplyDialogFont()
{
    UseVistaDialogFont(this);
    FitColorButtons();
}

void TfrmConfig::BuildColorPreview()
{
    Panel1 = Named(new TPanel(gbColor), "Panel1");
    Panel1->setGeometry(8, 14, 222, 90);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setCursor(Qt::PointingHandCursor);
    Panel1->setToolTip(QStringLiteral("The color in which the screen background will appear"));

    // Inside the one-pixel frame; without a hint of its own it shows the panel's.
    WallPaper1 = Named(new TWallPaper(Panel1), "WallPaper1");
    WallPaper1->setGeometry(1, 1, 220, 88);
    WallPaper1->SetImagePosition(ipTiled);

    Label10 = MakeFontLabel(WallPaper1, "Label10", "Color of Text", "Arial", 15);
    Label10->move(59, 13);
    Label10->setCursor(Qt::PointingHandCursor);
    Label10->setToolTip(QStringLiteral("The color in which the screen text will appear"));
    Label11 = MakeFontLabel(WallPaper1, "Label11", "Color of Numbers", "Arial", 15);
    Label11->move(44, 51);
    Label11->setCursor(Qt::PointingHandCursor);
    Label11->setToolTip(QStringLiteral("The color which the countdown numbers will appear"));
}

void TfrmConfig::BuildFontsBox()
{
    gbFonts = MakeGroupBox(ClientArea, "gbFonts", {354, 74, 361, 92});
    const auto row = [this](const char *captionName, const char *caption, int top) {
        auto *label = MakeLabel(gbFonts, captionName, QString::fromLatin1(caption), 8, top + 7);
        label->SetAutoSize(false);
        label->setGeometry(8, top + 7, 90, 20);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto sample = [this](const char *name, const char *text, int top) {
        TRzLabel *label = MakeFontLabel(gbFonts, name, text, "Arial", 19);
        label->SetAutoSize(false);
        label->SetBounds(108, top, 140, 34);
        label->SetAlignment(taCenter);
        label->SetLayout(tlCenter);
        label->setCursor(Qt::PointingHandCursor);
        return label;
    };
    Label6 = row("Label6", "Text Font", 10);
    lblTextFont = sample("lblTextFont", "ABCDE", 10);
    btnChangeTextFont = MakeButton(gbFonts, "btnChangeTextFont", "Change...", {262, 14, 90, 26});
    Label5 = row("Label5", "Number Font", 48);
    lblNumberFont = sample("lblNumberFont", "12:30", 48);
    btnChangeNumberFont = MakeButton(gbFonts, "btnChangeNumberFont", "Change...", {262, 52, 90, 26});
}

void TfrmConfig::BuildOptionsBox()
{
    gbOptions = MakeGroupBox(ClientArea, "gbOptions", {8, 258, 338, 200});
    ckbShowSeconds = MakeCheckBox(gbOptions, "ckbShowSeconds", "Show Seconds", 12);
    cbScreenSaver = MakeCheckBox(gbOptions, "cbScreenSaver", "Prevent screen saver from activating", 36);
    cb24hourClock = MakeCheckBox(gbOptions, "cb24hourClock", "24 hour clock", 60);

    Panel2 = Named(new TPanel(gbOptions), "Panel2");
    Panel2->setGeometry(12, 88, 312, 100);
    Label2 = MakeLabel(Panel2, "Label2", QStringLiteral("Optional 12 hour AM String:"), 0, 6);
    edAM = MakeEdit(Panel2, "edAM", {220, 2, 60, 22}, 4);
    Label3 = MakeLabel(Panel2, "Label3", QStringLiteral("Optional 12 hour PM String:"), 0, 36);
    edPM = MakeEdit(Panel2, "edPM", {220, 32, 60, 22}, 4);
    Label4 = MakeLabel(Panel2, "Label4", QStringLiteral("Leave AM/PM blank to omit"), 0, 68);
}

void TfrmConfig::BuildShortcutsBox()
{
    gbShortcuts = MakeGroupBox(ClientArea, "gbShortcuts", {354, 172, 361, 86});
    Label7 = MakeLabel(gbShortcuts, "Label7",
                       QStringLiteral("While the clock is running you can use the following:"), 6, 12);
    lblQuitShortcut = MakeLabel(gbShortcuts, "lblQuitShortcut", QStringLiteral("Your quit shortcut key is: "), 12, 37);
    lblQuitConflict = MakeConflictMark(gbShortcuts, "lblQuitConflict", 39);
    lblMinimizeShortcut =
        MakeLabel(gbShortcuts, "lblMinimizeShortcut", QStringLiteral("Your minimize shortcut key is: "), 12, 59);
    lblMinimizeConflict = MakeConflictMark(gbShortcuts, "lblMinimizeConflict", 61);
}

void TfrmConfig::BuildWindowControls()
{
    Label9 = MakeLabel(ClientArea, "Label9", QStringLiteral("Display clock on which monitor?"), 354, 268);
    cbMonitor = Named(new QComboBox(ClientArea), "cbMonitor");
    cbMonitor->setGeometry(354, 288, 200, 24);

    btnOK = MakeButton(ClientArea, "btnOK", "Save", {472, 330, 100, 27});
    btnCancel = MakeButton(ClientArea, "btnCancel", "Cancel", {472, 361, 100, 27});
    btnDoIt = MakeButton(ClientArea, "btnDoIt", "&Start clock", {586, 330, 129, 58});
    btnDoIt->setDefault(true);
    SetDefaultButton(btnDoIt);
    SetCancelButton(btnCancel);
    btnDoIt->setFocus();

    RzURLLabel1 = Named(new TRzURLLabel(ClientArea), "RzURLLabel1");
    RzURLLabel1->Font().SetName(QStringLiteral("MS Sans Serif"));
    RzURLLabel1->Font().SetHeight(-11);
    RzURLLabel1->Font().SetStyle(fsUnderline);
    RzURLLabel1->Font().SetColor(clHighlight);
    RzURLLabel1->SetCaption(QStringLiteral("Quorvane - courtesy of " QUORVANE_WEB_HOST));
    RzURLLabel1->SetURL(QStringLiteral(QUORVANE_WEB_ADDRESS));
    // Right-justified: its right edge stays on the window's right margin.
    RzURLLabel1->SetAlignment(taRightJustify);
    RzURLLabel1->move(kClientWidth - 8 - RzURLLabel1->Width(), 444);
}

void TfrmConfig::SetTabOrder()
{
    const std::array<QWidget *, 19> order{
        edtCountdownCaption, btTextColor, btNumColor, edtChangeColorPrd, btLoadImage, edtSplashScreenFile,
        cbRandom, btnChangeTextFont, btnChangeNumberFont, ckbShowSeconds, cbScreenSaver, cb24hourClock,
        edAM, edPM, btnDoIt, btnOK, btnCancel, cbMonitor, edtCountdownCaption,
    };
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TfrmConfig::BindEvents()
{
    connect(btnDoIt, &QPushButton::clicked, this, GuardedSlot([this] { btnDoItClick(); }));
    connect(btnOK, &QPushButton::clicked, this, GuardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, GuardedSlot([this] { btnCancelClick(); }));
    connect(Quit1, &QAction::triggered, this, GuardedSlot([this] { Quit1Click(); }));
    connect(Orsandelwebsite1, &QAction::triggered, this, GuardedSlot([this] { Orsandelwebsite1Click(); }));
    connect(About1, &QAction::triggered, this, GuardedSlot([this] { About1Click(); }));
    connect(mnCreateDesktopShortcut, &QAction::triggered, this,
            GuardedSlot([this] { mnCreateDesktopShortcutClick(); }));
    connect(mnAssignQuitShortcut, &QAction::triggered, this, GuardedSlot([this] { mnAssignQuitShortcutClick(); }));
    connect(mnAssignMinimizeShortcut, &QAction::triggered, this,
            GuardedSlot([this] { mnAssignMinimizeShortcutClick(); }));
    connect(btTextColor, &QPushButton::clicked, this, GuardedSlot([this] { btTextColorClick(); }));
    connect(btNumColor, &QPushButton::clicked, this, GuardedSlot([this] { btNumColorClick(); }));
    connect(btLoadImage, &QPushButton::clicked, this, GuardedSlot([this] { btLoadImageClick(); }));
    connect(btnChangeTextFont, &QPushButton::clicked, this, GuardedSlot([this] { btnChangeTextFontClick(); }));
    connect(btnChangeNumberFont, &QPushButton::clicked, this, GuardedSlot([this] { btnChangeNumberFontClick(); }));
    // The samples open the same dialogs as their buttons; labels run clicks inside the guard.
    lblTextFont->OnClick = [this] { btnChangeTextFontClick(); };
    lblNumberFont->OnClick = [this] { btnChangeNumberFontClick(); };
    // Fires on every change of the check state, the program's own included.
    connect(cb24hourClock, &QCheckBox::toggled, this, GuardedSlot([this] { cb24hourClockClick(); }));
    // Fires on every change of the text, the program's own included.
    connect(edtChangeColorPrd, &QLineEdit::textChanged, this,
            GuardedSlot([this] { edtChangeColorPrdChange(edtChangeColorPrd); }));
    new KeyPressFilter(edtChangeColorPrd, [this](char &key) { edtMinsKeyPress(edtChangeColorPrd, key); });
}

// ---- Settings and controls -----------------------------------------------------------------

void TfrmConfig::ConfigToControls()
{
    edtCountdownCaption->setText(AppConfig->CountdownCaption);
    // The program's decision for a stored period above the edit's limit: the hidden edit takes
    // the limit, silently. Nobody can see or change that edit, so an error box at start-up
    // would only puzzle, and every later step still fills its control.
    const int period = std::min<int>(AppConfig->ColorChange, edtChangeColorPrd->Tag());
    edtChangeColorPrd->setText(QString::number(period));
    lblNumberFont->Font().SetName(AppConfig->NumberFont->Name());
    lblNumberFont->Font().SetSize(kSampleFontPoints);
    lblTextFont->Font().SetName(AppConfig->TextFont->Name());
    lblTextFont->Font().SetSize(kSampleFontPoints);
    ckbShowSeconds->setChecked(AppConfig->ShowSeconds);
    cb24hourClock->setChecked(AppConfig->Use24Hour); // runs cb24hourClockClick on a change
    edAM->setText(AppConfig->AMString);
    edPM->setText(AppConfig->PMString);
    cbScreenSaver->setChecked(AppConfig->DisableScreenSaver);
    cbMonitor->setCurrentIndex(AppConfig->MonitorNumber); // no selection for a missing monitor
    edtSplashScreenFile->setText(AppConfig->BackgroundImage);
    WallPaper1->AdvImage()->LoadFromFile(edtSplashScreenFile->text());
    cbRandom->setCurrentIndex(AppConfig->RandomIndex); // no selection outside 0 to 12
    UpdateColorPreview();
    SetColorControlsVisible();
    UpdateShortcutLabels();
    // For the case in which setting the check box changed nothing and so ran no handler.
    Panel2->setVisible(!cb24hourClock->isChecked());
}

void TfrmConfig::ControlsToConfig()
{
    AppConfig->CountdownCaption = edtCountdownCaption->text(); // the setting keeps its first 50
    AppConfig->ColorChange = static_cast<std::uint8_t>(StrToInt(edtChangeColorPrd->text()));
    AppConfig->NumberFont->SetName(lblNumberFont->Font().Name());
    AppConfig->TextFont->SetName(lblTextFont->Font().Name());
    AppConfig->ShowSeconds = ckbShowSeconds->isChecked();
    AppConfig->Use24Hour = cb24hourClock->isChecked();
    AppConfig->AMString = edAM->text();
    AppConfig->PMString = edPM->text();
    AppConfig->BackgroundImage = edtSplashScreenFile->text();
    AppConfig->DisableScreenSaver = cbScreenSaver->isChecked();
    AppConfig->SetTextColor(Label10->Font().Color());
    AppConfig->SetNumberColor(Label11->Font().Color());
    AppConfig->BackgroundColor = Panel1->Color();
    AppConfig->RandomIndex = cbRandom->currentIndex();
    // The program's decision for a list without a selection (the stored monitor is not present):
    // the settings keep the monitor number they held, so that reconnecting it brings it back;
    // the clock falls back to a present monitor by itself.
    if (cbMonitor->currentIndex() >= 0)
        AppConfig->MonitorNumber = cbMonitor->currentIndex();
}

void TfrmConfig::UpdateShortcutLabels()
{
    lblQuitShortcut->SetCaption(QStringLiteral("Your quit shortcut key is: ") + AppConfig->QuitShortcut);
    lblMinimizeShortcut->SetCaption(QStringLiteral("Your minimize shortcut key is: ") + AppConfig->MinimizeShortcut);
    const TShortcutKinds conflicts = AppConfig->ShortcutConflicts();
    // Pause and restart have no label here; they still stop the start.
    PlaceConflictMark(lblQuitConflict, lblQuitShortcut, Contains(conflicts, skQuit));
    PlaceConflictMark(lblMinimizeConflict, lblMinimizeShortcut, Contains(conflicts, skMinimize));
}

void TfrmConfig::PlaceConflictMark(TLabel *mark, const TLabel *label, bool shown)
{
    if (shown)
        mark->move(label->x() + label->width() + kConflictMarkGap, mark->y());
    mark->setVisible(shown);
}

void TfrmConfig::CheckShortcutConflicts()
{
    if (AppConfig->ShortcutConflicts() != 0)
        throw Exception(QString::fromLatin1(kConflictMessage));
}

void TfrmConfig::UpdateColorPreview()
{
    Panel1->SetColor(AppConfig->BackgroundColor);
    Label10->Font().SetColor(AppConfig->GetTextColor());
    Label11->Font().SetColor(AppConfig->GetNumberColor());
}

void TfrmConfig::SetColorControlsVisible()
{
    Panel1->show();
    btTextColor->show();
    btNumColor->show();
    edtChangeColorPrd->hide();
}

// ---- Handlers ------------------------------------------------------------------------------

void TfrmConfig::cb24hourClockClick()
{
    // The AM/PM texts are edited only in 12-hour mode; they are taken back in either mode.
    Panel2->setVisible(!cb24hourClock->isChecked());
}

void TfrmConfig::edtChangeColorPrdChange(TEdit *sender)
{
    const int value = StrToIntDef(sender->text(), 0);
    if (value <= sender->Tag())
        return;
    {
        // The handler's own write must not run it a second time.
        const QSignalBlocker blocker(sender);
        sender->setText(QString::number(sender->Tag()));
        sender->selectAll();
    }
    // The message names the limit the check really applies.
    throw Exception(QStringLiteral("Maximum value is %1").arg(sender->Tag()));
}

void TfrmConfig::edtMinsKeyPress(TEdit *, char &key)
{
    if (key == 8 || (key >= '0' && key <= '9'))
        return;
    QApplication::beep();
    key = 0;
}

void TfrmConfig::FormCreate()
{
    RemoveTaskbarEntry();
    SetCaption(QStringLiteral("Quorvane"));
    if (AppConfig->StartsClockDirectly()) {
        StartClockDirectly();
        return;
    }
    FillMonitorList();
    ApplyDialogFont();
    Application->ShowMainForm = true;
    ConfigToControls();
    WriteLayoutReportWhenShown(*this);
}

void TfrmConfig::FillMonitorList()
{
    cbMonitor->clear();
    for (int n = 1; n <= Screen().MonitorCount(); ++n)
        cbMonitor->addItem(QStringLiteral("Monitor %1").arg(n));
}

void TfrmConfig::RemoveTaskbarEntry()
{
    // The application's window owns every form; as a tool window it takes their taskbar entries
    // away, so only the clock window (which asks for its own) shows on the taskbar.
    QWidget *application = Application->Handle();
    ShowWindow(application, SW_HIDE);
    SetWindowLongA(application, GWL_EXSTYLE, GetWindowLongA(application, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    ShowWindow(application, SW_SHOW);
}

void TfrmConfig::StartClockDirectly()
{
    {
        const std::unique_ptr<TfrmClock> clock(TForm::Create<TfrmClock>(this));
        clock->ShowModal();
    }
    // The window is then whole, as after any creation, though it never shows.
    BuildControls();
    FillMonitorList();
    ApplyDialogFont();
    // Waits for the message loop; by then this is the main form, so closing it ends the program.
    // The show switch stays off: the setup window never shows.
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

void TfrmConfig::btnDoItClick()
{
    CheckShortcutConflicts();
    ControlsToConfig();
    const std::unique_ptr<TfrmClock> clock(TForm::Create<TfrmClock>(this));
    hide();
    clock->ShowModal();
    show();
    raise();
    activateWindow();
}

void TfrmConfig::btnOKClick()
{
    ControlsToConfig();
    AppConfig->Save();
    ShowMessage(QStringLiteral("The configuration was saved."));
}

void TfrmConfig::btnCancelClick()
{
    Close();
}

void TfrmConfig::Quit1Click()
{
    Close();
}

void TfrmConfig::Orsandelwebsite1Click()
{
    ShellExecuteA(Handle(), "open", QStringLiteral(QUORVANE_WEB_ADDRESS), QString(), QString(), SW_SHOWNORMAL);
}

void TfrmConfig::About1Click()
{
    const std::unique_ptr<TAboutBox> box(TForm::Create<TAboutBox>(this));
    box->ShowModal();
}
