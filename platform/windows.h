// SPDX-License-Identifier: MIT
#pragma once

#include "platform/shell.h" // SW_HIDE, SW_SHOWNORMAL, SW_SHOW

#include <cstdint>

class QWidget;

/// A window handle is the window's widget.
using HWND = QWidget *;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using BOOL = int;
using DWORD = std::uint32_t;

constexpr int GWL_EXSTYLE = -20;
constexpr long WS_EX_TOOLWINDOW = 0x80;
constexpr long WS_EX_APPWINDOW = 0x40000;
constexpr UINT WM_CLOSE = 0x0010;

/// The extended style of a window; 0 for any other index. Styles are kept per window.
long GetWindowLongA(HWND window, int index);

/// Sets the extended style and returns the previous one. What it means here is the taskbar entry:
/// a window with WS_EX_APPWINDOW has one of its own; a window with WS_EX_TOOLWINDOW has none; and
/// while the application's window (Application->Handle()) has WS_EX_TOOLWINDOW, no window it owns
/// (every top-level window of the program) has one either, unless it has WS_EX_APPWINDOW. On X11
/// that is _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER; elsewhere nothing.
long SetWindowLongA(HWND window, int index, long newValue);

/// SW_HIDE hides, SW_SHOW and SW_SHOWNORMAL show a window; returns whether it was visible before.
/// The application's window only records the state: it never shows on screen.
BOOL ShowWindow(HWND window, int showCommand);

/// WM_CLOSE queues a close request to the window, delivered when the event loop runs (a form's
/// Close()). Returns 0 for a null window or another message, which nothing here handles.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/// Makes every window of the program carry its taskbar hint from before it first maps and on
/// every later showing. TApplication::Initialize() and the first form install it; doing it again
/// does nothing.
void InstallOwnedWindowHints();

/// The basic version record.
struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

/// Fills the record when its size field is 148 and returns non-zero; returns 0 otherwise. The major
/// version reported is 10 (a current system) unless a test set another.
BOOL GetVersionExA(OSVERSIONINFOA *info);
/// Tests choose the major version that GetVersionExA reports; 0 restores the default.
void SetVersionForTesting(DWORD majorVersion);
