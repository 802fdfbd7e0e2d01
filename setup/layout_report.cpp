// SPDX-License-Identifier: MIT
#include "setup/layout_report.h"

#include "platform/file_commit.h"
#include "platform/first_show.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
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
    CommitFiles({TFileContent{path, Report(window).toUtf8()}});
}

} // namespace

void WriteLayoutReportWhenShown(QWidget &window)
{
    const QString path = qEnvironmentVariable(kReportVariable);
    if (path.isEmpty())
        return;
    OnFirstShow(window, [&window, path] {
        // Once the showing is done, the window and its controls have their final places.
        QTimer::singleShot(0, &window, [&window, path] { WriteReport(window, path); });
    });
}
