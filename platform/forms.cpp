// SPDX-License-Identifier: MIT
#include "platform/forms.h"

#include "platform/actions.h"
#include "platform/gui_app.h"
#include "platform/shortcut_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <vector>

namespace {

std::function<std::optional<int>(TForm &)> &modalHandler()
{
    static std::function<std::optional<int>(TForm &)> handler;
    return handler;
}

std::vector<TForm *> &modalForms()
{
    static std::vector<TForm *> forms;
    return forms;
}

/// Sees every key press before any widget does, so that a form's action list and key preview come
/// first wherever the focus is. Qt offers a key to the receiver's parents in turn when the receiver
/// ignores it; the router acts on the first receiver only.
class KeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
            // Each press is preceded by the one and followed by the other: a new key from here on.
            m_event = nullptr;
            return false;
        case QEvent::KeyPress:
            break;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (event == m_event && m_receiver && widget->isAncestorOf(m_receiver)) {
            m_receiver = widget; // passed on to a parent: already routed
            return false;
        }
        m_event = event;
        m_receiver = widget;
        auto *form = qobject_cast<TForm *>(widget->window());
        if (!form || !form->PreviewKey(*static_cast<QKeyEvent *>(event)))
            return false;
        event->accept();
        return true;
    }

private:
    const QEvent *m_event = nullptr;
    QPointer<QWidget> m_receiver;
};

/// The character a key press stands for, as the original platform delivers it; none with Alt.
std::optional<char> characterOf(const QKeyEvent &event)
{
    if (event.modifiers() & Qt::AltModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Escape:
        return char(27);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return char(13);
    case Qt::Key_Backspace:
        return char(8);
    case Qt::Key_Tab:
        return char(9);
    default:
        break;
    }
    const QString text = event.text();
    if (text.size() == 1 && text.at(0).unicode() < 0x80)
        return char(text.at(0).unicode());
    return std::nullopt;
}

// A handler runs from a copy, inside the guard: it may clear or replace its own hook.
void RunHook(std::function<void()> hook)
{
    if (hook)
        Guard(hook);
}

} // namespace

TForm::TForm(QWidget *owner) : QWidget(owner, Qt::Window)
{
    // Qt's rule would end every running loop, modal ones included, when the last window closes;
    // here only the main form's closing ends the program.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    InstallApplicationFilterOnce<KeyRouter>();
    InstallOwnedWindowHints();
    ApplyWindowFlags();
}

TForm::~TForm()
{
    std::erase(modalForms(), this);
}

void TForm::RunCreateStep()
{
    RunHook(OnCreate);
}

int TForm::ShowModal()
{
    m_modalResult = mrNone;
    if (isVisible())
        hide(); // modality can only change while hidden
    setWindowModality(Qt::ApplicationModal);
    m_inModal = true;
    modalForms().push_back(this);

    show();
    if (const auto &handler = modalHandler(); handler && m_modalResult == mrNone) {
        if (const std::optional<int> answer = handler(*this))
            m_modalResult = *answer != mrNone ? *answer : mrCancel;
    }
    if (m_modalResult == mrNone && Application->Terminated())
        m_modalResult = mrCancel;
    if (m_modalResult == mrNone) {
        QEventLoop loop;
        m_modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_modalLoop = nullptr;
    }

    std::erase(modalForms(), this);
    m_inModal = false;
    RunCloseHook();
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && m_modalLoop)
        m_modalLoop->exit();
}

void TForm::Close()
{
    if (m_inModal) {
        SetModalResult(mrCancel);
        return;
    }
    RunCloseHook();
    hide();
    if (Application->MainForm() == this)
        Application->Terminate();
}

bool TForm::HandleAllocated() const
{
    return testAttribute(Qt::WA_WState_Created);
}

void TForm::SendCaption(const QString &caption)
{
    setWindowTitle(caption);
    FlushDisplayConnection();
}

void TForm::PaintNow()
{
    if (isVisible())
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    m_borderIcons = icons;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style)
{
    m_formStyle = style;
    ApplyWindowFlags();
}

TWindowState TForm::WindowState() const
{
    const Qt::WindowStates states = windowState();
    if (states & Qt::WindowMinimized)
        return wsMinimized;
    if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
    switch (state) {
    case wsNormal:
        setWindowState(Qt::WindowNoState);
        break;
    case wsMinimized:
        setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
        break;
    case wsMaximized:
        // Maximised without a border, a window covers its whole monitor, panels included, as
        // the platform the program was made for has it: here that is the full-screen state.
        setWindowState(m_borderStyle == bsNone ? Qt::WindowFullScreen : Qt::WindowMaximized);
        break;
    }
}

