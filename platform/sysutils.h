// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// The run-time library the program relies on: whole numbers, trimming, program paths,
// files and folders, local time and the seeded random generator. Time and randomness can
// be substituted by tests; production code reads them only through here.

/// Lenient whole number: leading spaces, at most one sign, then decimal digits, or
/// hexadecimal digits after "$", "x", "X", "0x" or "0X". An empty text, any other
/// character (a blank between digits or after the number included) or an overflow (decimal
/// outside the signed 32-bit range, hexadecimal above FFFFFFFF) gives `defaultValue`.
/// Hexadecimal digits are the 32 bits as they stand, so "$FFFFFFFF" is -1; a sign before
/// them negates those bits ("-$10" is -16).
int StrToIntDef(const QString &text, int defaultValue);

/// The same grammar, read strictly: bad text raises EConvertError
/// "'%s' is not a valid integer value" with the text in place of %s.
int StrToInt(const QString &text);

/// Removes the characters of code 0 to 32 at both ends.
QString Trim(const QString &text);

/// The first `count` characters (code points, never half of a surrogate pair).
QString LeftChars(const QString &text, int count);

/// The program file's full path ("/opt/quorvane/quorvane"): the application's file path
/// once a QCoreApplication exists, the target of /proc/self/exe before.
QString ProgramFilePath();
/// The program file's folder, with a trailing "/".
QString ProgramFolder();
/// Tests run the program's logic as if it lived elsewhere; an empty path restores the real one.
void SetProgramFilePathForTesting(const QString &path);

/// The program path with its extension (from the last "." after the last "/") replaced by
/// ".ini", or ".ini" appended when the file name has none.
QString DefaultSettingsPath();
/// The program's folder followed by "wallpaper/image49.jpg".
QString DefaultBackgroundPicture();

/// True for an existing file; a folder of that name does not count.
bool FileExists(const QString &path);

/// Whether a session bus already runs: its address is set, or the user's runtime folder holds
/// its socket. Asking for the session bus without one would let libdbus start a daemon.
bool SessionBusRunning();

struct TSearchRec {
    QString Name;
    bool IsDirectory = false;
    bool IsHidden = false;
};
/// Every entry of `folder` (not recursive) whose name matches the wildcard `pattern`
/// without regard to case, hidden and system entries included, "." and ".." left out, in
/// the order the system lists them (unsorted). A pattern ending in ".*" also matches names
/// without an extension, so "*.*" matches every name. IsHidden: the name starts with ".".
QList<TSearchRec> FindFiles(const QString &folder, const QString &pattern);

struct TLocalTime {
    int Hour = 0;        ///< 0 to 23
    int Minute = 0;      ///< 0 to 59
    int Second = 0;      ///< 0 to 59
    int Millisecond = 0; ///< 0 to 999
};
/// The system's local time of day (GetLocalTime).
TLocalTime GetLocalTime();
/// Tests supply the clock; an empty function restores the system's.
void SetLocalTimeSourceForTesting(std::function<TLocalTime()> source);

/// Seeds the program's one pseudo-random generator (a 32-bit linear congruential
/// generator: the same seed gives the same draws).
void RandSeed(std::uint32_t seed);
/// A seed from the high-resolution counter's low 32 bits.
std::uint32_t HighResolutionSeed();
/// A uniform integer from 0 to count - 1; count must be 1 or more.
int Random(int count);
/// Tests fix the draws; an empty function restores the generator.
void SetRandomSourceForTesting(std::function<int(int count)> source);
