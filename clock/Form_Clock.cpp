// SPDX-License-Identifier: MIT
#include "clock/Form_Clock.h"

#include "clock/clock_design.h"
#include "clock/clock_face.h"
#include "clock/clock_schedule.h"
#include "clock/label_layout.h"
#include "clock/size_search.h"
#include "clock/tick_timing.h"
#include "platform/colors.h"
#include "platform/labels.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/shortcut_text.h"
#include "platform/sysutils.h"
#include "platform/wallpaper.h"
#include "settings/vaksys.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>

#include <malloc.h>

BOOL SavedScreenSaverActive = FALSE;

namespace {

constexpr TShortCut kAltR = 32850;
constexpr TShortCut kAltP = 32848;
constexpr TShortCut kAltQ = 32849;
constexpr TShortCut kAltM = 32845;

// Used only when a tick failed before it could arm the next one: the clock must go on.
constexpr int kFallbackTickMilliseconds = 1000;

const QString kDigitPair = QStringLiteral("00");

TRzLabel *NewLabel(QWidget *parent, const LabelDesign &design)
{
    auto *label = new TRzLabel(parent);
    ApplyLabelDesign(*label, design);
    return label;
}

TFont SizedCopy(const TFont &font, int points)
{
    TFont copy(font);
    copy.SetSize(points);
    return copy;
}

} // namespace

TfrmClock::TfrmClock(QWidget *owner) : TForm(owner)
{
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetWindowState(wsMaximized);
    SetKeyPreview(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, ColorToQColor(clBlack));
    setPalette(black);
    setAutoFillBackground(true);
    BuildComponents();
    BindEvents();
}

TfrmClock::~TfrmClock() = default;

void TfrmClock::BuildComponents()
{
    WallPaper1 = new TWallPaper(this);
    WallPaper1->SetImagePosition(ipTiled);
    WallPaper1->AdvImage()->SetImage(BuiltInTile());
    auto *fill = new QHBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(WallPaper1);
    BuildLabels();
    Timer1 = new QTimer(this);
    // Each tick arms the next one for just after the system's second changes.
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);
    BuildActions();
}

void TfrmClock::BuildLabels()
{
    RzLabel1 = NewLabel(WallPaper1, ClockDesign::LinkLine);
    RzLabel1->SetAlignBottom(true);
    RzLabel1->setCursor(Qt::PointingHandCursor);
    lblMinutes = NewLabel(WallPaper1, ClockDesign::Minutes);
    lblSeconds = NewLabel(WallPaper1, ClockDesign::Seconds);
    lblCaption = NewLabel(WallPaper1, ClockDesign::Caption);
    lblCaption->SetShadowColor(clBlack);
    lblCaption->SetShadowDepth(3);
    lblSep1 = NewLabel(WallPaper1, ClockDesign::Separator);
    lblAmPm = NewLabel(WallPaper1, ClockDesign::AmPm);
    lblHours = NewLabel(WallPaper1, ClockDesign::Hours);
}

void TfrmClock::BuildActions()
{
    ActionList1 = std::make_unique<TActionList>();
    actRestart = ActionList1->Add(QStringLiteral("actRestart"), kAltR, [this] { actRestartExecute(); });
    actPause = ActionList1->Add(QStringLiteral("actPause"), kAltP);
    actNext = ActionList1->Add(QStringLiteral("actNext"), kAltQ, [this] { actNextExecute(); });
    actMinimize = ActionList1->Add(QStringLiteral("actMinimize"), kAltM, [this] { actMinimizeExecute(); });
    SetActionList(ActionList1.get());
}

