// SPDX-License-Identifier: MIT
#include "platform/session_bus.h"

#include "platform/run_ahead.h"

#include <QDBusConnection>
#include <QGuiApplication>

std::future<void> ConnectSessionBusAhead()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    // The connection is Qt's one for the process: whoever asks next finds it made, or waits for it.
    return RunAhead([] { QDBusConnection::sessionBus(); });
}
