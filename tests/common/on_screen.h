// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

/// The window as it is on the screen, not rendered afresh: a fault in what was painted
/// where shows only there.
inline QImage OnScreen(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
