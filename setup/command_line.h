// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

/// What the program's command line asks for: an optional start mark "minutes:seconds" (either
/// non-zero starts the clock at once) and, as the second parameter, a settings file.
struct CommandLine {
    QString ParamLine;              ///< the parameters joined, each after one blank, then trimmed
    std::uint16_t StartMinutes = 0; ///< low 16 bits of the minutes read leniently
    std::uint8_t StartSeconds = 0;  ///< low 8 bits of the seconds read leniently
    QString SettingsFile;           ///< the second parameter as given, quotes already dropped
    bool HasSettingsFile = false;   ///< only with a colon in the joined text and two parameters
};

/// Reads the parameters as the platform split them (without the program's own name). Any
/// content gives a result: a missing colon ignores every parameter, no number reads as 0.
CommandLine ParseCommandLine(const QStringList &params);

/// A settings path resolved against `workingDirectory` when it is relative, so that every later
/// save goes to the file the command line named even if the working directory changes.
/// An empty path stays empty.
QString AbsoluteSettingsPath(const QString &path, const QString &workingDirectory);
