// SPDX-License-Identifier: MIT
#pragma once

#include "platform/actions.h"
#include "platform/forms.h"
#include "platform/screen_saver.h"

#include <QRect>

#include <cstdint>
#include <memory>

class QTimer;
class TRzLabel;
class TWallPaper;

/// Whether the screen saver was active when a clock last switched it off; one for all
/// clock windows of a run.
extern BOOL SavedScreenSaverActive;

/// The full-screen clock window: borderless, on top, covering one whole monitor, with a
/// tiled background, the time in digits sized to the monitor's width, a message line above
/// them and a link line along the bottom. Its taskbar entry shows the time of the last tick.
///
/// Create it with TForm::Create<TfrmClock>(owner), which runs its creation step; show it
/// with ShowModal(), which returns mrCancel when the clock is closed (Esc, a double click,
/// the quit key); then delete it.
class TfrmClock : public TForm {
    Q_OBJECT

public:
    explicit TfrmClock(QWidget *owner = nullptr);
    ~TfrmClock() override;

    // Components, in the order they are built; later labels are drawn over earlier ones.
    TWallPaper *WallPaper1 = nullptr;
    TRzLabel *RzLabel1 = nullptr;
    TRzLabel *lblMinutes = nullptr;
    TRzLabel *lblSeconds = nullptr;
    TRzLabel *lblCaption = nullptr;
    TRzLabel *lblSep1 = nullptr;
    TRzLabel *lblAmPm = nullptr;
    TRzLabel *lblHours = nullptr;
    QTimer *Timer1 = nullptr;
    std::unique_ptr<TActionList> ActionList1;
    TAction *actRestart = nullptr;
    TAction *actPause = nullptr;
    TAction *actNext = nullptr;
    TAction *actMinimize = nullptr;

    // The time of the last tick; Hour is 1 to 12 after a tick in 12-hour mode.
    std::uint8_t Hour = 0;
    std::uint16_t Minute = 0;
    std::uint8_t Second = 0;

    // Keys and mouse.
    void ApplyShortcuts();
    void FormKeyPress(char &key);
    void FormDblClick();
    void actNextExecute();
    void actMinimizeExecute();
    void RzLabel1Click();

    // The tick.
    void Timer1Timer();
    void DisplayTime();
    void RestartTimer();
    /// Whether the tick is running (the framework timer's Enabled).
    bool TimerEnabled() const { return m_timerEnabled; }

    // Sizing and layout for the monitor the clock covers.
    void FitFontSizes();
    void ArrangeLabels();

    // The background.
    virtual void AttemptANewWallPaper(int hour, int minute);
    void RandomlyPickAWallpaper();

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void actRestartExecute();
    void FormClose();

    /// The index of the monitor the clock covers: the settings' one, or 0 when that one
    /// does not exist.
    int MonitorIndex() const { return m_monitorIndex; }

protected:
    void CreateParams(TCreateParams &params) override;

private:
    void BuildComponents();
    void BuildLabels();
    void BuildActions();
    void BindEvents();
    void PlaceOnMonitor();
    void FallBackIfMonitorGone();
    void LoadFirstBackground();
    QRect MonitorBounds() const;
    void SetTimerEnabled(bool enabled);
    void TimerFired();
    void ArmNextTick(int millisecond);
    int FitDigitSize(const QString &rowTemplate);
    int FitMessageSize();
    void GiveDigitFonts(int digitSize);

    int m_monitorIndex = 0;
    bool m_timerEnabled = false;
    bool m_screenSaverSaved = false;
};
