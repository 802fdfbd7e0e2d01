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
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    /// Each raises EIniFileException when the write cannot be made.
    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);

private:
    QString m_fileName;
};
