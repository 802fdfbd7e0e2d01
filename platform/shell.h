// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QWidget;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

/// Opens `file` with `verb` ("open": a web address in the desktop's default browser).
/// Returns a value above 32 on success, as the shell does; nobody is told of a failure.
/// `window` is the caller's window, which a browser may be raised over.
int ShellExecuteA(QWidget *window, const char *verb, const QString &file, const QString &parameters,
                  const QString &directory, int showCommand);

struct ShellExecuteCall {
    QString Verb;
    QString File;
    QString Parameters;
    QString Directory;
    int ShowCommand = 0;
};
/// Tests take the calls instead of starting a browser; an empty function restores the shell.
void SetShellExecuteForTesting(std::function<int(const ShellExecuteCall &)> handler);
