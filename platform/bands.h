// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

#include <algorithm>

/// Calls `draw` with `area` cut into bands of at most kBandRows rows, top to bottom.
///
/// Qt's raster engine hands a blend of more than 95 spans (a row of each rectangle the clip
/// leaves) to its thread pool and waits for it: one wakeup of the program, and of every pooled
/// thread, at each tick. A band of fewer rows of one rectangle is blended at once, with the
/// same pixels.
inline constexpr int kBandRows = 64;

template <typename Draw>
void ForEachBand(const QRect &area, Draw draw)
{
    for (int top = area.top(); top <= area.bottom(); top += kBandRows)
        draw(QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top)));
}
