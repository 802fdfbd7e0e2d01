// SPDX-License-Identifier: MIT
#include "platform/ini_file.h"

#include "platform/file_commit.h"
#include "platform/sysutils.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

// The file's bytes as read: mapped where the system allows, read otherwise. Anything that is
// not a regular file readable here counts as missing.
class TIniFileSource {
public:
    explicit TIniFileSource(const QString &path) : m_file(path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            return;
        if (!info.isFile() || !m_file.open(QIODevice::ReadOnly)) {
            m_unreadable = true;
            return;
        }
        const qint64 size = m_file.size();
        if (size > 0) {
            if (uchar *mapped = m_file.map(0, size)) {
                m_bytes = QByteArrayView(reinterpret_cast<const char *>(mapped), size);
                return;
            }
        }
        m_copy = m_file.readAll();
        m_unreadable = m_file.error() != QFileDevice::NoError;
        m_bytes = m_copy;
    }

    QByteArrayView bytes() const { return m_bytes; }
    /// The file exists but could not be read whole: writing it would lose what was not read.
    bool unreadable() const { return m_unreadable; }

private:
    QFile m_file;
    QByteArray m_copy;
    QByteArrayView m_bytes;
    bool m_unreadable = false;
};

TCustomIniFile::TCustomIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

TCustomIniFile::~TCustomIniFile() = default;

QString TCustomIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    return ReadValue(TIniKey{section, ident}).value_or(defaultValue);
}

int TCustomIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

bool TCustomIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TCustomIniFile::ValueExists(const QString &section, const QString &ident) const
{
    return ReadValue(TIniKey{section, ident}).has_value();
}

void TCustomIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TCustomIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TCustomIniFile::RaiseUnableToWrite() const
{
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(m_fileName));
}

TIniFile::TIniFile(QString fileName) : TCustomIniFile(std::move(fileName)) {}

std::optional<QString> TIniFile::ReadValue(const TIniKey &key) const
{
    return ReadIniValue(TIniFileSource(FileName()).bytes(), key);
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    TMemIniFile file(FileName());
    file.WriteString(section, ident, value);
    file.UpdateFile();
}

TMemIniFile::TMemIniFile(QString fileName, const QList<TIniKey> &readAhead)
    : TCustomIniFile(std::move(fileName)), m_source(std::make_unique<TIniFileSource>(FileName())),
      m_aheadKeys(readAhead)
{
    if (!m_aheadKeys.isEmpty())
        m_aheadValues = ReadIniValues(Bytes(), m_aheadKeys);
}

TMemIniFile::~TMemIniFile() = default;

bool TMemIniFile::Unreadable() const
{
    // A file that could not be read is never written over, so it stays the source.
    return m_source && m_source->unreadable();
}

QByteArrayView TMemIniFile::Bytes() const
{
    return m_source ? m_source->bytes() : QByteArrayView(m_bytes);
}

std::optional<QString> TMemIniFile::ReadValue(const TIniKey &key) const
{
    // The values read ahead are the file's, good until the first write.
    if (const qsizetype ahead = m_aheadKeys.indexOf(key); m_source && ahead >= 0)
        return m_aheadValues[ahead];
    return ReadIniValue(Bytes(), key);
}

void TMemIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    if (Unreadable())
        RaiseUnableToWrite();
    if (m_source) {
        // Copied, not kept mapped: the file is about to be replaced or written over.
        m_bytes = m_source->bytes().toByteArray();
        m_source.reset();
    }
    if (!ApplyIniWrite(m_bytes, TIniKey{section, ident}, value))
        RaiseUnableToWrite();
}

void TMemIniFile::UpdateFile()
{
    if (Unreadable())
        RaiseUnableToWrite();
    const QByteArray bytes = m_source ? m_source->bytes().toByteArray() : m_bytes;
    if (CommitFiles({TFileContent{FileName(), bytes}}, TInPlace::WhereNeeded))
        RaiseUnableToWrite();
}
