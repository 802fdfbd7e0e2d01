// SPDX-License-Identifier: MIT
#include "platform/font_configuration.h"

#include "platform/run_ahead.h"

#include <fontconfig/fontconfig.h>

// Runs fontconfig's FcInit through RunAhead, handing its future to the caller.
std::future<void> PreloadFontConfiguration()
{
    return RunAhead([] { FcInit(); });
}
