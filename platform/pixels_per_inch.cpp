// SPDX-License-Identifier: MIT
#include "platform/pixels_per_inch.h"
#include "platform/gui_app.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
// Answers the screen's resolution from the first source that applies: a positive test override,
// then 96 without a GUI application or primary screen, else the primary screen's logical value,
// rounded.
int g_testPixelsPerInch = 0;
}

int ScreenPixelsPerInch()
{
    if (g_testPixelsPerInch > 0)
        return g_testPixelsPerInch;
    if (!HaveGuiApp())
        return 96;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 96;
    return static_cast<int>(std::lround(screen->logicalDotsPerInch()));
}

void SetPixelsPerInchForTesting(int pixelsPerInch)
{
    g_testPixelsPerInch = pixelsPerInch;
}
