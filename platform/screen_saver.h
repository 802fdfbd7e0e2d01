// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

using BOOL = std::int32_t;
using UINT = unsigned;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

constexpr UINT SPI_GETSCREENSAVEACTIVE = 16;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 17;

/// The screen-saver part of SystemParametersInfoA; `fWinIni` is accepted and ignored (the
/// change is never stored in the user's profile).
///
/// - SPI_GETSCREENSAVEACTIVE: writes TRUE through `pvParam` (a BOOL*) when a screen saver
///   would start: the X server's screen-saver timeout is non-zero, or the desktop's
///   org.freedesktop.ScreenSaver service runs and this program holds no inhibition.
/// - SPI_SETSCREENSAVEACTIVE, `uiParam` 0: switches it off. The X server's timeout,
///   interval, blanking and exposure settings are remembered and the timeout set to 0;
///   the desktop's service is asked for an inhibition ("Quorvane", "Clock is showing").
/// - SPI_SETSCREENSAVEACTIVE, `uiParam` non-zero: switches it on. The inhibition is
///   released; the X settings remembered at the switch-off come back exactly. An X
///   timeout that is 0 with nothing remembered stays 0 where the desktop's service exists
///   (the desktop's own saver is the active one there); without that service it becomes
///   600 seconds, the X server's own default. A non-zero timeout is left as it is.
///
/// Returns TRUE when the X server or the desktop's service answered, FALSE when neither
/// exists, for an unknown action or a null `pvParam`; nothing is ever reported.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void *pvParam, UINT fWinIni);

/// The X server's screen-saver settings (XGetScreenSaver / XSetScreenSaver).
struct ScreenSaverTimeouts {
    int Timeout = 0;  ///< seconds of idleness before it starts; 0 = never
    int Interval = 0; ///< seconds between pattern changes
    int Blanking = 0;     ///< prefer blanking over a pattern
    int Exposures = 0;    ///< allow exposure events while it runs
    friend bool operator==(const ScreenSaverTimeouts &, const ScreenSaverTimeouts &) = default;
};

/// What the screen saver calls need of the system; every operation fails quietly.
class ScreenSaverBackend {
public:
    virtual ~ScreenSaverBackend() = default;
    /// The X server's settings; nothing without an X display.
    virtual std::optional<ScreenSaverTimeouts> GetTimeouts() = 0;
    /// False without an X display.
    virtual bool SetTimeouts(const ScreenSaverTimeouts &timeouts) = 0;
    /// Whether the session bus offers org.freedesktop.ScreenSaver.
    virtual bool HasInhibitService() = 0;
    /// Takes one inhibition; true when the service granted it.
    virtual bool Inhibit(const QString &application, const QString &reason) = 0;
    /// Releases the inhibition that Inhibit took, if any.
    virtual void UnInhibit() = 0;
};

/// No X server and no bus: nothing to read, nothing changes.
std::unique_ptr<ScreenSaverBackend> CreateNullScreenSaverBackend();
/// The X server on $DISPLAY, opened for each call; no inhibition service.
std::unique_ptr<ScreenSaverBackend> CreateX11ScreenSaverBackend();
/// The session bus's org.freedesktop.ScreenSaver; no X settings.
std::unique_ptr<ScreenSaverBackend> CreateDBusScreenSaverBackend();
/// The X server's settings together with the session bus's inhibition (the default).
std::unique_ptr<ScreenSaverBackend> CreateDesktopScreenSaverBackend();

/// Replaces the backend and forgets what an earlier switch-off remembered; null restores
/// the desktop backend.
void SetScreenSaverBackendForTesting(std::unique_ptr<ScreenSaverBackend> backend);
