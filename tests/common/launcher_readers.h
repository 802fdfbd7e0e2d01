// SPDX-License-Identifier: MIT
#pragma once

// Readers of what the desktop shortcut writes, apart from the layer's writer so that the two
// check each other: lnkinfo's report of a link, and a launcher's values as a desktop reads them.

#include "tests/common/files.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

/// lnkinfo's report of a link; a null string when it is not installed.
inline QString LnkInfo(const QString &path)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("lnkinfo"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, {path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("lnkinfo failed: ") + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The value of lnkinfo's line "<tab>Label<tabs>: value".
inline QString LnkInfoField(const QString &report, const QString &label)
{
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0 && line.left(colon).trimmed() == label)
            return line.mid(colon + 1).trimmed();
    }
    return QStringLiteral("<no %1>").arg(label);
}

/// A launcher's raw value of `key`, escapes still in it.
inline QString LauncherValue(const QString &launcher, const QString &key)
{
    for (const QString &line : QString::fromUtf8(ReadAll(launcher)).split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QStringLiteral("<no %1>").arg(key);
}

/// An Exec value split into its argv as a desktop does: the string escapes first, then blanks
/// separate outside double quotes, a backslash inside them takes the next character literally,
/// and "%%" is a literal "%".
inline QStringList ParseExec(const QString &value)
{
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == QLatin1Char('s'))
                unescaped += QLatin1Char(' ');
            else if (next == QLatin1Char('n'))
                unescaped += QLatin1Char('\n');
            else if (next == QLatin1Char('t'))
                unescaped += QLatin1Char('\t');
            else if (next == QLatin1Char('r'))
                unescaped += QLatin1Char('\r');
            else if (next == QLatin1Char('\\'))
                unescaped += QLatin1Char('\\');
            else
                unescaped += QLatin1Char('\\') + QString(next);
        } else {
            unescaped += value.at(i);
        }
    }
    QStringList argv;
    QString argument;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size())
                argument += unescaped.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                argument += c;
        } else if (c == QLatin1Char(' ')) {
            if (inArgument)
                argv += argument;
            argument.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == QLatin1Char('"'))
                quoted = true;
            else
                argument += c;
        }
    }
    if (inArgument)
        argv += argument;
    for (QString &a : argv)
        a.replace(QLatin1String("%%"), QLatin1String("%"));
    return argv;
}
