// SPDX-License-Identifier: MIT
#include "platform/session_bus.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <system_error>

std::future<void> ConnectSessionBusAhead()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    try {
        // The connection is Qt's one for the process: whoever asks next finds it made, or waits for it.
        return std::async(std::launch::async, [] { QDBusConnection::sessionBus(); });
    } catch (const std::system_error &) {
        return {};
    }
}
