// SPDX-License-Identifier: MIT
#include "platform/screen.h"
#include "platform/gui_app.h"

#include "platform/exception.h"
#include "platform/pixels_per_inch.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Reports monitors, font families and resolution through a TScreen that holds no data and asks Qt
// at each call. Two static lists, filled by the test setters, take precedence while they are not
// empty. With neither a test list nor a GUI application, there are no monitors or fonts, and any
// monitor index raises EListError.
QList<QRect> &TestMonitors()
{
    static QList<QRect> monitors;
    return monitors;
}

QStringList &TestFamilies()
{
    static QStringList families;
    return families;
}

} // namespace

int TScreen::MonitorCount() const
{
    if (!TestMonitors().isEmpty())
        return int(TestMonitors().size());
    return HaveGuiApp() ? int(QGuiApplication::screens().size()) : 0;
}

TMonitor TScreen::Monitors(int index) const
{
    // Chooses the source in the same order as MonitorCount, so that indexes below the count match
    // this list.
    if (!TestMonitors().isEmpty()) {
        const QList<QRect> &monitors = TestMonitors();
        if (index >= 0 && index < monitors.size())
            return TMonitor(index, monitors[index], monitors[index], index == 0);
    } else if (HaveGuiApp()) {
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (index >= 0 && index < screens.size()) {
            const QScreen *screen = screens[index];
            return TMonitor(index, screen->geometry(), screen->availableGeometry(),
                            screen == QGuiApplication::primaryScreen());
        }
    }
    // Reached for a bad index in either list and when there is no GUI application.
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

QStringList TScreen::Fonts() const
{
    if (!TestFamilies().isEmpty())
        return TestFamilies();
    if (!HaveGuiApp())
        return {};
    return QFontDatabase::families();
}

int TScreen::PixelsPerInch() const
{
    return ScreenPixelsPerInch();
}

TScreen &Screen()
{
    static TScreen screen;
    return screen;
}

void SetMonitorsForTesting(const QList<QRect> &bounds)
{
    TestMonitors() = bounds;
}

void SetFontFamiliesForTesting(const QStringList &families)
{
    TestFamilies() = families;
}
