// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

/// Whether a GUI application runs: screens, fonts and palettes are only there with one
/// (command-line tools and pure-logic tests run without).
inline bool HaveGuiApp()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

/// Installs an application-wide event filter of type `Filter` (constructed with the
/// application as its parent) once per application: a later application gets one of its own.
template <typename Filter>
void InstallApplicationFilterOnce()
{
    static QPointer<Filter> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new Filter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}