void TfrmClock::BindEvents()
{
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
    OnKeyPress = [this](char &key) { FormKeyPress(key); };
    OnDblClick = [this] { FormDblClick(); };
    const auto closeOnDblClick = [this] { Guard([this] { FormDblClick(); }); };
    WallPaper1->OnDblClick = closeOnDblClick;
    for (TRzLabel *label : {lblHours, lblSep1, lblMinutes, lblSeconds, lblAmPm, lblCaption})
        label->OnDblClick = closeOnDblClick;
    RzLabel1->OnClick = [this] { Guard([this] { RzLabel1Click(); }); };
    connect(Timer1, &QTimer::timeout, this, &TfrmClock::TimerFired);
}

void TfrmClock::CreateParams(TCreateParams &params)
{
    TForm::CreateParams(params);
    params.ExStyle |= WS_EX_APPWINDOW;
}

// Keys and mouse

void TfrmClock::ApplyShortcuts()
{
    actNext->ShortCut = TextToShortCut(AppConfig->QuitShortcut);
    actMinimize->ShortCut = TextToShortCut(AppConfig->MinimizeShortcut);
}

void TfrmClock::FormKeyPress(char &key)
{
    if (key == 27) {
        Close();
        key = 0;
    }
}

void TfrmClock::FormDblClick()
{
    Close();
}

void TfrmClock::actNextExecute()
{
    // The quit key does what a double click does.
    if (OnDblClick)
        OnDblClick();
}

void TfrmClock::actMinimizeExecute()
{
    SetWindowState(wsMinimized);
}

void TfrmClock::RzLabel1Click()
{
    ShellExecuteA(this, "open", QStringLiteral(QUORVANE_WEB_ADDRESS), QString(), QString(), SW_SHOWNORMAL);
}

// The tick

void TfrmClock::TimerFired()
{
    Guard([this] { Timer1Timer(); });
    if (m_timerEnabled && !Timer1->isActive())
        Timer1->start(kFallbackTickMilliseconds);
}

void TfrmClock::Timer1Timer()
{
    const TLocalTime now = GetLocalTime();
    ArmNextTick(now.Millisecond);
    Hour = static_cast<std::uint8_t>(now.Hour);
    Minute = static_cast<std::uint16_t>(now.Minute);
    Second = static_cast<std::uint8_t>(now.Second);
    DisplayTime();
    // A new minute draws new digit images (and may load a new picture); the scratch images
    // of that, and of start-up before the first minute, are freed but kept by the allocator
    // in the heap's middle, 2 MiB a time here.
    if (Second == 0)
        malloc_trim(0);
}

void TfrmClock::ArmNextTick(int millisecond)
{
    // Timed from the moment the time was read, so the display changes with the system
    // clock and every second is shown; armed before the display work, so a failing display
    // cannot stop the clock.
    Timer1->setInterval(MillisecondsToNextTick(millisecond));
    if (m_timerEnabled)
        Timer1->start();
}

void TfrmClock::DisplayTime()
{
    // The schedule sees the 24-hour hour, before the display turns it into 12-hour form.
    if (Second == 0)
        AttemptANewWallPaper(Hour, Minute);
    const ClockFace face =
        ClockFaceAt(Hour, Minute, Second, AppConfig->Use24Hour, AppConfig->AMString, AppConfig->PMString);
    if (face.AmPmText)
        lblAmPm->SetCaption(*face.AmPmText);
    Hour = static_cast<std::uint8_t>(face.Hour);
    // The title goes to the server first: its answer comes back while the digits are drawn,
    // and the paint's wait for the server to have read the last tick's pixels is the tick's
    // only wakeup after the timer's.
    SendCaption(face.Caption);
    lblHours->SetCaption(face.HoursText);
    lblMinutes->SetCaption(face.MinutesText);
    lblSeconds->SetCaption(face.SecondsText);
    PaintNow();
}

void TfrmClock::RestartTimer()
{
    Timer1Timer();
    SetTimerEnabled(false);
    SetTimerEnabled(true);
}

void TfrmClock::SetTimerEnabled(bool enabled)
{
    m_timerEnabled = enabled;
    if (enabled)
        Timer1->start(); // the interval the last tick armed
    else
        Timer1->stop();
}

