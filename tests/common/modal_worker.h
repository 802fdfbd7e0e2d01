// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <functional>

/// Works a real modal dialog from inside its own modal loop: once a `Dialog` is the active
/// modal window, `work` runs on it once and must close it. A modal window still open at the
/// deadline is rejected, so that a test fails instead of hanging.
template <class Dialog>
class ModalWorker {
public:
    explicit ModalWorker(std::function<void(Dialog &)> work,
                         std::chrono::milliseconds deadline = std::chrono::seconds(10))
        : m_work(std::move(work)), m_deadline(deadline)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
        m_timer.start(10);
    }

    /// Whether `work` ran.
    bool Worked() const { return m_worked; }

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<Dialog *>(modal); dialog && dialog->isVisible()) {
            m_timer.stop();
            m_worked = true;
            m_work(*dialog);
        } else if (m_deadline.hasExpired()) {
            m_timer.stop();
            if (auto *stray = qobject_cast<QDialog *>(modal))
                stray->reject();
        }
    }

    std::function<void(Dialog &)> m_work;
    QDeadlineTimer m_deadline;
    QTimer m_timer;
    bool m_worked = false;
};
