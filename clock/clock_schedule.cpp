// SPDX-License-Identifier: MIT
#include "clock/clock_schedule.h"

#include <array>

namespace {

// Each schedule is "minute divisible by M and hour divisible by H": every N minutes is
// (N, 1), every hour is (60, 1) since a minute is below 60, every N hours is (60, N).
struct Period {
    int minuteModulus;
    int hourModulus;
};

constexpr std::array<Period, 13> kSchedules{{
    {0, 0},  // never
    {1, 1},  {2, 1},  {5, 1},  {10, 1}, {15, 1}, {20, 1}, {30, 1},
    {60, 1}, {60, 2}, {60, 4}, {60, 8}, {60, 12},
}};

} // namespace

bool IsNewPictureDue(int index, int hour, int minute)
{
    if (index <= 0 || index >= static_cast<int>(kSchedules.size()))
        return false;
    const Period &period = kSchedules[static_cast<std::size_t>(index)];
    return minute % period.minuteModulus == 0 && hour % period.hourModulus == 0;
}
