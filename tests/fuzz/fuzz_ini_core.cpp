// SPDX-License-Identifier: MIT
// Any bytes as a settings file, in memory: reads never crash or hang, one pass for many keys
// finds what a pass for each key finds and what a write finds, and a write changes nothing but
// the one line it concerns.
#include "platform/ini_core.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QList<TIniKey> &Keys()
{
    static const QList<TIniKey> keys{{"T", "K"}, {"S", "B"}, {"s", "k"}, {"", ""}};
    return keys;
}

qsizetype LineEnds(QByteArrayView bytes)
{
    return bytes.count('\r') + bytes.count('\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray before(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<std::optional<QString>> values = ReadIniValues(before, Keys());
    for (qsizetype i = 0; i < Keys().size(); ++i) {
        Require(values[i] == ReadIniValue(before, Keys()[i]), "one pass and a pass per key differ");
        Require(!values[i] || values[i]->size() <= 2 * 2047, "a value longer than 2047 characters");
    }

    // The reader and the writer find the same keys: a write replaces the value of a key that
    // reads as present, and adds a line for one that reads as absent.
    for (qsizetype i = 0; i < Keys().size(); ++i) {
        QByteArray written = before;
        Require(ApplyIniWrite(written, Keys()[i], "v"), "a plain write was refused");
        const bool lineAdded = LineEnds(written) != LineEnds(before);
        Require(values[i].has_value() != lineAdded, "the reader and the writer find different keys");
    }

    QByteArray after = before;
    Require(ApplyIniWrite(after, {"S", "K"}, "new"), "a plain write was refused");
    // The write replaced at most the rest of one line: no line end of the old file is gone.
    const QByteArrayView replaced = ChangedPart(before, after);
    Require(!replaced.contains('\r') && !replaced.contains('\n'), "a write removed a line end");
    const QList<std::optional<QString>> reread = ReadIniValues(after, Keys());
    for (qsizetype i = 0; i < Keys().size(); ++i) {
        const bool written = Keys()[i].Section.compare("S", Qt::CaseInsensitive) == 0
            && Keys()[i].Ident.compare("K", Qt::CaseInsensitive) == 0;
        Require(written ? reread[i] == QStringLiteral("new") : reread[i] == values[i], "a write changed another key");
    }

    QByteArray refused = before;
    Require(!ApplyIniWrite(refused, {"S", "K"}, "a\nb") && refused == before, "a line end was written");
    return 0;
}
