// SPDX-License-Identifier: MIT
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <optional>

namespace {

const QString ExplorerKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer");

// Registry paths tolerate "/" and surplus separators at the ends; names are case-blind.
QString NormalizedKey(QString key)
{
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key;
}

QString HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString UserDirsFile()
{
    // The base directory standard: a relative or empty XDG_CONFIG_HOME is to be ignored.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = HomeFolder() + QStringLiteral("/.config");
    return config + QStringLiteral("/user-dirs.dirs");
}

// One line of user-dirs.dirs: XDG_NAME_DIR="$HOME/yyy" or XDG_NAME_DIR="/yyy", in shell
// quoting with "\" escaping the next character. Anything else is ignored, as by the
// desktop's own readers.
std::optional<QString> ParseUserDirLine(const QString &line, const QString &name)
{
    QString rest = line.trimmed();
    if (!rest.startsWith(name))
        return std::nullopt;
    rest = rest.mid(name.size()).trimmed();
    if (!rest.startsWith(QLatin1Char('=')))
        return std::nullopt;
    rest = rest.mid(1).trimmed();
    if (!rest.startsWith(QLatin1Char('"')))
        return std::nullopt;

    QString value;
    bool closed = false;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c == QLatin1Char('\\') && i + 1 < rest.size()) {
            value += rest.at(++i);
        } else if (c == QLatin1Char('"')) {
            closed = true;
            break;
        } else {
            value += c;
        }
    }
    if (!closed)
        return std::nullopt;

    const QString homeMark = QStringLiteral("$HOME");
    if (value.startsWith(homeMark)
        && (value.size() == homeMark.size() || value.at(homeMark.size()) == QLatin1Char('/'))) {
        value = HomeFolder() + value.mid(homeMark.size());
    } else if (!value.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    while (value.size() > 1 && value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

} // namespace

QString UserDesktopFolder()
{
    std::optional<QString> desktop;
    QFile file(UserDirsFile());
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The file is sourced by a shell: the last assignment wins.
        for (const QString &line : lines) {
            if (auto value = ParseUserDirLine(line, QStringLiteral("XDG_DESKTOP_DIR")))
                desktop = value;
        }
    }
    return desktop ? *desktop : HomeFolder() + QStringLiteral("/Desktop");
}

TRegIniFile::TRegIniFile(const QString &key) : m_key(NormalizedKey(key)) {}

QString TRegIniFile::ReadString(const QString &section, const QString &ident, const QString &def) const
{
    if (m_key.compare(ExplorerKey, Qt::CaseInsensitive) == 0
        && NormalizedKey(section).compare(QStringLiteral("Shell Folders"), Qt::CaseInsensitive) == 0
        && ident.compare(QStringLiteral("Desktop"), Qt::CaseInsensitive) == 0)
        return UserDesktopFolder();
    return def;
}
