// SPDX-License-Identifier: MIT
#pragma once

/// How long after the system's second changes a tick comes: late enough that the time it
/// reads is already the new second even when the timer fires a little early, early enough
/// that the digits follow the system clock without a visible lag.
inline constexpr int kTickLagMilliseconds = 4;

/// The wait, from a tick that read `millisecond` (0 to 999) of its second, until just after
/// the next change of the second.
inline int MillisecondsToNextTick(int millisecond)
{
    return 1000 - millisecond + kTickLagMilliseconds;
}
