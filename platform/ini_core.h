// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

/// A key of an INI file: its section and its name.
struct TIniKey {
    QString Section;
    QString Ident;
    friend bool operator==(const TIniKey &, const TIniKey &) = default;
};

// The profile rules over a file's bytes, apart from any file: what the INI file classes read
// and write, and what the fuzz targets run in memory.
//
// A line ends at CR LF, CR or LF; a line whose first non-blank character is ";" is a comment
// ("#" is not, and a ";" after a key's "=" is part of its value); a section line is "[" name
// "]", the name running to the line's first "]" and trimmed, anything after that "]" ignored;
// a key line is name "=" value, split at its first "=". Blank lines, comments, lines before
// the first section and other lines are skipped by reads and kept by writes. Where a section
// or a key occurs twice, the first one counts for reads and writes alike. A UTF-8 byte-order
// mark at the start is skipped. Names and values are UTF-8, or Windows-1252 where their bytes
// are not valid UTF-8 (ansi_text.h); names match without regard to case.

/// The value of each of `keys` in `bytes`, found in one forward pass over them however many
/// keys there are: the text after "=", trimmed of blanks and of one pair of matching quotes,
/// at most 2047 characters; nothing where the key or its section is absent.
QList<std::optional<QString>> ReadIniValues(QByteArrayView bytes, const QList<TIniKey> &keys);
std::optional<QString> ReadIniValue(QByteArrayView bytes, const TIniKey &key);

/// Writes `value` as the key's value into `bytes`: a key that exists keeps its name's spelling
/// and gets the new value after "=", a missing key goes after the last line of its section that
/// is not blank, a missing section at the end; new lines end in CR LF and every other byte
/// stays. Returns false and leaves `bytes` as they were where a name or the value holds a line
/// end, which would make lines of their own (a section, keys) of the rest of it.
bool ApplyIniWrite(QByteArray &bytes, const TIniKey &key, const QString &value);
