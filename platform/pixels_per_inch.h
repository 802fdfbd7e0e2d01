// SPDX-License-Identifier: MIT
#pragma once

/// The screen's logical pixels per inch: the primary screen's, 96 where there is no screen.
int ScreenPixelsPerInch();
/// Tests fix the resolution; 0 restores the screen's.
void SetPixelsPerInchForTesting(int pixelsPerInch);
