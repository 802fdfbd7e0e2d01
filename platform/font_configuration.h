// SPDX-License-Identifier: MIT
// fontconfig's configuration, read ahead of the program's first font.
#pragma once

#include <future>

/// Starts reading fontconfig's configuration (its XML files and font caches) on a thread of
/// its own, so that it is read while the toolkit starts. Wait for the result before any font
/// is used: a first use meanwhile would read the configuration a second time. Where no thread
/// can be had, the wait reads it.
std::future<void> PreloadFontConfiguration();
