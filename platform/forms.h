// SPDX-License-Identifier: MIT
#pragma once

#include "platform/application.h"
#include "platform/windows.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QEventLoop;
class QKeyEvent;
class TActionList;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
/// The title bar's boxes besides the close box, as a set of flags.
enum TBorderIcon { biMinimize = 1, biMaximize = 2 };
using TBorderIcons = int;
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poScreenCenter, poDesktopCenter, poOwnerFormCenter, poMainFormCenter };

/// Modal results.
constexpr int mrNone = 0;
constexpr int mrOK = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

/// What a form asks of its window before the window first exists.
struct TCreateParams {
    long Style = 0;
    long ExStyle = 0;
};

/// A top-level window of the program. Its owner (the parent passed in) is its transient parent and
/// deletes it, but it stays a window of its own, never a child widget.
///
/// Lifecycle: create forms with TForm::Create<T>(owner) (or TApplication::CreateForm for the main
/// form): the constructor builds the components and binds the events, then OnCreate runs. Every
/// hook below runs inside the application's guard, so an exception in it is reported by the
/// default handler and the form goes on.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *owner = nullptr);
    ~TForm() override;

    /// Builds a form of class T from `args` (usually its owner) and runs its creation step.
    template <class T, class... A> static T *Create(A &&...args)
    {
        T *form = new T(std::forward<A>(args)...);
        form->RunCreateStep();
        return form;
    }
    /// Runs OnCreate inside the guard. Create() and CreateForm() call it once after construction.
    void RunCreateStep();

    /// Runs once per form, from its creation step, before the window has a handle.
    std::function<void()> OnCreate;
    /// Runs every time the window is shown, after its handle exists and before it is first drawn.
    /// Clear it from inside to run it once only.
    std::function<void()> OnShow;
    /// Runs when a modal showing ends (whatever ended it) or a close request closes the form.
    std::function<void()> OnClose;
    /// A double click on the form itself (not on its child widgets).
    std::function<void()> OnDblClick;
    /// A key that produced an ASCII character (Esc 27, Enter 13, Backspace 8, Tab 9 included; none
    /// with Alt held). Setting the key to 0 stops it there; another value is not passed on.
    std::function<void(char &key)> OnKeyPress;

    /// Shows the form application-modal and runs a nested event loop until the modal result is
    /// non-zero or a close request arrives (result mrCancel); then runs OnClose, hides the form and
    /// returns the result. The application's Terminate() also ends it with mrCancel.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    /// A non-zero result ends a running modal showing.
    void SetModalResult(int result);
    bool InModalShowing() const { return m_inModal; }

    /// A close request: ends a modal showing with mrCancel; otherwise runs OnClose and hides the
    /// form, and when it is the application's main form, ends the message loop. The window's close
    /// box and PostMessageA(WM_CLOSE) take the same road.
    void Close();

    HWND Handle() { return this; }
    /// Whether the native window exists: false in the creation step, true from the first showing.
    bool HandleAllocated() const;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }
    /// Sets the caption and sends it to the display server at once: the events the server
    /// answers with arrive while the program goes on drawing, not after it has gone to sleep.
    void SendCaption(const QString &caption);
    /// Paints what is waiting to be painted, now rather than when the event loop next runs.
    void PaintNow();

    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    /// Which of the minimise and maximise boxes a single-line border shows (both by default;
    /// the window system shows either both or neither).
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TFormStyle FormStyle() const { return m_formStyle; }
    void SetFormStyle(TFormStyle style);
    TWindowState WindowState() const;
    /// wsMaximized on a form without a border (bsNone) is the full-screen state: the whole
    /// monitor the window stands on, panels included, not only the work area.
    void SetWindowState(TWindowState state);
    TPosition Position() const { return m_position; }
    /// Where the window is placed when it is first shown.
    void SetPosition(TPosition position) { m_position = position; }

    /// When on, every key pressed anywhere in the form reaches OnKeyPress before the focused widget.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on) { m_keyPreview = on; }

    /// The action list that sees every key pressed in the form first (the list is not owned).
    void SetActionList(TActionList *list) { m_actionList = list; }
    TActionList *ActionList() const { return m_actionList; }

    /// The buttons that Enter (when no other button has the focus) and Esc press, once no widget
    /// of the form took the key.
    void SetDefaultButton(QAbstractButton *button);
    void SetCancelButton(QAbstractButton *button);

    /// Tests answer modal showings here: the handler is called once the form is shown (OnShow has
    /// run) in place of the modal loop. It may work the form (fill edits, click buttons) and returns
    /// the modal result, 0 counting as mrCancel, or nullopt to run the modal loop for real. The
    /// showing then ends as usual: OnClose, hidden, result returned. An empty function restores
    /// the modal loop for every form.
    static void SetModalHandlerForTesting(std::function<std::optional<int>(TForm &)> handler);

    /// Ends every running modal showing with mrCancel (the application's Terminate()).
    static void CancelModalForms();

    void setVisible(bool visible) override;

    /// The key router's entry: the action list, then the key preview, for a key press that `form`
    /// or one of its widgets receives first. Returns whether the key was taken.
    bool PreviewKey(QKeyEvent &event);

protected:
    /// Called once before the window first exists; derived forms add to what the base fills in.
    /// The extended style chosen here becomes the window's (GetWindowLongA).
    virtual void CreateParams(TCreateParams &params);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void ApplyWindowFlags();
    void PlaceWindow();
    void RunCloseHook();
    bool DeliverKeyPress(const QKeyEvent &event);
    bool PressDialogButton(const QKeyEvent &event);

    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons = biMinimize | biMaximize;
    TFormStyle m_formStyle = fsNormal;
    TPosition m_position = poDesigned;
    bool m_keyPreview = false;
    bool m_createParamsApplied = false;
    bool m_inModal = false;
    int m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
    TActionList *m_actionList = nullptr;
    QPointer<QAbstractButton> m_defaultButton;
    QPointer<QAbstractButton> m_cancelButton;
};

struct _XDisplay;
/// The Xlib connection Qt's X11 platform uses; null on any other platform or without a GUI.
_XDisplay *QtX11Display();
/// Sends what Xlib holds for the X server now; nothing without an X11 display.
void FlushDisplayConnection();
/// Lets the connection to the X server hold a whole tick's pixels; nothing without an X11 display.
void WidenDisplaySendBuffer();
