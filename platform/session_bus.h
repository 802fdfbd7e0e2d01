// SPDX-License-Identifier: MIT
// The session bus, connected ahead of the first window.
#pragma once

#include <future>

/// Connects the application to the session bus on a thread of its own. Qt's accessibility
/// bridge connects when the first window shows and waits for it; where no bus runs yet, that
/// starts one (dbus-launch), several milliseconds of a direct start's first frame. Only on the
/// X11 platform, where the bridge connects in any case: no bus is started that would not be.
/// Call after the application object exists. The result is not valid off the X11 platform.
std::future<void> ConnectSessionBusAhead();
