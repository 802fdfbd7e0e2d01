// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include "platform/exception.h"
#include "platform/forms.h"
#include "platform/sysutils.h"
#include "platform/windows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace {

TApplication theApplication;

// The static lives inside the function, so it is built on first use. Callers get a reference and
// both read and replace the handler through it.
std::function<int(const MessageBoxRequest &)> &messageBoxHandler()
{
    static std::function<int(const MessageBoxRequest &)> handler;
    return handler;
}

QMessageBox::Icon iconOf(MessageBoxKind kind)
{
    switch (kind) {
    case MessageBoxKind::Plain:
        return QMessageBox::NoIcon;
    case MessageBoxKind::Information:
        return QMessageBox::Information;
    case MessageBoxKind::Warning:
        return QMessageBox::Warning;
    case MessageBoxKind::Error:
        return QMessageBox::Critical;
    case MessageBoxKind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

int showRealMessageBox(QWidget *parent, const QString &text, const QString &caption, MessageBoxKind kind)
{
    const bool question = kind == MessageBoxKind::Question;
    QMessageBox box(iconOf(kind), caption, text, question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    parent);
    const int answer = box.exec();
    // Any answer but Yes counts as IDNO, including a box dismissed with Esc; the other kinds
    // report IDOK however they were closed.
    if (question)
        return answer == QMessageBox::Yes ? IDYES : IDNO;
    return IDOK;
}

} // namespace

TApplication *Application = &theApplication;

int MessageBox(QWidget *parent, const QString &text, const QString &caption, MessageBoxKind kind)
{
    // An empty std::function tests false, so the real box appears until a handler is set, and
    // again after an empty one is passed in.
    if (const auto &handler = messageBoxHandler())
        return handler(MessageBoxRequest{kind, caption, text});
    return showRealMessageBox(parent, text, caption, kind);
}

void SetMessageBoxHandlerForTesting(std::function<int(const MessageBoxRequest &)> handler)
{
    messageBoxHandler() = std::move(handler);
}

void ShowMessage(const QString &text)
{
    MessageBox(QApplication::activeWindow(), text, Application->Title(), MessageBoxKind::Plain);
}

void TApplication::Initialize()
{
    // Only the main form's closing ends the program, not the last visible window's: on a direct
    // start no window is visible once the clock has closed.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    Handle();
    InstallOwnedWindowHints();
}

// The file name up to its first dot, with all but the first character in lower case:
// "CLOCK.v2.bin" gives "Clock", while "clock" keeps its small c. A name that starts with a dot
// gives an empty title.
QString TApplication::Title() const
{
    QString name = QFileInfo(ProgramFilePath()).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    // A first character outside the basic plane takes two UTF-16 units, which must stay together
    // in the untouched part.
    const qsizetype firstLength = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(firstLength) + name.mid(firstLength).toLower();
}

QString TApplication::ErrorText(const QString &message)
{
    if (message.isEmpty())
        return message;
    // Two UTF-16 units are enough to hold the last code point whole. The test is on its number:
    // "Disk full" ends in l (108) and gains a full stop, while "Stop!" (33) and "Done." (46) stay
    // as they are.
    const QList<uint> codePoints = message.right(2).toUcs4();
    if (!codePoints.isEmpty() && codePoints.last() > uint('.'))
        return message + u'.';
    return message;
}

void TApplication::HandleException(const std::exception &e) noexcept
{
    ShowException(e);
}

void TApplication::ShowException(const std::exception &e) noexcept
{
    // The handler must not throw itself: it runs where nothing else would catch.
    try {
        const auto *ours = dynamic_cast<const Exception *>(&e);
        const QString message = ours ? ours->Message() : QString::fromUtf8(e.what());
        MessageBox(QApplication::activeWindow(), ErrorText(message), Title(), MessageBoxKind::Error);
    } catch (...) {
    }
}

// Call this only from within a catch block: the bare throw raises the exception being handled
// again to recover its type, and with none in flight it ends the program.
void ReportCurrentException() noexcept
{
    try {
        throw;
    } catch (const std::exception &e) {
        Application->HandleException(e);
    } catch (...) {
        Application->HandleException(Exception(QStringLiteral("Unknown exception")));
    }
}

void TApplication::Run()
{
    if (!m_mainForm || m_terminated)
        return;
    if (ShowMainForm)
        m_mainForm->show();
    // Showing the form can run code that calls Terminate while m_loop is still null; that sets
    // only the flag, so without this test the loop would start with nobody left to end it.
    if (m_terminated)
        return;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // The loop is a local of this function, so a later Terminate must not find its address.
    m_loop = nullptr;
}

void TApplication::Terminate()
{
    m_terminated = true;
    // Modal loops nested inside the message loop end first, with Cancel.
    TForm::CancelModalForms();
    if (m_loop)
        m_loop->exit();
}

void TApplication::CloseAndTerminate()
{
    // Each of them runs a loop of its own, inside ours, that would wait for an answer.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
    if (m_mainForm)
        m_mainForm->Close();
    else
        Terminate();
}

TForm *TApplication::MainForm() const
{
    return m_mainForm;
}

QWidget *TApplication::Handle()
{
    // Built on first call, which needs a living QApplication; the clean-up routine is registered
    // along with the window. The lambda captures nothing because qAddPostRoutine takes a plain
    // function pointer.
    if (!m_handle) {
        auto *window = new QWidget(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("TApplication"));
        window->setFixedSize(0, 0);
        m_handle = window;
        // Windows and forms must go while the QApplication still exists, not at static destruction.
        qAddPostRoutine([] {
            Application->DeleteOwnedForms();
            delete Application->m_handle.data();
        });
    }
    return m_handle;
}

// The hidden window and any message box handler stay in place.
void TApplication::ResetForTesting()
{
    DeleteOwnedForms();
    m_mainForm = nullptr;
    m_terminated = false;
    ShowMainForm = true;
}

void TApplication::Adopt(TForm *form)
{
    m_forms.emplace_back(form);
}

void TApplication::BecomeMainFormIfFirst(TForm *form)
{
    if (!m_mainForm)
        m_mainForm = form;
}

void TApplication::DeleteOwnedForms()
{
    // The list is emptied before the first delete, so a form's destructor that adopts a form or
    // comes back here does not change the vector being walked.
    const auto forms = std::exchange(m_forms, {});
    for (const auto &form : forms)
        delete form.data();
}
