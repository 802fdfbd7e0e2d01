// SPDX-License-Identifier: MIT
#include "platform/first_show.h"

#include <QEvent>
#include <QWidget>

namespace {

// Runs a callback at a widget's first show event, through an event filter that the widget owns as
// its parent.
class FirstShow : public QObject {
public:
    FirstShow(QWidget &widget, std::function<void()> work) : QObject(&widget), m_work(std::move(work))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            // Removed before the work runs, so showing the widget again inside it starts nothing
            // twice.
            watched->removeEventFilter(this);
            m_work();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void OnFirstShow(QWidget &widget, std::function<void()> work)
{
    new FirstShow(widget, std::move(work));
}
