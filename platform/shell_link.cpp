// SPDX-License-Identifier: MIT
#include "platform/shell_link.h"

#include "platform/file_commit.h"
#include "platform/sysutils.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <array>
#include <cerrno>

namespace {

// ---- Result texts -----------------------------------------------------------------------

struct ErrorText {
    HRESULT Code;
    const char *Text;
};

// The system's texts for the codes this layer produces or a caller is likely to meet.
constexpr std::array KnownErrorTexts{
    ErrorText{E_NOINTERFACE, "No such interface supported"},
    ErrorText{static_cast<HRESULT>(0x80070002), "The system cannot find the file specified."},
    ErrorText{E_PATHNOTFOUND, "The system cannot find the path specified."},
    ErrorText{E_ACCESSDENIED, "Access is denied."},
    ErrorText{E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    ErrorText{E_INVALIDARG, "The parameter is incorrect."},
    ErrorText{E_DISKFULL, "There is not enough space on the disk."},
    ErrorText{REGDB_E_CLASSNOTREG, "Class not registered"},
    ErrorText{STG_E_ACCESSDENIED, "Access Denied."},
    ErrorText{STG_E_WRITEFAULT, "A disk error occurred during a write operation."},
};

// ---- The shell link (.lnk) format ---------------------------------------------------------

enum LinkFlag : quint32 {
    HasLinkInfo = 0x02,
    HasName = 0x04,
    HasRelativePath = 0x08,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
};

constexpr quint32 HeaderSize = 0x4C;
// CLSID_ShellLink {00021401-0000-0000-C000-000000000046} in its stored byte order.
constexpr std::array<char, 16> LinkClsid{0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         char(0xC0), 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr quint32 FileAttributeDirectory = 0x10;
constexpr quint32 FileAttributeArchive = 0x20;
constexpr quint32 ShowNormal = 1;
constexpr quint32 VolumeIdAndLocalBasePath = 0x01;
constexpr quint32 DriveFixed = 3;
constexpr quint32 LinkInfoHeaderSize = 0x1C;
constexpr quint32 LinkInfoHeaderSizeUnicode = 0x24;
constexpr qsizetype MaxStringDataLength = 0xFFFF;

class ByteWriter {
public:
    void U16(quint16 value) { Append(qToLittleEndian(value)); }
    void U32(quint32 value) { Append(qToLittleEndian(value)); }
    void Zeros(qsizetype count) { m_data.append(count, '\0'); }
    void Bytes(const QByteArray &bytes) { m_data.append(bytes); }
    void Bytes(const char *bytes, qsizetype size) { m_data.append(bytes, size); }
    void Utf16(const QString &text)
    {
        for (const QChar c : text)
            U16(c.unicode());
    }
    qsizetype Size() const { return m_data.size(); }
    const QByteArray &Data() const { return m_data; }

private:
    template <typename T>
    void Append(T value) { m_data.append(reinterpret_cast<const char *>(&value), sizeof value); }
    QByteArray m_data;
};

bool IsAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// The system code page's form of a path: Latin-1 where it reaches, "?" beyond, as a
// conversion to a Western code page gives; the Unicode copy beside it is exact.
QByteArray AnsiText(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(c.unicode() <= 0xFF ? char(c.unicode()) : '?');
    return bytes;
}

QByteArray LinkInfoBlock(const QString &target)
{
    const bool unicode = !IsAscii(target);
    const quint32 headerSize = unicode ? LinkInfoHeaderSizeUnicode : LinkInfoHeaderSize;
    const QByteArray basePath = AnsiText(target) + '\0';
    const QByteArray volumeLabel("\0", 1);
    const quint32 volumeIdSize = 0x10 + quint32(volumeLabel.size());

    const quint32 volumeIdOffset = headerSize;
    const quint32 basePathOffset = volumeIdOffset + volumeIdSize;
    const quint32 suffixOffset = basePathOffset + quint32(basePath.size());
    const quint32 basePathUnicodeOffset = suffixOffset + 1;
    const quint32 suffixUnicodeOffset = basePathUnicodeOffset + 2 * quint32(target.size() + 1);
    const quint32 size = unicode ? suffixUnicodeOffset + 2 : suffixOffset + 1;

    ByteWriter w;
    w.U32(size);
    w.U32(headerSize);
    w.U32(VolumeIdAndLocalBasePath);
    w.U32(volumeIdOffset);
    w.U32(basePathOffset);
    w.U32(0); // no network location
    w.U32(suffixOffset);
    if (unicode) {
        w.U32(basePathUnicodeOffset);
        w.U32(suffixUnicodeOffset);
    }
    w.U32(volumeIdSize);
    w.U32(DriveFixed);
    w.U32(0);    // drive serial number
    w.U32(0x10); // the label follows the four fields
    w.Bytes(volumeLabel);
    w.Bytes(basePath);
    w.Zeros(1); // empty CommonPathSuffix
    if (unicode) {
        w.Utf16(target);
        w.Zeros(2);
        w.Zeros(2);
    }
    return w.Data();
}

struct LinkFields {
    QString Path;
    QString Arguments;
    QString RelativePath;
    QString WorkingDirectory;
    QString Description;
    QString IconLocation;
    int IconIndex = 0;
};

std::optional<QByteArray> LinkFileBytes(const LinkFields &f)
{
    // StringData in the format's order.
    const std::array<std::pair<LinkFlag, const QString *>, 5> strings{{
        {HasName, &f.Description},
        {HasRelativePath, &f.RelativePath},
        {HasWorkingDir, &f.WorkingDirectory},
        {HasArguments, &f.Arguments},
        {HasIconLocation, &f.IconLocation},
    }};
    quint32 flags = IsUnicode;
    if (!f.Path.isEmpty())
        flags |= HasLinkInfo;
    for (const auto &[flag, text] : strings) {
        if (text->size() > MaxStringDataLength)
            return std::nullopt;
        if (!text->isEmpty())
            flags |= flag;
    }

    const QFileInfo target(f.Path);
    quint32 attributes = 0;
    quint32 fileSize = 0;
    if (target.isDir()) {
        attributes = FileAttributeDirectory;
    } else if (target.exists()) {
        attributes = FileAttributeArchive;
        fileSize = quint32(target.size());
    }

    ByteWriter w;
    w.U32(HeaderSize);
    w.Bytes(LinkClsid.data(), qsizetype(LinkClsid.size()));
    w.U32(flags);
    w.U32(attributes);
    w.Zeros(3 * 8); // creation, access and write times
    w.U32(fileSize);
    w.U32(quint32(f.IconIndex));
    w.U32(ShowNormal);
    w.U16(0); // no hot key
    w.Zeros(2 + 4 + 4);
    if (flags & HasLinkInfo)
        w.Bytes(LinkInfoBlock(f.Path));
    for (const auto &[flag, text] : strings) {
        if (flags & flag) {
            w.U16(quint16(text->size()));
            w.Utf16(*text);
        }
    }
    w.Zeros(4); // terminal block
    return w.Data();
}

// ---- The freedesktop launcher ---------------------------------------------------------------

// A string value's escapes (the Desktop Entry standard, "Possible value types").
QString EscapeStringValue(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case ' ': out += i == 0 ? QLatin1String("\\s") : QLatin1String(" "); break;
        default: out += c;
        }
    }
    return out;
}

// The Exec key's quoting (the Desktop Entry standard, "The Exec key").
QString QuoteExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString text;
    if (needsQuotes) {
        text += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                text += QLatin1Char('\\');
            text += c;
        }
        text += QLatin1Char('"');
    } else {
        text = argument;
    }
    // "%" starts a field code; a literal one is written twice.
    text.replace(QLatin1Char('%'), QLatin1String("%%"));
    return text;
}

