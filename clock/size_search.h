// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

/// Neither search goes past this point size: a face that cannot be scaled, or an empty
/// message whose height never passes its limit, would otherwise search for ever.
inline constexpr int kLargestFontSize = 8000;

/// The digit size in points: from 40 in steps of 4, the first size whose digit row,
/// `rowWidth(size)` pixels, is wider than 97/100 of `monitorWidth` (exactly 97/100 still
/// fits). Also stops at kLargestFontSize or at the first step whose row is no wider than
/// the one before; the size it stopped at is the result.
int SearchDigitSize(const std::function<int(int size)> &rowWidth, int monitorWidth);

/// Width and height in pixels of what a search measures at one size.
struct MeasuredExtent {
    int Width = 0;
    int Height = 0;
};

/// The message size in points: from 24 in steps of 4, the first size at which the height
/// of the font passes a quarter of `monitorHeight` (tested first) or the message's width
/// passes 9/10 of `monitorWidth`, each limit itself still within. `measure(size)` gives
/// the message's width and the height of "9". Also stops at kLargestFontSize or at the
/// first step where neither extent grew.
int SearchMessageSize(const std::function<MeasuredExtent(int size)> &measure, int monitorWidth,
                      int monitorHeight);
