// SPDX-License-Identifier: MIT
#include "platform/screen_saver.h"

#include "platform/sysutils.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <X11/Xlib.h>

namespace {

// Implements the screen-saver calls of SystemParametersInfoA on top of exchangeable backends: one
// that does nothing, one for the X server's timeouts, one for the session bus's inhibition, and
// one that joins the last two. SystemParametersInfoA dispatches to GetActive, SwitchOff or
// SwitchOn, which share a single ScreenSaverState. Switching off stores the X settings and the
// fact of the inhibition there, and switching on uses them to undo just that. The backend is
// created when the state is first needed.
class NullBackend final : public ScreenSaverBackend {
public:
    std::optional<ScreenSaverTimeouts> GetTimeouts() override { return std::nullopt; }
    bool SetTimeouts(const ScreenSaverTimeouts &) override { return false; }
    bool HasInhibitService() override { return false; }
    bool Inhibit(const QString &, const QString &) override { return false; }
    void UnInhibit() override {}
};

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// Xlib's default error handler ends the process; a stray error from our few calls must not.
int IgnoreXError(Display *, XErrorEvent *) { return 0; }

// Reads and writes the server-wide X settings. They outlive the connection, so a display opened
// for one call is enough.
class X11Backend final : public ScreenSaverBackend {
public:
    std::optional<ScreenSaverTimeouts> GetTimeouts() override
    {
        const DisplayPtr display = Open();
        if (!display)
            return std::nullopt;
        ScreenSaverTimeouts t;
        XGetScreenSaver(display.get(), &t.Timeout, &t.Interval, &t.Blanking, &t.Exposures);
        return t;
    }

    bool SetTimeouts(const ScreenSaverTimeouts &t) override
    {
        const DisplayPtr display = Open();
        if (!display)
            return false;
        // The handler is process-wide, so the earlier one is put back right after the call.
        const auto previous = XSetErrorHandler(IgnoreXError);
        XSetScreenSaver(display.get(), t.Timeout, t.Interval, t.Blanking, t.Exposures);
        // X requests are buffered and their errors arrive later. Waiting for the server here makes
        // any error reach IgnoreXError before the previous handler returns.
        XSync(display.get(), False);
        XSetErrorHandler(previous);
        return true;
    }

    bool HasInhibitService() override { return false; }
    bool Inhibit(const QString &, const QString &) override { return false; }
    void UnInhibit() override {}

private:
    // One connection per call: the calls are rare, and nothing is held between them.
    static DisplayPtr Open()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return DisplayPtr(nullptr, XCloseDisplay);
        return DisplayPtr(XOpenDisplay(nullptr), XCloseDisplay);
    }
};

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr int BusTimeoutMs = 3000;

// Holds at most one inhibition, identified by the cookie that the service returned for it.
class DBusBackend final : public ScreenSaverBackend {
public:
    // Releases an inhibition still held when the backend is replaced. After the application object
    // is gone, BusReachable is false and nothing is sent.
    ~DBusBackend() override { UnInhibit(); }

    std::optional<ScreenSaverTimeouts> GetTimeouts() override { return std::nullopt; }
    bool SetTimeouts(const ScreenSaverTimeouts &) override { return false; }

    bool HasInhibitService() override
    {
        // Must come before sessionBus(), which would itself try to connect.
        if (!BusReachable())
            return false;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            return false;
        const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(ScreenSaverService);
        return registered.isValid() && registered.value();
    }

    bool Inhibit(const QString &application, const QString &reason) override
    {
        // A second request succeeds without a call, so one UnInhibit is always enough to release
        // it.
        if (m_cookie)
            return true;
        if (!BusReachable())
            return false;
        QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath,
                                                           ScreenSaverService, QStringLiteral("Inhibit"));
        call << application << reason;
        // Blocks the calling thread for up to three seconds. An error, a timeout or a reply of
        // another type makes the reply invalid, and no cookie is kept.
        const QDBusReply<uint> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, BusTimeoutMs);
        if (!reply.isValid())
            return false;
        m_cookie = reply.value();
        return true;
    }

    void UnInhibit() override
    {
        if (!m_cookie || !BusReachable())
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath,
                                                           ScreenSaverService, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        // Forgotten before the call and whatever its outcome, so a release is sent once and a
        // later Inhibit asks for a new cookie.
        m_cookie.reset();
        QDBusConnection::sessionBus().call(call, QDBus::Block, BusTimeoutMs);
    }

private:
    // Only a bus that is already there: asking for the session bus without one would let
    // libdbus autolaunch a daemon, and Qt warns when there is no application object yet.
    static bool BusReachable()
    {
        return QCoreApplication::instance() && SessionBusRunning();
    }

    // Optional rather than a plain number, so that a cookie of 0 also counts as held.
    std::optional<uint> m_cookie;
};

// Sends timeout calls to the X server and inhibition calls to the bus; either half may be absent
// without affecting the other.
class DesktopBackend final : public ScreenSaverBackend {
public:
    std::optional<ScreenSaverTimeouts> GetTimeouts() override { return m_x11.GetTimeouts(); }
    bool SetTimeouts(const ScreenSaverTimeouts &t) override { return m_x11.SetTimeouts(t); }
    bool HasInhibitService() override { return m_bus.HasInhibitService(); }
    bool Inhibit(const QString &application, const QString &reason) override
    {
        return m_bus.Inhibit(application, reason);
    }
    void UnInhibit() override { m_bus.UnInhibit(); }

private:
    X11Backend m_x11;
    DBusBackend m_bus;
};

