// SPDX-License-Identifier: MIT
// Arbitrary bytes as the stored text font: read through a whole Load, written back by Save,
// read again. The value written must read back as the same font, and a font whose record
// is rebuilt from its properties must reach a fixed point after one round.
#include "settings/vaksys.h"

#include "platform/pixels_per_inch.h"
#include "platform/sysutils.h"

#include "tests/fuzz/fuzz_support.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>

namespace {

void WriteSettings(const QString &path, const QByteArray &value)
{
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the settings file");
    file.write("[FONT]\r\nText=");
    file.write(value);
    file.write("\r\n");
}

void CheckRebuiltFixedPoint(const TFont &read)
{
    TFont first(read);
    first.SetName(first.Name().isEmpty() ? QStringLiteral("x") : first.Name());
    const QString once = FontToStoredText(first);
    TFont second;
    Require(StoredTextToFont(once, second), "a written value does not read back");
    second.SetName(second.Name().isEmpty() ? QStringLiteral("x") : second.Name());
    Require(FontToStoredText(second) == once, "a rebuilt record is not stable");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    SetProgramFilePathForTesting(FuzzFolder("fuzz_read_font").filePath(QStringLiteral("quorvane")));
    SetPixelsPerInchForTesting(96);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray value(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    // The decoder alone, on the bytes as text.
    TFont direct;
    if (StoredTextToFont(QString::fromUtf8(value), direct))
        CheckRebuiltFixedPoint(direct);

    // The whole way through the settings file.
    const QString path = DefaultSettingsPath();
    WriteSettings(path, value);
    TVakConfig loaded;
    loaded.Load();
    loaded.Save();
    TVakConfig reloaded;
    reloaded.Load();
    Require(FontToStoredText(*reloaded.TextFont) == FontToStoredText(*loaded.TextFont),
            "the saved font value reads back as another font");
    Require(reloaded.GetTextColor() == loaded.GetTextColor(), "the saved colour reads back differently");
    return 0;
}
