// SPDX-License-Identifier: MIT
#include "platform/screen_saver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <X11/Xlib.h>

namespace {

// What the fake desktop holds; the test keeps it while the layer owns the backend.
struct FakeDesktop {
    std::optional<ScreenSaverTimeouts> X; ///< nothing: no X display
    bool Service = false;
    int Inhibitions = 0; ///< held now
    int SetCalls = 0;
    // The arguments of the latest Inhibit. UnInhibit does not clear them.
    QString Application;
    QString Reason;
};

// Shares its state with the test through a shared_ptr. The layer owns the backend and may destroy
// it, while the test can still read and change the desktop.
class FakeBackend final : public ScreenSaverBackend {
public:
    explicit FakeBackend(std::shared_ptr<FakeDesktop> desktop) : m_desktop(std::move(desktop)) {}
    std::optional<ScreenSaverTimeouts> GetTimeouts() override { return m_desktop->X; }
    bool SetTimeouts(const ScreenSaverTimeouts &timeouts) override
    {
        // Without a display the call fails before it counts, so SetCalls counts only the calls
        // that really changed the settings.
        if (!m_desktop->X)
            return false;
        ++m_desktop->SetCalls;
        m_desktop->X = timeouts;
        return true;
    }
    bool HasInhibitService() override { return m_desktop->Service; }
    bool Inhibit(const QString &application, const QString &reason) override
    {
        if (!m_desktop->Service)
            return false;
        ++m_desktop->Inhibitions;
        m_desktop->Application = application;
        m_desktop->Reason = reason;
        return true;
    }
    // Decrements without a check, so one release too many leaves -1 and shows up when a test
    // compares the count with 0.
    void UnInhibit() override { --m_desktop->Inhibitions; }

private:
    std::shared_ptr<FakeDesktop> m_desktop;
};

// Installs a new fake and returns the test's handle on its state. Changes made through the handle
// later, such as a new X, are seen by the very next call of the layer.
std::shared_ptr<FakeDesktop> UseFake(std::optional<ScreenSaverTimeouts> x, bool service)
{
    auto desktop = std::make_shared<FakeDesktop>();
    desktop->X = x;
    desktop->Service = service;
    SetScreenSaverBackendForTesting(std::make_unique<FakeBackend>(desktop));
    return desktop;
}

// Neither TRUE nor FALSE, so a variable that still holds it was never written.
constexpr BOOL Unwritten = 77;

// Returns Unwritten when the call leaves the variable alone, so one comparison covers both a
// failed read and a wrong answer.
BOOL GetActive()
{
    BOOL active = Unwritten;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    return active;
}

// The first value is the Timeout. All four differ from one another, so fields swapped while saving
// or restoring would show.
const ScreenSaverTimeouts UserSettings{300, 120, 2, 1};

// The desktop's screen-saver service, served by the test itself on the session bus.
class FakeScreenSaverService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList Calls;

public slots:
    // The parameter and return types form the D-Bus signature: two strings in, an unsigned 32-bit
    // cookie out. The cookie is an arbitrary number that the layer has to hand back to UnInhibit
    // unchanged.
    uint Inhibit(const QString &application, const QString &reason)
    {
        Calls += QStringLiteral("Inhibit %1 / %2").arg(application, reason);
        return 4711;
    }
    void UnInhibit(uint cookie) { Calls += QStringLiteral("UnInhibit %1").arg(cookie); }
};

} // namespace

// Lets the optional type be a column of test data. The macro has to stand outside any namespace
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::optional<ScreenSaverTimeouts>)