// The desktop's X default, for switching on a saver that we never saw on.
constexpr int DefaultTimeoutSeconds = 600;

struct ScreenSaverState {
    std::unique_ptr<ScreenSaverBackend> Backend = CreateDesktopScreenSaverBackend();
    std::optional<ScreenSaverTimeouts> Remembered; ///< X settings before our switch-off
    bool Inhibited = false;                        ///< we hold the desktop's inhibition
};

// Built at first use and then shared by all the calls, so that a switch-on finds what an earlier
// switch-off left.
ScreenSaverState &State()
{
    static ScreenSaverState state;
    return state;
}

BOOL GetActive(BOOL *active)
{
    ScreenSaverState &s = State();
    const auto timeouts = s.Backend->GetTimeouts();
    // While we hold the inhibition the service does not count as active, and it need not be asked.
    const bool service = !s.Inhibited && s.Backend->HasInhibitService();
    // Nothing answered, so `*active` is left unwritten. With X timeout 0 and our inhibition held,
    // the call instead succeeds and writes FALSE.
    if (!timeouts && !service && !s.Inhibited)
        return FALSE;
    *active = ((timeouts && timeouts->Timeout != 0) || service) ? TRUE : FALSE;
    return TRUE;
}

BOOL SwitchOff()
{
    ScreenSaverState &s = State();
    bool answered = false;
    if (const auto timeouts = s.Backend->GetTimeouts()) {
        answered = true;
        // Already 0: either our earlier switch-off, whose memory stays, or the user's choice.
        if (timeouts->Timeout != 0) {
            // Saved before the timeout is zeroed. With a timeout of 300, this keeps 300 and sets
            // 0; a second switch-off reads 0, skips this block and leaves the 300 remembered.
            s.Remembered = timeouts;
            ScreenSaverTimeouts off = *timeouts;
            off.Timeout = 0;
            s.Backend->SetTimeouts(off);
        }
    }
    // The flag keeps repeated switch-offs from asking again. If the service refuses, it stays
    // false and the next switch-off tries once more.
    if (!s.Inhibited && s.Backend->HasInhibitService())
        s.Inhibited = s.Backend->Inhibit(QStringLiteral("Quorvane"), QStringLiteral("Clock is showing"));
    return (answered || s.Inhibited) ? TRUE : FALSE;
}

BOOL SwitchOn()
{
    ScreenSaverState &s = State();
    bool answered = false;
    // Taken before the flag is cleared, because the choice of the default timeout below still
    // depends on it.
    const bool hadInhibition = s.Inhibited;
    if (s.Inhibited) {
        s.Backend->UnInhibit();
        s.Inhibited = false;
        answered = true;
    }
    if (const auto timeouts = s.Backend->GetTimeouts()) {
        answered = true;
        // Only a timeout of 0 is replaced. If 300 was remembered and someone has since set 900,
        // the 900 stays.
        if (timeouts->Timeout == 0) {
            if (s.Remembered) {
                s.Backend->SetTimeouts(*s.Remembered);
            } else if (!hadInhibition && !s.Backend->HasInhibitService()) {
                // Reached only with nothing remembered, no inhibition just released and no
                // service: X is then the only saver there is, and 0 would leave it off. Interval,
                // blanking and exposures keep their current values.
                ScreenSaverTimeouts on = *timeouts;
                on.Timeout = DefaultTimeoutSeconds;
                s.Backend->SetTimeouts(on);
            }
        }
        // Dropped even when it was not applied, so that an outdated setting cannot come back at a
        // later switch-on.
        s.Remembered.reset();
    }
    return answered ? TRUE : FALSE;
}

} // namespace

std::unique_ptr<ScreenSaverBackend> CreateNullScreenSaverBackend() { return std::make_unique<NullBackend>(); }
std::unique_ptr<ScreenSaverBackend> CreateX11ScreenSaverBackend() { return std::make_unique<X11Backend>(); }
std::unique_ptr<ScreenSaverBackend> CreateDBusScreenSaverBackend() { return std::make_unique<DBusBackend>(); }
std::unique_ptr<ScreenSaverBackend> CreateDesktopScreenSaverBackend()
{
    return std::make_unique<DesktopBackend>();
}

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, void *pvParam, UINT fWinIni)
{
    Q_UNUSED(fWinIni);
    switch (uiAction) {
    case SPI_GETSCREENSAVEACTIVE:
        // GetActive writes through the pointer without checking it, so null is turned away here.
        return pvParam ? GetActive(static_cast<BOOL *>(pvParam)) : FALSE;
    case SPI_SETSCREENSAVEACTIVE:
        return uiParam == 0 ? SwitchOff() : SwitchOn();
    default:
        return FALSE;
    }
}

void SetScreenSaverBackendForTesting(std::unique_ptr<ScreenSaverBackend> backend)
{
    ScreenSaverState &s = State();
    // Assigning destroys the old backend, which for the bus backend releases its inhibition. The
    // remembered settings and the flag describe that old backend and are cleared with it.
    s.Backend = backend ? std::move(backend) : CreateDesktopScreenSaverBackend();
    s.Remembered.reset();
    s.Inhibited = false;
}
