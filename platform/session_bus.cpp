// SPDX-License-Identifier: MIT
#include "platform/session_bus.h"

#include "platform/sysutils.h"

#include <QDBusConnection>

namespace {

constexpr char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// No transport of this name exists: libdbus refuses it without trying anything else.
constexpr char kNoBusAddress[] = "none:";

bool g_prevented = false;

} // namespace

void PreventSessionBusLaunch()
{
    if (g_prevented || SessionBusRunning())
        return;
    qputenv(kAddressVariable, kNoBusAddress);
    g_prevented = true;
}

void SettleSessionBus()
{
    if (!g_prevented)
        return;
    QDBusConnection::sessionBus();
    qunsetenv(kAddressVariable);
    g_prevented = false;
}