void TForm::SetDefaultButton(QAbstractButton *button)
{
    m_defaultButton = button;
}

void TForm::SetCancelButton(QAbstractButton *button)
{
    m_cancelButton = button;
}

void TForm::SetModalHandlerForTesting(std::function<std::optional<int>(TForm &)> handler)
{
    modalHandler() = std::move(handler);
}

void TForm::CancelModalForms()
{
    for (TForm *form : std::vector<TForm *>(modalForms()))
        form->SetModalResult(mrCancel);
}

void TForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (!m_createParamsApplied) {
            m_createParamsApplied = true;
            TCreateParams params;
            params.ExStyle = GetWindowLongA(this, GWL_EXSTYLE);
            CreateParams(params);
            SetWindowLongA(this, GWL_EXSTYLE, params.ExStyle);
            // Placed on its first showing only: a window shown again stays where the user put it.
            PlaceWindow();
        }
    }
    QWidget::setVisible(visible);
}

bool TForm::PreviewKey(QKeyEvent &event)
{
    if (m_actionList) {
        // The first action carrying the key takes it, also when it has no handler.
        if (TAction *action = m_actionList->FindShortCut(ShortCutFromKeyEvent(event))) {
            Guard([action] { action->Execute(); });
            return true;
        }
    }
    return m_keyPreview && DeliverKeyPress(event);
}

void TForm::CreateParams(TCreateParams &)
{
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        RunHook(OnShow);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // The form decides itself what a close request means; Qt is not to hide or delete it.
    event->ignore();
    Close();
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // With the key preview on, the form's handler has already seen this key.
    if ((!m_keyPreview && DeliverKeyPress(*event)) || PressDialogButton(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    RunHook(OnDblClick);
}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags;
    switch (m_borderStyle) {
    case bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    case bsSingle:
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint;
        if (m_borderIcons & (biMinimize | biMaximize))
            flags |= Qt::WindowMinMaxButtonsHint;
        break;
    case bsSizeable:
        flags = Qt::Window;
        break;
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool;
        break;
    }
    if (m_formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (flags == windowFlags())
        return;
    const bool wasVisible = isVisible();
    setWindowFlags(flags); // hides a visible window
    if (wasVisible)
        show();
}

void TForm::PlaceWindow()
{
    if (m_position == poDesigned || WindowState() != wsNormal)
        return;
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    QScreen *display = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!display)
        return;
    QRect area = display->geometry();
    switch (m_position) {
    case poDesigned:
    case poScreenCenter:
        break;
    case poDesktopCenter:
        area = display->virtualGeometry();
        break;
    case poOwnerFormCenter:
        if (parentWidget())
            area = parentWidget()->window()->frameGeometry();
        break;
    case poMainFormCenter:
        if (TForm *main = Application->MainForm(); main && main != this)
            area = main->frameGeometry();
        break;
    }
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TForm::RunCloseHook()
{
    RunHook(OnClose);
}

bool TForm::DeliverKeyPress(const QKeyEvent &event)
{
    const std::optional<char> character = characterOf(event);
    if (!character || !OnKeyPress)
        return false;
    char key = *character;
    auto handler = OnKeyPress;
    Guard([&] { handler(key); });
    return key == 0;
}

bool TForm::PressDialogButton(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QAbstractButton *button = nullptr;
    if (event.key() == Qt::Key_Escape) {
        button = m_cancelButton;
    } else if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        button = focused && window()->isAncestorOf(focused) ? focused : m_defaultButton.data();
    }
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    button->click();
    return true;
}

// Xlib comes last: its macros (None, Bool, KeyPress...) would clash with Qt names above.
#include <X11/Xlib.h>

#include <sys/socket.h>

_XDisplay *QtX11Display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

void FlushDisplayConnection()
{
    // Qt writes one of the title's two properties through Xlib, whose buffer is otherwise sent
    // only when Qt next needs the connection, a moment later and in a second batch.
    if (Display *display = QtX11Display())
        XFlush(display);
}

void WidenDisplaySendBuffer()
{
    // Where the server shares no memory with the program (a remote display), the tick's changed
    // pixels go through the socket, about a quarter of a megabyte for a seconds digit on a large
    // screen; the default buffer is smaller, and the write would wait for the server to read,
    // waking the program once more at every tick.
    Display *display = QtX11Display();
    if (!display)
        return;
    const int bytes = 4 << 20; // the kernel caps it at its limit, without failing
    setsockopt(ConnectionNumber(display), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}