class tst_ScreenSaver : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test and row, failed ones included, so no fake or real backend is left in
    // place for the next.
    void cleanup() { SetScreenSaverBackendForTesting(CreateNullScreenSaverBackend()); }

    // The saver counts as active if the X timeout is not 0 or a desktop service is there. With
    // neither an X display nor a service the call itself fails and must leave the variable alone.
    void getReportsActive_data()
    {
        QTest::addColumn<std::optional<ScreenSaverTimeouts>>("x");
        QTest::addColumn<bool>("service");
        QTest::addColumn<BOOL>("result");
        QTest::addColumn<BOOL>("active");
        const std::optional<ScreenSaverTimeouts> none;
        const std::optional<ScreenSaverTimeouts> off = ScreenSaverTimeouts{0, 600, 1, 1};
        const std::optional<ScreenSaverTimeouts> on = UserSettings;
        QTest::newRow("X timeout set") << on << false << TRUE << TRUE;
        QTest::newRow("X timeout 0") << off << false << TRUE << FALSE;
        QTest::newRow("X timeout 0, desktop service") << off << true << TRUE << TRUE;
        QTest::newRow("desktop service only") << none << true << TRUE << TRUE;
        QTest::newRow("neither: nothing written") << none << false << FALSE << Unwritten;
    }
    void getReportsActive()
    {
        QFETCH(std::optional<ScreenSaverTimeouts>, x);
        QFETCH(bool, service);
        QFETCH(BOOL, result);
        QFETCH(BOOL, active);
        UseFake(x, service);
        BOOL written = Unwritten;
        // Calls the function directly and not through GetActive, because the return value is
        // checked here as well.
        QCOMPARE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &written, 0), result);
        QCOMPARE(written, active);
    }

    // The clock's own sequence, twice in a run, the user changing the settings in between.
    void switchOffAndRestoreTwice()
    {
        const auto desktop = UseFake(UserSettings, true);
        // The second round uses different settings. If the layer still held those of the first, it
        // would restore 300 where 900 is expected.
        for (const ScreenSaverTimeouts before : {UserSettings, ScreenSaverTimeouts{900, 30, 0, 2}}) {
            desktop->X = before;
            const BOOL saved = GetActive();
            QCOMPARE(saved, TRUE);
            QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0), TRUE);
            // Switching off may change the timeout alone. The other three values have to stay as
            // the user set them.
            ScreenSaverTimeouts off = before;
            off.Timeout = 0;
            QCOMPARE(*desktop->X, off);
            QCOMPARE(desktop->Inhibitions, 1);
            QCOMPARE(desktop->Application, QStringLiteral("Quorvane"));
            QCOMPARE(desktop->Reason, QStringLiteral("Clock is showing"));
            // The service is still there, yet the answer must be FALSE: the layer's own inhibition
            // counts as switched off.
            QCOMPARE(GetActive(), FALSE);

            // The value read before switching off is passed back as it was, so TRUE switches the
            // saver on again.
            QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, UINT(saved), nullptr, 0), TRUE);
            QCOMPARE(*desktop->X, before);
            QCOMPARE(desktop->Inhibitions, 0);
        }
    }

    // If the second call saved the settings again, it would store the timeout of 0 that the first
    // one had set, and switching on would leave the saver off. The same goes for inhibitions: a
    // second one would not be released by a single switch-on.
    void secondSwitchOffKeepsTheFirstSettings()
    {
        const auto desktop = UseFake(UserSettings, true);
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        QCOMPARE(desktop->Inhibitions, 1);
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
        QCOMPARE(*desktop->X, UserSettings);
        QCOMPARE(desktop->Inhibitions, 0);
    }

    // A saver that was off is read as FALSE, so the restoring call is just another switch-off. The
    // settings must come through unchanged, and with no write to X at all.
    void offBeforeStaysOff()
    {
        const ScreenSaverTimeouts off{0, 600, 1, 1};
        const auto desktop = UseFake(off, false);
        const BOOL saved = GetActive();
        QCOMPARE(saved, FALSE);
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, UINT(saved), nullptr, 0);
        QCOMPARE(*desktop->X, off);
        QCOMPARE(desktop->SetCalls, 0);
    }

    // Switching on without an earlier switch-off, so there are no saved settings to go back to. A
    // timeout is made up only in the first row, where nothing else would run a saver.
    void switchOnWithNothingRemembered_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("service");
        QTest::addColumn<int>("expected");
        QTest::newRow("X off, no desktop service: the X default") << 0 << false << 600;
        QTest::newRow("X off, desktop service runs the saver: X left") << 0 << true << 0;
        QTest::newRow("already on: left") << 450 << false << 450;
    }
    void switchOnWithNothingRemembered()
    {
        QFETCH(int, timeout);
        QFETCH(bool, service);
        QFETCH(int, expected);
        // The values 77, 1 and 0 appear on both sides of the comparison: switching on may replace
        // the timeout only.
        const auto desktop = UseFake(ScreenSaverTimeouts{timeout, 77, 1, 0}, service);
        QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0), TRUE);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(*desktop->X, (ScreenSaverTimeouts{expected, 77, 1, 0}));
    }

    void switchedOnByOthersMeanwhileIsLeft()
    {
        const auto desktop = UseFake(UserSettings, false);
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0);
        // Stands for another program or the user setting a timeout while the layer has the saver
        // off. Putting the remembered 300 back would overwrite that newer choice of 1200.
        desktop->X = ScreenSaverTimeouts{1200, 10, 0, 0};
        SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0);
        QCOMPARE(*desktop->X, (ScreenSaverTimeouts{1200, 10, 0, 0}));
    }

    // With a backend that offers neither X nor a service, reading writes nothing, and switching in
    // either direction reports failure.
    void nothingToTalkTo()
    {
        SetScreenSaverBackendForTesting(CreateNullScreenSaverBackend());
        QCOMPARE(GetActive(), Unwritten);
        QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0), FALSE);
        QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0), FALSE);
    }

    void badCalls()
    {
        const auto desktop = UseFake(UserSettings, true);
        // A read without a place for the answer must fail and not write through the null pointer.
        QCOMPARE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, nullptr, 0), FALSE);
        BOOL value = Unwritten;
        // An action that the layer does not answer: it returns FALSE and leaves both the variable
        // and the desktop's settings as they were.
        QCOMPARE(SystemParametersInfoA(15, 0, &value, 0), FALSE);
        QCOMPARE(value, Unwritten);
        QCOMPARE(desktop->SetCalls, 0);
    }

    // Runs the D-Bus backend against a service inside this process. It is skipped where a real
    // screen-saver service has the name, since the calls would then reach the user's own desktop.
    void sessionBusService()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !bus.isConnected())
            QSKIP("no session bus (run under dbus-run-session to include this check)");
        if (bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.ScreenSaver")))
            QSKIP("the desktop's own screen-saver service runs on this bus");
        SetScreenSaverBackendForTesting(CreateDBusScreenSaverBackend());
        QCOMPARE(GetActive(), Unwritten); // no service yet, no X part

        FakeScreenSaverService service;
        // The object is registered before the name, so whoever sees the service on the bus finds
        // its object already there.
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &service,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        QCOMPARE(GetActive(), TRUE);
        QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0), TRUE);
        QCOMPARE(GetActive(), FALSE);
        QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0), TRUE);
        QCOMPARE(GetActive(), TRUE);
        // The whole list is compared, which proves three things: the cookie came back as 4711,
        // there was one call each way, and the GetActive reads in between made no Inhibit or
        // UnInhibit call.
        QCOMPARE(service.Calls,
                 (QStringList{"Inhibit Quorvane / Clock is showing", "UnInhibit 4711"}));
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }

    // The real X server, when the test runs under one (Xvfb in the end-to-end runs).
    void x11Server()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X display: the X11 backend is covered by the fake above");
        // A server resets its settings when its last client leaves; the layer connects only
        // for each call, so the test stays connected as the clock's own window would.
        const std::unique_ptr<Display, decltype(&XCloseDisplay)> client(XOpenDisplay(nullptr), XCloseDisplay);
        // XOpenDisplay returns null when it cannot connect, and unique_ptr does not call its
        // deleter on null.
        if (!client)
            QSKIP("the X display cannot be opened");
        SetScreenSaverBackendForTesting(CreateX11ScreenSaverBackend());
        // A second backend that belongs to the test. It reads and writes the server's settings
        // without going through the layer, so it shows what the layer really did there.
        const auto backend = CreateX11ScreenSaverBackend();
        const std::optional<ScreenSaverTimeouts> start = backend->GetTimeouts();
        QVERIFY(start);
        // Sets a known timeout above 0, because the server may have started with its saver off and
        // there would then be nothing to switch.
        const ScreenSaverTimeouts user{420, 60, 1, 1};
        QVERIFY(backend->SetTimeouts(user));
        QCOMPARE(GetActive(), TRUE);
        QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0), TRUE);
        QCOMPARE(backend->GetTimeouts()->Timeout, 0);
        QCOMPARE(GetActive(), FALSE);
        QCOMPARE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0), TRUE);
        QCOMPARE(*backend->GetTimeouts(), user);
        // The server goes on running after the test, so it gets back the settings it had at the
        // start.
        backend->SetTimeouts(*start);
    }
};

// No GUI application is needed: Qt D-Bus works with a QCoreApplication, and the X test opens its
// own connection through Xlib.
QTEST_GUILESS_MAIN(tst_ScreenSaver)
#include "tst_screen_saver.moc"
