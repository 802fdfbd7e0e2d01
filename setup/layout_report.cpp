// SPDX-License-Identifier: MIT
#include "setup/layout_report.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace {

constexpr const char *kReportVariable = "QUORVANE_LAYOUT_REPORT";

/// Lines of tab-separated fields: "font", the family asked for, the family drawn, its pixel
/// size; then "label" or "button", the object name, its width, the width its text needs (a
/// label's text in its font, a button's caption with the style's margins).
QString Report(const QWidget &window)
{
    QString text;
    QTextStream out(&text);
    const QFont font = window.font();
    out << "font\t" << font.family() << '\t' << QFontInfo(font).family() << '\t' << QFontInfo(font).pixelSize()
        << '\n';
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->isVisible())
            out << "label\t" << label->objectName() << '\t' << label->width() << '\t'
                << QFontMetrics(label->font()).horizontalAdvance(label->text()) << '\n';
    }
    for (const QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->isVisible())
            out << "button\t" << button->objectName() << '\t' << button->width() << '\t'
                << button->sizeHint().width() << '\n';
    }
    return text;
}

void WriteReport(const QWidget &window, const QString &path)
{
    // Whole or not at all: the test reads the file as soon as it exists.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(Report(window).toUtf8());
        file.commit();
    }
}

class ReportOnShow : public QObject {
public:
    ReportOnShow(QWidget &window, QString path) : QObject(&window), m_path(std::move(path))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // Once the showing is done, the window and its controls have their final places.
            auto *window = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, this, [this, window] { WriteReport(*window, m_path); });
        }
        return false;
    }

private:
    QString m_path;
};

} // namespace

void WriteLayoutReportWhenShown(QWidget &window)
{
    const QString path = qEnvironmentVariable(kReportVariable);
    if (!path.isEmpty())
        new ReportOnShow(window, path);
}