// Sizing and layout

QRect TfrmClock::MonitorBounds() const
{
    return Screen().Monitors(m_monitorIndex).BoundsRect();
}

void TfrmClock::FitFontSizes()
{
    const QString rowTemplate = AppConfig->Use24Hour ? QStringLiteral("00:") : QStringLiteral("10:");
    lblAmPm->SetVisible(!AppConfig->Use24Hour && !AppConfig->AMString.isEmpty() && !AppConfig->PMString.isEmpty());
    for (TRzLabel *label : {lblMinutes, lblSeconds, lblAmPm}) {
        label->SetFont(*AppConfig->NumberFont);
        label->Canvas().Font.Assign(*AppConfig->NumberFont);
    }
    GiveDigitFonts(FitDigitSize(rowTemplate));
    lblSeconds->SetVisible(AppConfig->ShowSeconds);
    lblCaption->SetFont(*AppConfig->TextFont);
    lblCaption->Canvas().Font.Assign(*AppConfig->TextFont);
    lblCaption->Font().SetSize(FitMessageSize());
}

int TfrmClock::FitDigitSize(const QString &rowTemplate)
{
    const bool showSeconds = AppConfig->ShowSeconds;
    const bool amPmShown = lblAmPm->Visible();
    const QString row = rowTemplate + kDigitPair;
    const QString amText = AppConfig->AMString;
    const auto rowWidth = [&](int size) {
        lblMinutes->Canvas().Font.SetSize(size);
        if (showSeconds)
            lblSeconds->Canvas().Font.SetSize(size / 2);
        lblAmPm->Canvas().Font.SetSize(size / 2);
        int width = lblMinutes->Canvas().TextWidth(row);
        if (showSeconds)
            width += lblSeconds->Canvas().TextWidth(kDigitPair);
        if (amPmShown)
            width += lblAmPm->Canvas().TextWidth(amText);
        return width;
    };
    return ::SearchDigitSize(rowWidth, MonitorBounds().width());
}

void TfrmClock::GiveDigitFonts(int digitSize)
{
    const TFont &number = *AppConfig->NumberFont;
    lblHours->SetFont(SizedCopy(number, digitSize));
    lblMinutes->SetFont(SizedCopy(number, digitSize));
    lblSeconds->SetFont(SizedCopy(number, digitSize / 2));
    lblSep1->SetFont(SizedCopy(number, digitSize));
    lblAmPm->SetFont(SizedCopy(number, digitSize / 2));
}

int TfrmClock::FitMessageSize()
{
    TCanvas &canvas = lblCaption->Canvas();
    const QString message = lblCaption->Caption();
    const auto measure = [&](int size) {
        canvas.Font.SetSize(size);
        return MeasuredExtent{canvas.TextWidth(message), canvas.TextHeight(QStringLiteral("9"))};
    };
    const QRect monitor = MonitorBounds();
    return ::SearchMessageSize(measure, monitor.width(), monitor.height());
}

void TfrmClock::ArrangeLabels()
{
    const TLocalTime now = GetLocalTime();
    lblAmPm->SetCaption(IsAmHour(now.Hour) ? AppConfig->AMString : AppConfig->PMString);
    lblHours->SetCaption(AppConfig->Use24Hour ? kDigitPair : QStringLiteral("10"));
    lblMinutes->SetCaption(kDigitPair);
    lblSeconds->SetCaption(kDigitPair);

    ClockRowExtents extents;
    extents.Monitor = MonitorBounds().size();
    extents.Hours = lblHours->size();
    extents.Separator = lblSep1->size();
    extents.Minutes = lblMinutes->size();
    extents.Seconds = lblSeconds->size();
    extents.AmPm = lblAmPm->size();
    extents.Caption = lblCaption->size();
    extents.ShowSeconds = AppConfig->ShowSeconds;
    extents.AmPmVisible = lblAmPm->Visible();
    const ClockRowPlacement place = ArrangeClockRow(extents);

    // From here on the hour and minute boxes keep the template widths: the right-justified
    // digits of the day stand flush against the separator and the row never moves.
    lblHours->SetAutoSize(false);
    lblMinutes->SetAutoSize(false);
    lblHours->move(place.Hours);
    lblSep1->move(place.Separator);
    lblMinutes->move(place.Minutes);
    lblSeconds->move(place.Seconds);
    if (place.AmPm)
        lblAmPm->move(*place.AmPm);
    lblCaption->move(place.Caption);
}

