// SPDX-License-Identifier: MIT
#include "platform/font_configuration.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

std::future<void> PreloadFontConfiguration()
{
    try {
        return std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error &) {
        return {};
    }
}
