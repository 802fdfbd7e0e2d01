// SPDX-License-Identifier: MIT
#include "platform/windows.h"

#include "platform/application.h"
#include "platform/forms.h"
#include "platform/gui_app.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstring>

namespace {

constexpr char kExStyleProperty[] = "_quorvane_exStyle";
constexpr char kShownProperty[] = "_quorvane_shown";

DWORD reportedMajorVersion = 0;

void setSkipTaskbarX11(QWidget *window, bool skip);

bool isApplicationWindow(const QWidget *window)
{
    return window == Application->Handle();
}

/// Top-level windows that a window manager lists: not menus, tooltips or the desktop.
bool isListedKind(const QWidget *window)
{
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool skipsTaskbar(QWidget *window)
{
    const long own = GetWindowLongA(window, GWL_EXSTYLE);
    if (own & WS_EX_APPWINDOW)
        return false;
    if (own & WS_EX_TOOLWINDOW)
        return true;
    // Every top-level window is owned by the application's window, as on the original platform.
    return GetWindowLongA(Application->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW;
}

void applyHint(QWidget *window)
{
    if (!window->isWindow() || !isListedKind(window) || isApplicationWindow(window))
        return;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        setSkipTaskbarX11(window, skipsTaskbar(window));
}

void refreshCreatedWindows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->testAttribute(Qt::WA_WState_Created))
            applyHint(window);
    }
}

/// A window receives its show event after its native window exists and before it maps; the hint
/// set there is the one the window manager reads at mapping, and a window manager drops the state
/// when a window is withdrawn, so it is set again on every showing.
class OwnedWindowHints : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && !event->spontaneous())
            applyHint(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

long GetWindowLongA(HWND window, int index)
{
    if (!window || index != GWL_EXSTYLE)
        return 0;
    return window->property(kExStyleProperty).value<qlonglong>();
}

long SetWindowLongA(HWND window, int index, long newValue)
{
    if (!window || index != GWL_EXSTYLE)
        return 0;
    const long previous = GetWindowLongA(window, index);
    window->setProperty(kExStyleProperty, QVariant::fromValue<qlonglong>(newValue));
    if (isApplicationWindow(window))
        refreshCreatedWindows();
    else if (window->testAttribute(Qt::WA_WState_Created))
        applyHint(window);
    return previous;
}

BOOL ShowWindow(HWND window, int showCommand)
{
    if (!window)
        return 0;
    if (isApplicationWindow(window)) {
        const bool wasShown = window->property(kShownProperty).toBool();
        window->setProperty(kShownProperty, showCommand != SW_HIDE);
        return wasShown;
    }
    const bool wasVisible = window->isVisible();
    if (showCommand == SW_HIDE)
        window->hide();
    else if (showCommand == SW_SHOWNORMAL)
        window->showNormal();
    else
        window->show();
    return wasVisible;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM, LPARAM)
{
    if (!window || message != WM_CLOSE)
        return 0;
    QTimer::singleShot(0, window, [target = QPointer<QWidget>(window)] {
        if (!target)
            return;
        if (auto *form = dynamic_cast<TForm *>(target.data()))
            form->Close();
        else
            target->close();
    });
    return 1;
}

void InstallOwnedWindowHints()
{
    InstallApplicationFilterOnce<OwnedWindowHints>();
}

BOOL GetVersionExA(OSVERSIONINFOA *info)
{
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
        return 0;
    info->dwMajorVersion = reportedMajorVersion ? reportedMajorVersion : 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 19045;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return 1;
}

void SetVersionForTesting(DWORD majorVersion)
{
    reportedMajorVersion = majorVersion;
}

// Xlib comes last: its macros (None, Bool, KeyPress...) would clash with Qt names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace {

void setSkipTaskbarX11(QWidget *window, bool skip)
{
    Display *display = QtX11Display();
    if (!display)
        return;
    const Window id = static_cast<Window>(window->winId());
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom hints[2] = {XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
                           XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False)};

    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data) == Success
        && data) {
        if (type == XA_ATOM && format == 32) {
            const auto *values = reinterpret_cast<const Atom *>(data);
            atoms.assign(values, values + count);
        }
        XFree(data);
    }
    const std::vector<Atom> before = atoms;
    for (Atom hint : hints) {
        std::erase(atoms, hint);
        if (skip)
            atoms.push_back(hint);
    }

    // The property is what a window manager reads at mapping (and all there is without one); a
    // mapped window asks the window manager through the root window, as the desktop standard says.
    if (atoms.empty())
        XDeleteProperty(display, id, state);
    else if (atoms != before)
        XChangeProperty(display, id, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(atoms.data()), static_cast<int>(atoms.size()));
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) && attributes.map_state != IsUnmapped) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = skip ? 1 : 0; // add : remove
        event.xclient.data.l[1] = static_cast<long>(hints[0]);
        event.xclient.data.l[2] = static_cast<long>(hints[1]);
        event.xclient.data.l[3] = 1; // from an application
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }
    XFlush(display);
}

} // namespace
