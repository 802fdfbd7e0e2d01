// SPDX-License-Identifier: MIT
#pragma once

#include "platform/exception.h"

#include <QString>

/// A write that cannot be made: "Unable to write to %s", the path as the object was given it.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

/// The INI file class over the profile functions, with their rules: section and key names
/// match without regard to case and keep the case they have in the file; values are
/// trimmed of blanks and of one pair of matching quotes; at most 2047 characters of a value
/// are read; numbers are read leniently; a new key goes at the end of its section, a new
/// section at the end of the file; every other byte of the file stays as it was; new lines
/// end in CR LF; a write never leaves a half-written file. Each call opens the file anew.
///
/// The syntax around those rules: a line ends at CR LF, CR or LF; a line whose first
/// non-blank character is ";" is a comment ("#" is not, and a ";" after a key's "=" is part
/// of its value); a section line is "[" name "]", the name running to the line's last "]"
/// and trimmed, with anything after that "]" ignored; a key line is name "=" value, split at
/// its first "=". Blank lines, comments, lines before the first section and other lines are
/// skipped by reads and kept by writes. Where a section or a key occurs twice, the first one
/// counts for reads and writes alike. A UTF-8 byte-order mark at the start is skipped.
/// Names and values are UTF-8; the file is handled as bytes, so a write changes only the
/// bytes of the one line (or the one new line) it concerns. A new key goes right after the
/// last non-blank line of its section (blank lines that separate it from the next section
/// stay after the new key); a new section goes at the end of the file. Anything that is not
/// a regular file (a folder, a device) reads as a missing file and cannot be written.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    /// Each raises EIniFileException when the write cannot be made, the file left as it was.
    /// The value is written as it is: a line end inside it is not escaped.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);

private:
    QString m_fileName;
};
