// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QString>

#include <concepts>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

class QEventLoop;
class QWidget;
class TForm;

/// What a message box looks like; the answer is a button id (IDOK ...).
enum class MessageBoxKind {
    Plain,       ///< no icon, one OK button
    Information, ///< information icon, one OK button
    Warning,     ///< warning icon, one OK button
    Error,       ///< error icon, one OK button: the default exception handler's box
    Question,    ///< question icon, Yes and No
};

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

/// One message box as a test sees it.
struct MessageBoxRequest {
    MessageBoxKind Kind = MessageBoxKind::Plain;
    QString Caption;
    QString Text;
};

/// The one seam of every message box: shows `text` under `caption` and returns the button id.
/// With a test handler set, the handler answers and nothing is shown.
int MessageBox(QWidget *parent, const QString &text, const QString &caption, MessageBoxKind kind);

/// Tests record and answer message boxes here instead of showing them; an empty function restores
/// real boxes. Answer IDOK for the one-button kinds.
void SetMessageBoxHandlerForTesting(std::function<int(const MessageBoxRequest &)> handler);

/// The plain OK box titled with the application title: a completed action's confirmation.
void ShowMessage(const QString &text);

/// The application object: title, default exception handler, main form and message loop.
class TApplication {
public:
    /// Prepares the application for forms; call once the QApplication exists, before any form.
    void Initialize();

    /// The program file's name (ProgramFilePath) without its folder, cut at its first ".", its
    /// first character as it is and every later one in lower case: "QUORVANE.bin" gives
    /// "Quorvane", "quorvane" itself.
    QString Title() const;

    /// The default exception handler: an error box titled with Title() showing the message.
    void HandleException(const std::exception &e) noexcept;
    void ShowException(const std::exception &e) noexcept;
    /// The text that the error box shows for a message: "." appended when the message's last
    /// character comes after "." in character order (compared as code points); "" stays "".
    static QString ErrorText(const QString &message);

    /// When on (the default), Run() shows the main form as the loop starts.
    bool ShowMainForm = true;

    /// Creates a form of class T, sets `ref` to it before its creation step runs (so the step can
    /// use the reference), runs that step inside the guard, and makes it the main form when it is
    /// the first form created and its creation has returned. The application owns it.
    template <class T> void CreateForm(T *&ref);

    /// Runs the message loop until Terminate() or the main form closes. Returns at once when there
    /// is no main form or the application was already terminated.
    void Run();
    void Terminate();
    /// Ends the program as its user would, wherever it stands: message boxes and common
    /// dialogs waiting for an answer are cancelled; then the main form closes, which ends
    /// every modal showing (each form runs its close step) and the message loop. Before there
    /// is a main form (a direct start's clock) the application is terminated.
    void CloseAndTerminate();
    bool Terminated() const { return m_terminated; }

    TForm *MainForm() const;

    /// The application's hidden, zero-size owner window: never shown on screen. It carries the
    /// extended window style that decides whether the windows it owns get taskbar entries.
    QWidget *Handle();

    /// Forgets the main form (deleting the forms the application owns), clears Terminated and turns
    /// ShowMainForm on: tests run several message loops in one process.
    void ResetForTesting();

private:
    void Adopt(TForm *form);
    void BecomeMainFormIfFirst(TForm *form);
    void DeleteOwnedForms();

    QPointer<QWidget> m_handle;
    QPointer<TForm> m_mainForm;
    std::vector<QPointer<TForm>> m_forms;
    QEventLoop *m_loop = nullptr;
    bool m_terminated = false;
    friend class TForm;
};

/// The one application object of the process.
extern TApplication *Application;

/// Hands the exception being handled to the default handler (call from a catch block only).
void ReportCurrentException() noexcept;

/// The one guard: runs `f`; an exception that escapes it goes to the default handler, and the
/// guard returns normally. Returns whether `f` finished. Every event handler runs inside it.
template <class F> bool Guard(F &&f) noexcept
{
    try {
        std::invoke(std::forward<F>(f));
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

/// Wraps a handler for QObject::connect so that it runs inside the guard:
/// `connect(Timer1, &QTimer::timeout, this, GuardedSlot([this] { Timer1Timer(); }));`
/// The signal's arguments are passed on as far as the handler takes them.
template <class F> auto GuardedSlot(F f)
{
    return [f = std::move(f)]<class... A>(A &&...args) mutable requires std::invocable<F &, A...> {
        Guard([&] { std::invoke(f, std::forward<A>(args)...); });
    };
}

template <class T> void TApplication::CreateForm(T *&ref)
{
    T *form = new T();
    ref = form;
    Adopt(form);
    form->RunCreateStep();
    BecomeMainFormIfFirst(form);
}
