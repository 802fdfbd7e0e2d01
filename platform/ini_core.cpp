// SPDX-License-Identifier: MIT
#include "platform/ini_core.h"

#include "platform/ansi_text.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kMaxValueChars = 2047;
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

// One line: `content` without its line end, `next` where the following line starts.
struct Line {
    Span content;
    qsizetype next = 0;
    bool hasLineEnd() const { return next > content.end; }
};

// The lines of a byte buffer, one by one, in a single forward pass. The next CR and the next
// LF are each looked for once and kept until the reader passes them, so that a file with only
// one kind of line end costs one search for the other kind, not one a line.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size())
    {
        if (bytes.startsWith(QByteArrayView(kByteOrderMark)))
            m_pos = 3;
    }

    std::optional<Line> next()
    {
        if (m_pos >= m_size)
            return std::nullopt;
        Line line;
        line.content.begin = m_pos;
        line.content.end = std::min(NextOf('\r', m_nextCr), NextOf('\n', m_nextLf));
        line.next = line.content.end;
        if (line.next < m_size) {
            const bool crLf = m_data[line.next] == '\r' && line.next + 1 < m_size && m_data[line.next + 1] == '\n';
            line.next += crLf ? 2 : 1;
        }
        m_pos = line.next;
        return line;
    }

    /// Moves on to the next line whose first non-blank character is "[", the only lines that
    /// matter outside the sections being read: a "[" is looked for, not every line end.
    void skipToPossibleSection()
    {
        for (qsizetype from = m_pos; from < m_size;) {
            const void *found = std::memchr(m_data + from, '[', static_cast<size_t>(m_size - from));
            if (!found)
                break;
            const qsizetype bracket = static_cast<const char *>(found) - m_data;
            qsizetype before = bracket - 1;
            while (before >= m_pos && IsBlank(m_data[before]))
                --before;
            if (before < m_pos || m_data[before] == '\r' || m_data[before] == '\n') {
                m_pos = before + 1;
                return;
            }
            from = bracket + 1;
        }
        m_pos = m_size;
    }

private:
    qsizetype NextOf(char c, qsizetype &cached)
    {
        if (cached < m_pos) {
            const void *found = std::memchr(m_data + m_pos, c, static_cast<size_t>(m_size - m_pos));
            cached = found ? static_cast<const char *>(found) - m_data : m_size;
        }
        return cached;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qsizetype m_nextCr = -1;
    qsizetype m_nextLf = -1;
};

// The name of a section line: "[" up to the first "]"; what follows it is ignored. A "[" line
// without "]" is neither a section nor a key.
std::optional<Span> SectionName(const char *data, Span text)
{
    if (text.size() == 0 || data[text.begin] != '[')
        return std::nullopt;
    const void *close = std::memchr(data + text.begin + 1, ']', static_cast<size_t>(text.size() - 1));
    if (!close)
        return std::nullopt;
    return TrimBlanks(data, Span{text.begin + 1, static_cast<const char *>(close) - data});
}

struct KeyParts {
    Span name;  ///< trimmed
    Span value; ///< trimmed
};

// A key line of trimmed `text`: split at its first "=". Comments and "[" lines are no keys.
std::optional<KeyParts> KeyOf(const char *data, Span text)
{
    if (text.size() == 0 || data[text.begin] == ';' || data[text.begin] == '[')
        return std::nullopt;
    const void *equals = std::memchr(data + text.begin, '=', static_cast<size_t>(text.size()));
    if (!equals)
        return std::nullopt;
    const qsizetype at = static_cast<const char *>(equals) - data;
    return KeyParts{TrimBlanks(data, Span{text.begin, at}), TrimBlanks(data, Span{at + 1, text.end})};
}

QString NameText(const char *data, Span span)
{
    return TextFromFileBytes(QByteArrayView(data + span.begin, span.size()));
}

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool NameMatches(const char *data, Span span, const QString &name)
{
    // A character takes at most four bytes, so a long span cannot match a short name; this
    // keeps huge names from being decoded for nothing.
    if (span.size() > 4 * name.size())
        return false;
    // ASCII reads the same in both encodings: compared as it stands, nothing is decoded.
    const QByteArrayView bytes(data + span.begin, span.size());
    if (IsAscii(bytes))
        return QLatin1StringView(bytes.data(), bytes.size()).compare(name, Qt::CaseInsensitive) == 0;
    return NameText(data, span).compare(name, Qt::CaseInsensitive) == 0;
}

// The bytes that hold the first `count` characters of UTF-8 text: up to the lead byte of
// the character after them.
qsizetype BytesOfCharacters(QByteArrayView bytes, qsizetype count)
{
    qsizetype characters = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80 && characters++ == count)
            return i;
    }
    return bytes.size();
}

QString DecodeValue(const char *data, Span value)
{
    if (value.size() >= 2 && (data[value.begin] == '"' || data[value.begin] == '\'')
        && data[value.end - 1] == data[value.begin]) {
        ++value.begin;
        --value.end;
    }
    // Only the characters a read gives decide how they are decoded, and only their bytes are
    // looked at: a huge value costs no more than a short one.
    const QByteArrayView bytes(data + value.begin, value.size());
    const QByteArrayView utf8 = bytes.first(BytesOfCharacters(bytes, kMaxValueChars));
    if (utf8.isValidUtf8())
        return QString::fromUtf8(utf8);
    return FromWindows1252(bytes.first(std::min(bytes.size(), kMaxValueChars)));
}

// ---- One pass for many keys ------------------------------------------------------------

// The keys asked for in one section. Only the section's first occurrence is read: the group
// waits for it, is open while the reader is in it, and is done at the next section line or
// once every key of it is found.
// Held on the stack for the few keys a load asks for: a read allocates only its results.
struct Group {
    QString section;
    QVarLengthArray<qsizetype, 32> pending; ///< indices of the keys not found yet
    enum State { Waiting, Open, Done } state = Waiting;
};