// The background

void TfrmClock::AttemptANewWallPaper(int hour, int minute)
{
    if (IsNewPictureDue(AppConfig->RandomIndex, hour, minute))
        RandomlyPickAWallpaper();
}

void TfrmClock::RandomlyPickAWallpaper()
{
    const QString folder = ProgramFolder() + QStringLiteral("wallpaper/");
    QStringList candidates;
    for (const TSearchRec &entry : FindFiles(folder, QStringLiteral("*.*"))) {
        if (!entry.IsDirectory)
            candidates << folder + entry.Name;
    }
    // Nothing to choose from: the background stays as it is.
    if (candidates.isEmpty())
        return;
    WallPaper1->AdvImage()->LoadFromFile(candidates.at(Random(static_cast<int>(candidates.size()))));
}

// Lifecycle

void TfrmClock::FormCreate()
{
    PlaceOnMonitor();
    RandSeed(HighResolutionSeed());
    LoadFirstBackground();
    Timer1Timer();
    ApplyShortcuts();
}

void TfrmClock::PlaceOnMonitor()
{
    m_monitorIndex = AppConfig->MonitorNumber;
    FallBackIfMonitorGone();
    const QRect bounds = MonitorBounds();
    if (QScreen *display = QGuiApplication::screenAt(bounds.center()))
        setScreen(display);
    // Maximizing alone does not move a window where no window manager runs.
    setGeometry(bounds);
    SetWindowState(wsMaximized);
}

void TfrmClock::FallBackIfMonitorGone()
{
    // A monitor that has gone (since the settings were saved, or while the clock shows) is
    // reported once; the clock then runs on the first monitor rather than not at all.
    if (!Guard([this] { MonitorBounds(); }))
        m_monitorIndex = 0;
}

void TfrmClock::LoadFirstBackground()
{
    // A load keeps only the part of a picture that shows in its control, which fills the
    // window: sized now as the window shows, not as it stands before its first layout.
    WallPaper1->resize(MonitorBounds().size());
    if (FileExists(AppConfig->BackgroundImage))
        WallPaper1->AdvImage()->LoadFromFile(AppConfig->BackgroundImage);
    else
        RandomlyPickAWallpaper();
}

void TfrmClock::FormShow()
{
    OnShow = nullptr; // once in the window's life
    actRestart->Execute();
    // The labels hold what the first frame shows: their images are built while the window is
    // mapped, not after the event loop's first turn (the first frame 6% sooner).
    TRzLabel::StartImageJobsOf(WallPaper1);
    if (AppConfig->DisableScreenSaver) {
        SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &SavedScreenSaverActive, 0);
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        m_screenSaverSaved = true;
    }
}

void TfrmClock::actRestartExecute()
{
    SetTimerEnabled(false);
    lblCaption->SetCaption(Trim(AppConfig->CountdownCaption));
    if (HandleAllocated()) {
        // A restart that fitted to a monitor no longer there would leave the timer stopped.
        FallBackIfMonitorGone();
        FitFontSizes();
        ArrangeLabels();
        RestartTimer();
    }
}

void TfrmClock::FormClose()
{
    if (AppConfig->DisableScreenSaver && m_screenSaverSaved)
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(SavedScreenSaverActive), nullptr, 0);
}
