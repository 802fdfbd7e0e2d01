// SPDX-License-Identifier: MIT
#include "platform/ini_file.h"

#include "platform/sysutils.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

constexpr int kMaxValueChars = 2047;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A half-open range of the file's bytes.
struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - begin; }
};

Span TrimBlanks(const char *data, Span span)
{
    while (span.begin < span.end && IsBlank(data[span.begin]))
        ++span.begin;
    while (span.end > span.begin && IsBlank(data[span.end - 1]))
        --span.end;
    return span;
}

// One line of the file as the reader sees it. `content` excludes the line end;
// `next` is where the following line starts.
struct Line {
    enum Kind { Other, Blank, Comment, Section, Key };
    Kind kind = Other;
    Span content;
    qsizetype next = 0;
    Span name;  ///< section name or key, trimmed
    Span value; ///< key lines: the value, trimmed
    bool hasLineEnd() const { return next > content.end; }
};

// Yields the lines of a byte buffer one by one, in a single forward pass. A line ends at
// CR LF, CR or LF; a UTF-8 byte-order mark before the first line is not part of it.
class LineReader {
public:
    LineReader(const char *data, qsizetype size) : m_data(data), m_size(size)
    {
        if (size >= 3 && std::memcmp(data, kByteOrderMark, 3) == 0)
            m_pos = 3;
    }

    const char *data() const { return m_data; }

