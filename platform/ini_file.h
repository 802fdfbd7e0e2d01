// SPDX-License-Identifier: MIT
#pragma once

#include "platform/exception.h"
#include "platform/ini_core.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

/// The bytes of an INI file as one read found them.
class TIniFileSource;

/// A write that cannot be made: "Unable to write to %s", the path as the object was given it.
class EIniFileException : public Exception {
public:
    using Exception::Exception;
};

/// The INI file classes over the profile functions, with their rules: section and key names
/// match without regard to case and keep the case they have in the file; values are trimmed
/// of blanks and of one pair of matching quotes; at most 2047 characters of a value are read;
/// numbers are read leniently; a new key goes at the end of its section, a new section at the
/// end of the file; every other byte of the file stays as it was; new lines end in CR LF.
/// The syntax around those rules is the byte-level core's (platform/ini_core.h). Anything that
/// is not a regular file (a folder, a device) reads as a missing file and cannot be written.
class TCustomIniFile {
public:
    explicit TCustomIniFile(QString fileName);
    virtual ~TCustomIniFile();
    TCustomIniFile(const TCustomIniFile &) = delete;
    TCustomIniFile &operator=(const TCustomIniFile &) = delete;

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &ident, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    bool ValueExists(const QString &section, const QString &ident) const;

    /// Raises EIniFileException when the write cannot be made. The value is written as it is;
    /// a line end in it, or in a name, cannot be written as one line and is refused.
    virtual void WriteString(const QString &section, const QString &ident, const QString &value) = 0;
    void WriteInteger(const QString &section, const QString &ident, int value);
    void WriteBool(const QString &section, const QString &ident, bool value);

protected:
    virtual std::optional<QString> ReadValue(const TIniKey &key) const = 0;
    [[noreturn]] void RaiseUnableToWrite() const;

private:
    QString m_fileName;
};

/// The file itself: every read opens it anew, every write replaces it at once, so that a
/// write never leaves a half-written file (file_commit.h).
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(QString fileName);

    void WriteString(const QString &section, const QString &ident, const QString &value) override;

protected:
    std::optional<QString> ReadValue(const TIniKey &key) const override;
};

/// The file read once and held in memory: reads answer from that one snapshot, writes change
/// it by TIniFile's rules, one after another, and UpdateFile puts the result in place of the
/// file at once. A load that names its keys up front finds them all in one pass, so that it
/// reads the file once, however large it is and however many keys it asks for.
class TMemIniFile : public TCustomIniFile {
public:
    /// Reads the file; `readAhead` are found at once and answered from that pass until the
    /// first write. A file that exists but cannot be read reads as empty and refuses writes.
    explicit TMemIniFile(QString fileName, const QList<TIniKey> &readAhead = {});
    ~TMemIniFile() override;

    void WriteString(const QString &section, const QString &ident, const QString &value) override;
    /// Replaces the file with the content held, whole or not at all (where the folder takes
    /// no new file but the file may be written, in place); raises EIniFileException when it
    /// cannot, the file then left as it was.
    void UpdateFile();

protected:
    std::optional<QString> ReadValue(const TIniKey &key) const override;

private:
    bool Unreadable() const;
    QByteArrayView Bytes() const;

    std::unique_ptr<TIniFileSource> m_source; ///< the file as read, until the first write
    QByteArray m_bytes;               ///< the content after the first write
    QList<TIniKey> m_aheadKeys;
    QList<std::optional<QString>> m_aheadValues;
};
