// SPDX-License-Identifier: MIT
#pragma once

/// The background schedule: index 0 never, 1 every minute, up to 12 every 12 hours.
/// Whether schedule `index` wants a new random picture at `hour`:`minute`, the hour in
/// 24-hour form whatever the display shows. An index outside 0 to 12 never does.
bool IsNewPictureDue(int index, int hour, int minute);
