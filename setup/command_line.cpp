// SPDX-License-Identifier: MIT
#include "setup/command_line.h"

#include "platform/sysutils.h"

#include <QDir>

namespace {

// Turns the start parameters into a start time and a settings file: they are joined with blanks,
// trimmed and split at the first colon, so "5:30 my.cfg" gives 5 minutes, 30 seconds and "my.cfg".
// Without a colon the result keeps its defaults, even if a second parameter exists.
QString JoinParameters(const QStringList &params)
{
    QString line;
    for (const QString &param : params)
        line += u' ' + param;
    return line;
}

} // namespace

CommandLine ParseCommandLine(const QStringList &params)
{
    CommandLine result;
    result.ParamLine = JoinParameters(params);
    if (result.ParamLine.isEmpty())
        return result;
    result.ParamLine = Trim(result.ParamLine);

    // The first colon counts, wherever it stands: the minutes text may span several parameters.
    const qsizetype colon = result.ParamLine.indexOf(u':');
    if (colon < 0)
        return result;
    result.StartMinutes = static_cast<std::uint16_t>(StrToIntDef(result.ParamLine.left(colon), 0));

    const QString rest = result.ParamLine.mid(colon + 1);
    const qsizetype blank = rest.indexOf(u' ');
    const QString secondsText = blank < 0 ? rest : rest.left(blank);
    result.StartSeconds = static_cast<std::uint8_t>(StrToIntDef(secondsText, 0));

    // Taken from the list, not the joined line, so a path containing blanks stays whole.
    if (params.size() >= 2) {
        result.SettingsFile = params.at(1);
        result.HasSettingsFile = true;
    }
    return result;
}

QString AbsoluteSettingsPath(const QString &path, const QString &workingDirectory)
{
    // An empty path stays empty; absoluteFilePath would turn it into the directory itself.
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(path));
}
