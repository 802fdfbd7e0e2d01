// SPDX-License-Identifier: MIT
#include "platform/shell.h"
#include "platform/gui_app.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {

// The shell's results: above 32 is success; these two are the failures we can meet.
constexpr int ShellOpened = 42;
constexpr int ShellFileNotFound = 2;    // ERROR_FILE_NOT_FOUND
constexpr int ShellNoAssociation = 31;  // SE_ERR_NOASSOC

std::function<int(const ShellExecuteCall &)> &TestHandler()
{
    static std::function<int(const ShellExecuteCall &)> handler;
    return handler;
}

// "https://host/" and "mailto:x" carry a scheme; a one-letter scheme would be a drive
// letter, and anything else is a path.
bool HasScheme(const QString &file)
{
    const QUrl url(file, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1;
}

} // namespace

int ShellExecuteA(QWidget *window, const char *verb, const QString &file, const QString &parameters,
                  const QString &directory, int showCommand)
{
    Q_UNUSED(window);
    const QString verbText = verb ? QString::fromLatin1(verb) : QString();
    if (const auto &handler = TestHandler())
        return handler({verbText, file, parameters, directory, showCommand});

    // Only opening is supported; no verb means the default one, which is opening.
    if (!verbText.isEmpty() && verbText.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return ShellNoAssociation;
    QUrl url;
    if (HasScheme(file)) {
        url = QUrl(file, QUrl::StrictMode);
    } else {
        const QFileInfo info(QDir(directory.isEmpty() ? QDir::currentPath() : directory), file);
        if (file.isEmpty() || !info.exists())
            return ShellFileNotFound;
        url = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    // The desktop's handlers are reached through the GUI application only.
    if (!HaveGuiApp())
        return ShellNoAssociation;
    return QDesktopServices::openUrl(url) ? ShellOpened : ShellNoAssociation;
}

void SetShellExecuteForTesting(std::function<int(const ShellExecuteCall &)> handler)
{
    TestHandler() = std::move(handler);
}
