// SPDX-License-Identifier: MIT
// Any bytes as a settings file: reads never crash or hang, and a write changes nothing but
// the one line it concerns.
#include "platform/ini_file.h"

#include "tests/fuzz/fuzz_support.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = FuzzFolder("fuzz_ini_file").filePath(QStringLiteral("fuzz.ini"));
    const QByteArray before(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    WriteWhole(path, before);

    TIniFile ini(path);
    const QString other = ini.ReadString(QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("<none>"));
    if (other.size() > 2 * 2047)
        std::abort();
    const int number = ini.ReadInteger(QStringLiteral("T"), QStringLiteral("N"), 7);
    const bool flag = ini.ReadBool(QStringLiteral("S"), QStringLiteral("B"), true);
    ini.ValueExists(QStringLiteral("S"), QStringLiteral("K"));

    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    const QByteArray after = ReadWhole(path);

    // The write replaced at most the rest of one line: no line end of the old file is gone.
    const QByteArrayView replaced = ChangedPart(before, after);
    if (replaced.contains('\r') || replaced.contains('\n'))
        std::abort();
    if (ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()) != QStringLiteral("new"))
        std::abort();
    if (ini.ReadString(QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("<none>")) != other
        || ini.ReadInteger(QStringLiteral("T"), QStringLiteral("N"), 7) != number
        || ini.ReadBool(QStringLiteral("S"), QStringLiteral("B"), true) != flag)
        std::abort();
    return 0;
}
