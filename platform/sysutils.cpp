// SPDX-License-Identifier: MIT
#include "platform/sysutils.h"

#include "platform/exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <chrono>
#include <optional>
#include <utility>

namespace {

// The grammar of both number readers; nullopt for text that is no number.
std::optional<int> ParseWholeNumber(const QString &text)
{
    const qsizetype length = text.size();
    qsizetype i = 0;
    // Only spaces are skipped; a leading tab reaches the digit loop and makes the text invalid.
    while (i < length && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < length && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < length && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Catches an empty text, a lone sign and a bare prefix such as "$" or "0x", none of which has
    // a digit.
    if (i == length)
        return std::nullopt;

    // Both bounds fit in 33 bits, so stopping as soon as the magnitude passes 2^32 keeps
    // the accumulator far from its own overflow.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t magnitude = 0;
    for (; i < length; ++i) {
        const char16_t c = text[i].unicode();
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // The limit was checked after the previous digit, so this product stays below 2^36.
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    // Hexadecimal digits are the 32 bits as they stand; a sign before them negates those bits.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    // Negating as unsigned avoids signed overflow at the lowest value: "-2147483648" has magnitude
    // 0x80000000, which negates to itself and converts to -2147483648. Likewise "-$FFFFFFFF" gives
    // 1.
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}

// While this is not empty, it also moves every path derived from ProgramFilePath: the program
// folder, the settings file and the background picture.
QString g_programFilePathOverride;
std::function<TLocalTime()> g_localTimeSource;
std::function<int(int)> g_randomSource;
// The generator's whole state: RandSeed replaces it and Random advances it.
std::uint32_t g_randSeed = 0;

} // namespace

// A caller cannot tell a failure from a text that holds the default value itself; StrToInt makes
// that difference visible.
int StrToIntDef(const QString &text, int defaultValue)
{
    return ParseWholeNumber(text).value_or(defaultValue);
}

int StrToInt(const QString &text)
{
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *value;
}

QString Trim(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    // Stopping at begin keeps a text made only of such characters from being trimmed past its
    // start; the result is then empty.
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString LeftChars(const QString &text, int count)
{
    qsizetype units = 0;
    for (int taken = 0; taken < count && units < text.size(); ++taken) {
        // A pair counts as one character but takes two units. An unpaired surrogate counts as one
        // on its own, and a count of 0 or less gives an empty text.
        if (text[units].isHighSurrogate() && units + 1 < text.size() && text[units + 1].isLowSurrogate())
            units += 2;
        else
            ++units;
    }
    return text.left(units);
}

QString ProgramFilePath()
{
    if (!g_programFilePathOverride.isEmpty())
        return g_programFilePathOverride;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString ProgramFolder()
{
    const QString path = ProgramFilePath();
    // With no "/" in the path, lastIndexOf gives -1 and the folder comes out empty.
    return path.left(path.lastIndexOf(u'/') + 1);
}

void SetProgramFilePathForTesting(const QString &path)
{
    g_programFilePathOverride = path;
}

QString DefaultSettingsPath()
{
    const QString path = ProgramFilePath();
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot in a folder name must not count: "/opt/a.b/tool" has its last dot at 6 and its last
    // slash at 8, so it becomes "/opt/a.b/tool.ini". With neither present, both are -1 and the
    // suffix is appended.
    if (dot > path.lastIndexOf(u'/'))
        return path.left(dot) + QStringLiteral(".ini");
    return path + QStringLiteral(".ini");
}

QString DefaultBackgroundPicture()
{
    return ProgramFolder() + QStringLiteral("wallpaper/image49.jpg");
}

bool FileExists(const QString &path)
{
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link to a folder and a link with a missing target
    // both give false.
    return info.exists() && !info.isDir();
}

bool SessionBusRunning()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Only the presence of the socket's path is checked; no connection is attempted.
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

QList<TSearchRec> FindFiles(const QString &folder, const QString &pattern)
{
    // The wildcard's ".*" at the end also matches a name without any extension, as the
    // system's file search treats it: "*.*" is every name.
    QStringList filters{pattern};
    // "image.*" adds the filter "image", and "*.*" adds "*". An entry matching both filters is
    // still listed once.
    if (pattern.endsWith(QStringLiteral(".*")))
        filters.append(pattern.chopped(2));
    const QDir dir(folder);
    // Matching ignores case because QDir::CaseSensitive is not among the filters. QDir::System
    // brings in special files such as sockets and also broken links.
    const QFileInfoList entries = dir.entryInfoList(
        filters, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<TSearchRec> result;
    result.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        result.append(TSearchRec{entry.fileName(), entry.isDir(), entry.fileName().startsWith(u'.')});
    return result;
}

TLocalTime GetLocalTime()
{
    if (g_localTimeSource)
        return g_localTimeSource();
    // The clock is read once, so all four fields belong to the same instant; separate reads could
    // straddle a second or an hour.
    const QTime now = QTime::currentTime();
    return TLocalTime{now.hour(), now.minute(), now.second(), now.msec()};
}

void SetLocalTimeSourceForTesting(std::function<TLocalTime()> source)
{
    g_localTimeSource = std::move(source);
}

void RandSeed(std::uint32_t seed)
{
    g_randSeed = seed;
}

std::uint32_t HighResolutionSeed()
{
    // Only computes a value; the generator changes when the caller hands it to RandSeed. The cast
    // keeps the low 32 bits of the tick count.
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int Random(int count)
{
    // A substitute comes before the check of count and its result is returned unchanged, so it
    // must keep to the range itself. The seeded state does not advance meanwhile.
    if (g_randomSource)
        return g_randomSource(count);
    // Returns without advancing the state, so such a call does not shift later draws.
    if (count <= 0)
        return 0;
    // A 32-bit linear congruential step; the high bits are the good ones, so the draw is
    // the multiply-high of the state with the count (bias at most count / 2^32).
    g_randSeed = g_randSeed * 1664525u + 1013904223u;
    // The 64-bit product is needed to keep the high half. From seed 0 the first state is
    // 1013904223; with a count of 6 the product is 6083425338, and dividing by 2^32 leaves 1. As
    // the state is below 2^32, the result stays below count.
    return static_cast<int>((static_cast<std::uint64_t>(g_randSeed) * static_cast<std::uint32_t>(count)) >> 32);
}

void SetRandomSourceForTesting(std::function<int(int count)> source)
{
    g_randomSource = std::move(source);
}
