// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

/// Whether a GUI application runs: screens, fonts and palettes are only there with one
/// (command-line tools and pure-logic tests run without).
inline bool HaveGuiApp()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}