    std::optional<Line> next()
    {
        if (m_pos >= m_size)
            return std::nullopt;
        Line line;
        line.content.begin = m_pos;
        const char *end = std::find_if(m_data + m_pos, m_data + m_size, [](char c) { return c == '\r' || c == '\n'; });
        line.content.end = end - m_data;
        line.next = line.content.end;
        if (line.next < m_size) {
            if (m_data[line.next] == '\r' && line.next + 1 < m_size && m_data[line.next + 1] == '\n')
                line.next += 2;
            else
                line.next += 1;
        }
        m_pos = line.next;
        classify(line);
        return line;
    }

private:
    void classify(Line &line) const
    {
        const Span text = TrimBlanks(m_data, line.content);
        if (text.size() == 0) {
            line.kind = Line::Blank;
            return;
        }
        const char first = m_data[text.begin];
        if (first == ';') {
            line.kind = Line::Comment;
            return;
        }
        if (first == '[') {
            // The name runs to the line's last "]"; what follows it is ignored. A "[" line
            // without "]" is neither a section nor a key.
            for (qsizetype close = text.end - 1; close > text.begin; --close) {
                if (m_data[close] == ']') {
                    line.kind = Line::Section;
                    line.name = TrimBlanks(m_data, Span{text.begin + 1, close});
                    return;
                }
            }
            return;
        }
        const void *equals = std::memchr(m_data + text.begin, '=', static_cast<size_t>(text.size()));
        if (!equals)
            return;
        const qsizetype at = static_cast<const char *>(equals) - m_data;
        line.kind = Line::Key;
        line.name = TrimBlanks(m_data, Span{text.begin, at});
        line.value = TrimBlanks(m_data, Span{at + 1, text.end});
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

bool NameMatches(const char *data, Span span, const QString &name)
{
    // A UTF-8 sequence of n bytes decodes to at least n / 4 UTF-16 units, so a long span
    // cannot match a short name; this keeps huge keys from being decoded for nothing.
    if (span.size() > 4 * name.size())
        return false;
    return QString::fromUtf8(data + span.begin, span.size()).compare(name, Qt::CaseInsensitive) == 0;
}

// Where a key stands in the file, or where it would go.
struct KeyLocation {
    bool sectionFound = false;
    std::optional<Line> key;
    /// The section's last line that is not blank (its header at least): a new key goes after it.
    Line lastFilled;
};

// The first section of the name counts, and in it the first key of the name.
KeyLocation Locate(const char *data, qsizetype size, const QString &section, const QString &ident)
{
    KeyLocation location;
    LineReader reader(data, size);
    bool inSection = false;
    while (std::optional<Line> line = reader.next()) {
        if (line->kind == Line::Section) {
            if (inSection)
                break;
            if (NameMatches(data, line->name, section)) {
                inSection = true;
                location.sectionFound = true;
                location.lastFilled = *line;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (line->kind != Line::Blank)
            location.lastFilled = *line;
        if (line->kind == Line::Key && NameMatches(data, line->name, ident)) {
            location.key = line;
            break;
        }
    }
    return location;
}

// The file's bytes for reading: mapped where the system allows, read otherwise. Anything
// that is not a regular file readable here counts as missing.
class ReadableFile {
public:
    explicit ReadableFile(const QString &path) : m_file(path)
    {
        if (!QFileInfo(path).isFile() || !m_file.open(QIODevice::ReadOnly))
            return;
        const qint64 size = m_file.size();
        if (size > 0) {
            if (uchar *mapped = m_file.map(0, size)) {
                m_data = reinterpret_cast<const char *>(mapped);
                m_size = size;
                return;
            }
        }
        m_copy = m_file.readAll();
        m_data = m_copy.constData();
        m_size = m_copy.size();
    }

    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }

private:
    QFile m_file;
    QByteArray m_copy;
    const char *m_data = "";
    qsizetype m_size = 0;
};

QString DecodeValue(const char *data, Span value)
{
    if (value.size() >= 2 && (data[value.begin] == '"' || data[value.begin] == '\'')
        && data[value.end - 1] == data[value.begin]) {
        ++value.begin;
        --value.end;
    }
    // Every code point takes at most four bytes, so this prefix holds the whole of the
    // first 2047 characters of any value; the rest is never copied.
    const qsizetype bytes = std::min<qsizetype>(value.size(), 4 * (kMaxValueChars + 1));
    return LeftChars(QString::fromUtf8(data + value.begin, bytes), kMaxValueChars);
}

[[noreturn]] void RaiseUnableToWrite(const QString &fileName)
{
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
}

} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString &section, const QString &ident, const QString &defaultValue) const
{
    const ReadableFile file(m_fileName);
    const KeyLocation location = Locate(file.data(), file.size(), section, ident);
    if (!location.key)
        return defaultValue;
    return DecodeValue(file.data(), location.key->value);
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const ReadableFile file(m_fileName);
    return Locate(file.data(), file.size(), section, ident).key.has_value();
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // A line end would turn the rest of the value into lines of their own (a section, keys):
    // such a value can't be written as one line, so the write fails rather than damage the file.
    for (const QString *text : {&section, &ident, &value}) {
        if (text->contains(u'\r') || text->contains(u'\n'))
            RaiseUnableToWrite(m_fileName);
    }
    // The old bytes are copied, not mapped: a write in place truncates the file under them.
    const QFileInfo info(m_fileName);
    QByteArray old;
    if (info.exists()) {
        QFile file(m_fileName);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly))
            RaiseUnableToWrite(m_fileName);
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            RaiseUnableToWrite(m_fileName);
    }

    const KeyLocation location = Locate(old.constData(), old.size(), section, ident);
    const QByteArray crlf("\r\n");
    const QByteArray keyLine = ident.toUtf8() + '=' + value.toUtf8();
    qsizetype keepBefore; // old bytes kept before the new text
    qsizetype keepAfter;  // where the old bytes resume after it
    QByteArray insert;
    if (location.key) {
        // The key keeps its spelling and indentation; the rest of its line is the new value.
        keepBefore = location.key->name.end;
        keepAfter = location.key->content.end;
        insert = '=' + value.toUtf8();
    } else if (location.sectionFound) {
        const Line &after = location.lastFilled;
        keepBefore = after.hasLineEnd() ? after.next : after.content.end;
        keepAfter = after.next;
        insert = (after.hasLineEnd() ? QByteArray() : crlf) + keyLine + crlf;
    } else {
        keepBefore = keepAfter = old.size();
        const bool openLine = !old.isEmpty() && old != kByteOrderMark && !old.endsWith('\n') && !old.endsWith('\r');
        insert = (openLine ? crlf : QByteArray()) + '[' + section.toUtf8() + ']' + crlf + keyLine + crlf;
    }

    // A temporary file beside the old one is renamed into place only when complete; where
    // the folder takes no new file but the file itself may be written, it is written in place.
    QSaveFile out(m_fileName);
    out.setDirectWriteFallback(true);
    // Unbuffered, so that every write reaches the file at once: a buffered one counts as whole
    // and fails only in the commit's flush, which Qt does not report.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        RaiseUnableToWrite(m_fileName);
    // A short write (a full disk, a size limit) is no error to QIODevice: every count is checked.
    const qsizetype tail = old.size() - keepAfter;
    const bool written = out.write(old.constData(), keepBefore) == keepBefore
        && out.write(insert) == insert.size()
        && out.write(old.constData() + keepAfter, tail) == tail;
    if (!written) {
        out.cancelWriting();
        RaiseUnableToWrite(m_fileName);
    }
    if (info.exists())
        out.setPermissions(info.permissions());
    if (!out.commit())
        RaiseUnableToWrite(m_fileName);
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}