// A desktop draws a launcher's icon from an image file, not from the icons inside a program
// that a link's icon location names. So the program's own icon is installed from its built-in
// picture into the user's icon folder, where the icon theme rules look for applications' icons,
// and the launcher names that file by its absolute path: every desktop draws that at once,
// with no theme lookup or icon cache between, wherever the program itself lies. Empty when it
// cannot be written; the launcher then has no icon.
QString InstallProgramIcon()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    const QString path = data + QStringLiteral("/icons/hicolor/256x256/apps/quorvane.png");
    QFile picture(QStringLiteral(":/quorvane-256.png"));
    if (!picture.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(path).path()))
        return {};
    if (CommitFiles({TFileContent{path, picture.readAll()}}))
        return {};
    return path;
}

// An icon in the program's own file becomes its installed icon; any other location is
// written as the caller gave it.
QString LauncherIcon(const QString &iconLocation)
{
    return iconLocation == ProgramFilePath() ? InstallProgramIcon() : iconLocation;
}

QByteArray LauncherBytes(const LinkFields &f, const QString &icon)
{
    QStringList argv{f.Path};
    argv += SplitCommandLine(f.Arguments);
    // GLib looks for a launcher's program before it reads "%%" back as "%": a program whose
    // path holds a "%" is never found there, so the shell starts it instead.
    if (f.Path.contains(QLatin1Char('%')))
        argv = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\"")} + argv;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quorvane\n");
    if (!f.Description.isEmpty())
        text += QStringLiteral("Comment=") + EscapeStringValue(f.Description) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopEntryExec(argv) + QLatin1Char('\n');
    if (!f.WorkingDirectory.isEmpty())
        text += QStringLiteral("Path=") + EscapeStringValue(f.WorkingDirectory) + QLatin1Char('\n');
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + EscapeStringValue(icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

QString LauncherPath(const QString &linkPath)
{
    QString base = linkPath;
    if (base.endsWith(QLatin1String(".lnk"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral(".desktop");
}

// GNOME's desktop starts a launcher only once it is marked trusted. Fire and forget: the
// launcher is whole already, and where the mark is not supported nothing is lost.
void MarkTrusted(const QString &path)
{
    if (!SessionBusRunning())
        return;
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    QProcess process;
    process.setProgram(gio);
    process.setArguments({QStringLiteral("set"), path, QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
}

HRESULT OpenFailure(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return E_PATHNOTFOUND;
    return E_ACCESSDENIED;
}

HRESULT CommitFailure(const TCommitFailure &failure, const QString &folder)
{
    if (failure.step == TCommitFailure::Create)
        return OpenFailure(folder);
    const bool full = failure.error == ENOSPC || failure.error == EDQUOT || failure.error == EFBIG;
    return full ? E_DISKFULL : STG_E_WRITEFAULT;
}

// ---- The object -------------------------------------------------------------------------

class ShellLink final : public IShellLinkA, public IPersistFile {
public:
    HRESULT SetPath(const QString &file) override
    {
        QString path = file;
        if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
            path = path.mid(1, path.size() - 2);
        m_fields.Path = path;
        return S_OK;
    }
    HRESULT SetArguments(const QString &arguments) override { return Set(m_fields.Arguments, arguments); }
    HRESULT SetRelativePath(const QString &path, std::uint32_t) override { return Set(m_fields.RelativePath, path); }
    HRESULT SetWorkingDirectory(const QString &directory) override
    {
        return Set(m_fields.WorkingDirectory, directory);
    }
    HRESULT SetDescription(const QString &description) override { return Set(m_fields.Description, description); }
    HRESULT SetIconLocation(const QString &iconPath, int iconIndex) override
    {
        m_fields.IconIndex = iconIndex;
        return Set(m_fields.IconLocation, iconPath);
    }

    QString Path() const override { return m_fields.Path; }
    QString Arguments() const override { return m_fields.Arguments; }
    QString RelativePath() const override { return m_fields.RelativePath; }
    QString WorkingDirectory() const override { return m_fields.WorkingDirectory; }
    QString Description() const override { return m_fields.Description; }
    QString IconLocation() const override { return m_fields.IconLocation; }
    int IconIndex() const override { return m_fields.IconIndex; }

    using IPersistFile::Save;
    HRESULT Save(const QString &fileName, bool remember) override
    {
        Q_UNUSED(remember);
        // A caller may join the desktop folder and the name with "\", as on the shell's system:
        // that backslash, after the last slash, separates them. Any other is a character of a
        // folder's name, which a backslash may be here.
        QString linkPath = fileName;
        const qsizetype join = linkPath.lastIndexOf(QLatin1Char('\\'));
        if (join > linkPath.lastIndexOf(QLatin1Char('/')))
            linkPath[join] = QLatin1Char('/');
        if (linkPath.isEmpty() || linkPath.endsWith(QLatin1Char('/')) || m_fields.Path.isEmpty())
            return E_INVALIDARG;
        const std::optional<QByteArray> link = LinkFileBytes(m_fields);
        if (!link)
            return E_INVALIDARG;
        const QString launcherPath = LauncherPath(linkPath);
        const QString folder = QFileInfo(linkPath).absolutePath();

        // Both or neither: each file is written whole beside the old one before either replaces
        // its old one, the launcher already executable.
        constexpr mode_t launcherMode = 0755;
        const QByteArray launcher = LauncherBytes(m_fields, LauncherIcon(m_fields.IconLocation));
        const QList<TFileContent> files{{linkPath, *link, 0}, {launcherPath, launcher, launcherMode}};
        if (const std::optional<TCommitFailure> failure = CommitFiles(files))
            return CommitFailure(*failure, folder);
        MarkTrusted(launcherPath);
        return S_OK;
    }

private:
    static HRESULT Set(QString &field, const QString &value)
    {
        field = value;
        return S_OK;
    }
    LinkFields m_fields;
};

class ShellLinkObjectImpl final : public ShellLinkObject {
public:
    ShellLinkObjectImpl(bool hasShellLink, bool hasPersistFile)
        : m_link(std::make_shared<ShellLink>()), m_hasShellLink(hasShellLink), m_hasPersistFile(hasPersistFile)
    {
    }
    HRESULT QueryShellLink(std::shared_ptr<IShellLinkA> &link) override
    {
        link = m_hasShellLink ? std::shared_ptr<IShellLinkA>(m_link) : nullptr;
        return link ? S_OK : E_NOINTERFACE;
    }
    HRESULT QueryPersistFile(std::shared_ptr<IPersistFile> &file) override
    {
        file = m_hasPersistFile ? std::shared_ptr<IPersistFile>(m_link) : nullptr;
        return file ? S_OK : E_NOINTERFACE;
    }

private:
    std::shared_ptr<ShellLink> m_link;
    bool m_hasShellLink;
    bool m_hasPersistFile;
};

std::optional<ShellLinkCreationForTesting> &TestCreation()
{
    static std::optional<ShellLinkCreationForTesting> creation;
    return creation;
}

} // namespace

QString OleErrorText(HRESULT result)
{
    for (const ErrorText &known : KnownErrorTexts) {
        if (known.Code == result)
            return QString::fromLatin1(known.Text);
    }
    return QStringLiteral("OLE error %1").arg(quint32(result), 8, 16, QLatin1Char('0'));
}

QString SysErrorMessage(HRESULT result) { return OleErrorText(result); }

HRESULT OleCheck(HRESULT result)
{
    if (Failed(result))
        throw EOleSysError(result);
    return result;
}

HRESULT CoCreateShellLink(std::shared_ptr<ShellLinkObject> &object)
{
    const ShellLinkCreationForTesting creation = TestCreation().value_or(ShellLinkCreationForTesting{});
    object.reset();
    if (Failed(creation.CreateResult))
        return creation.CreateResult;
    object = std::make_shared<ShellLinkObjectImpl>(creation.HasShellLink, creation.HasPersistFile);
    return S_OK;
}

std::shared_ptr<ShellLinkObject> CreateShellLink()
{
    std::shared_ptr<ShellLinkObject> object;
    OleCheck(CoCreateShellLink(object));
    return object;
}

void SetShellLinkCreationForTesting(std::optional<ShellLinkCreationForTesting> creation)
{
    TestCreation() = creation;
}

QStringList SplitCommandLine(const QString &text)
{
    QStringList argv;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text.at(i).unicode() <= ' ')
            ++i;
        QString argument;
        bool quoted = false;
        while (i < text.size() && (quoted || text.at(i).unicode() > ' ')) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\\')) {
                qsizetype backslashes = 0;
                for (; i < text.size() && text.at(i) == QLatin1Char('\\'); ++i)
                    ++backslashes;
                if (i < text.size() && text.at(i) == QLatin1Char('"')) {
                    // Only before a quote do backslashes escape: pairs halve, an odd one
                    // makes the quote literal; an even run leaves it to group.
                    argument += QString(backslashes / 2, QLatin1Char('\\'));
                    if (backslashes % 2 == 1) {
                        argument += QLatin1Char('"');
                        ++i;
                    }
                } else {
                    argument += QString(backslashes, QLatin1Char('\\'));
                }
            } else {
                if (c == QLatin1Char('"'))
                    quoted = !quoted;
                else
                    argument += c;
                ++i;
            }
        }
        // An empty pair of quotes gives no argument, as the run-time library reads it.
        if (!argument.isEmpty())
            argv += argument;
    }
    return argv;
}

QString QuoteCommandLineArgument(const QString &argument)
{
    QString text(QLatin1Char('"'));
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote, the argument's own or the closing one, are doubled.
        if (c == QLatin1Char('"'))
            text += QString(2 * backslashes + 1, QLatin1Char('\\'));
        else
            text += QString(backslashes, QLatin1Char('\\'));
        text += c;
        backslashes = 0;
    }
    text += QString(2 * backslashes, QLatin1Char('\\'));
    text += QLatin1Char('"');
    return text;
}

QString DesktopEntryExec(const QStringList &argv)
{
    QStringList quoted;
    for (const QString &argument : argv)
        quoted += QuoteExecArgument(argument);
    return EscapeStringValue(quoted.join(QLatin1Char(' ')));
}
