// SPDX-License-Identifier: MIT
// The byte-level core against the file classes: for any bytes as a settings file, TIniFile's
// reads from the file, TMemIniFile's one pass and the core in memory give the same values, and
// a write through the file leaves the bytes the core's write makes.
#include "platform/ini_core.h"
#include "platform/ini_file.h"

#include "tests/fuzz/fuzz_support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString path = FuzzFolder("fuzz_ini_differential").filePath(QStringLiteral("fuzz.ini"));
    WriteWhole(path, bytes);
    const QList<TIniKey> keys{{"T", "K"}, {"T", "N"}, {"S", "B"}, {"s", "k"}, {"", ""}, {"S", "K"}};
    const QList<std::optional<QString>> core = ReadIniValues(bytes, keys);
    const TIniFile file(path);
    const TMemIniFile snapshot(path, keys);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString none = QStringLiteral("<none>");
        const QString expected = core[i].value_or(none);
        Require(file.ReadString(keys[i].Section, keys[i].Ident, none) == expected, "TIniFile reads otherwise");
        Require(snapshot.ReadString(keys[i].Section, keys[i].Ident, none) == expected, "TMemIniFile reads otherwise");
    }

    QByteArray written = bytes;
    Require(ApplyIniWrite(written, {"S", "K"}, "new"), "the core refused a plain write");
    TIniFile(path).WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("new"));
    Require(ReadWhole(path) == written, "TIniFile wrote other bytes than the core");
    return 0;
}