using Groups = QVarLengthArray<Group, 8>;

Groups GroupBySection(const QList<TIniKey> &keys)
{
    Groups groups;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) {
            return g.section.compare(keys[i].Section, Qt::CaseInsensitive) == 0;
        });
        if (group == groups.end()) {
            groups.append(Group{keys[i].Section, {}, Group::Waiting});
            group = groups.end() - 1;
        }
        group->pending.append(i);
    }
    return groups;
}

class ValueFinder {
public:
    ValueFinder(QByteArrayView bytes, const QList<TIniKey> &keys)
        : m_data(bytes.data()), m_keys(keys), m_groups(GroupBySection(keys)), m_found(keys.size()),
          m_unresolved(m_groups.size())
    {
        LineReader reader(bytes);
        while (m_unresolved > 0) {
            if (!m_open)
                reader.skipToPossibleSection();
            const std::optional<Line> line = reader.next();
            if (!line)
                break;
            take(TrimBlanks(m_data, line->content));
        }
    }

    QList<std::optional<QString>> values() const
    {
        QList<std::optional<QString>> result(m_found.size());
        for (qsizetype i = 0; i < m_found.size(); ++i) {
            if (m_found[i])
                result[i] = DecodeValue(m_data, *m_found[i]);
        }
        return result;
    }

private:
    void take(Span text)
    {
        if (const std::optional<Span> name = SectionName(m_data, text)) {
            enterSection(*name);
            return;
        }
        if (!m_open)
            return;
        if (const std::optional<KeyParts> key = KeyOf(m_data, text))
            takeKey(*key);
    }

    void enterSection(Span name)
    {
        if (m_open)
            finish(*m_open);
        m_open = nullptr;
        for (Group &group : m_groups) {
            if (group.state == Group::Waiting && NameMatches(m_data, name, group.section)) {
                group.state = Group::Open;
                m_open = &group;
                return;
            }
        }
    }

    void takeKey(const KeyParts &key)
    {
        // The first key of a name counts: a key found leaves the group's pending list.
        auto &pending = m_open->pending;
        pending.removeIf([&](qsizetype index) {
            if (!NameMatches(m_data, key.name, m_keys[index].Ident))
                return false;
            m_found[index] = key.value;
            return true;
        });
        if (pending.isEmpty()) {
            finish(*m_open);
            m_open = nullptr;
        }
    }

    void finish(Group &group)
    {
        group.state = Group::Done;
        --m_unresolved;
    }

    const char *m_data;
    const QList<TIniKey> &m_keys;
    Groups m_groups;
    QVarLengthArray<std::optional<Span>, 32> m_found;
    qsizetype m_unresolved;
    Group *m_open = nullptr;
};

// ---- Where a write goes ------------------------------------------------------------------

struct KeyLocation {
    bool sectionFound = false;
    std::optional<Line> keyLine;
    Span keyName;
    /// The section's last line that is not blank (its header at least): a new key goes after it.
    Line lastFilled;
};

KeyLocation Locate(QByteArrayView bytes, const TIniKey &key)
{
    const char *data = bytes.data();
    KeyLocation location;
    LineReader reader(bytes);
    bool inSection = false;
    for (;;) {
        // Outside the key's section only a section's header matters.
        if (!inSection)
            reader.skipToPossibleSection();
        const std::optional<Line> line = reader.next();
        if (!line)
            break;
        const Span text = TrimBlanks(data, line->content);
        if (const std::optional<Span> name = SectionName(data, text)) {
            if (inSection)
                break;
            if (NameMatches(data, *name, key.Section)) {
                inSection = true;
                location.sectionFound = true;
                location.lastFilled = *line;
            }
            continue;
        }
        if (!inSection || text.size() == 0)
            continue;
        location.lastFilled = *line;
        const std::optional<KeyParts> parts = KeyOf(data, text);
        if (parts && NameMatches(data, parts->name, key.Ident)) {
            location.keyLine = line;
            location.keyName = parts->name;
            break;
        }
    }
    return location;
}

bool HoldsLineEnd(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

QList<std::optional<QString>> ReadIniValues(QByteArrayView bytes, const QList<TIniKey> &keys)
{
    return ValueFinder(bytes, keys).values();
}

std::optional<QString> ReadIniValue(QByteArrayView bytes, const TIniKey &key)
{
    return ReadIniValues(bytes, {key}).constFirst();
}

bool ApplyIniWrite(QByteArray &bytes, const TIniKey &key, const QString &value)
{
    if (HoldsLineEnd(key.Section) || HoldsLineEnd(key.Ident) || HoldsLineEnd(value))
        return false;
    const KeyLocation location = Locate(bytes, key);
    const QByteArray crlf("\r\n");
    if (location.keyLine) {
        // The key keeps its spelling and indentation; the rest of its line is the new value.
        const qsizetype from = location.keyName.end;
        bytes.replace(from, location.keyLine->content.end - from, '=' + value.toUtf8());
        return true;
    }
    const QByteArray keyLine = key.Ident.toUtf8() + '=' + value.toUtf8() + crlf;
    if (location.sectionFound) {
        const Line &after = location.lastFilled;
        if (after.hasLineEnd())
            bytes.insert(after.next, keyLine);
        else
            bytes.insert(after.content.end, crlf + keyLine);
        return true;
    }
    const bool openLine = !bytes.isEmpty() && bytes != kByteOrderMark && !bytes.endsWith('\n') && !bytes.endsWith('\r');
    bytes += (openLine ? crlf : QByteArray()) + '[' + key.Section.toUtf8() + ']' + crlf + keyLine;
    return true;
}
