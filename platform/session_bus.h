// SPDX-License-Identifier: MIT
// The session bus: used where it runs, never started.
#pragma once

/// Asked for the session bus where no address is set, libdbus autolaunches one through
/// dbus-launch: a daemon that outlives the program, and where HOME can't be written a wait of
/// about 3 s before the connection fails. Qt asks for it on its own (the accessibility bridge
/// at the first window, the menu bar's look for a global menu). These two steps keep it from
/// happening; with a session bus running (SessionBusRunning) they change nothing.
///
/// Before the application object exists: points libdbus at an address that fails at once.
void PreventSessionBusLaunch();

/// Once the application object exists: has Qt make its session-bus connection now, which
/// fails at once and which Qt keeps for the rest of the run, and then puts the environment
/// back as it was, so that the programs this one starts (the browser, gio) see no false bus.
void SettleSessionBus();
