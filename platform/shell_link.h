// SPDX-License-Identifier: MIT
#pragma once

#include "platform/exception.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The shell link object (CLSID_ShellLink) with its IShellLinkA and IPersistFile parts, as
// far as the program uses them. Save writes the published shell link (.lnk) format and, so
// that the link can be started on this desktop, a freedesktop launcher beside it.

using HRESULT = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
/// HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)
constexpr HRESULT E_PATHNOTFOUND = static_cast<HRESULT>(0x80070003);
/// HRESULT_FROM_WIN32(ERROR_DISK_FULL)
constexpr HRESULT E_DISKFULL = static_cast<HRESULT>(0x80070070);
constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005);
constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001D);

constexpr bool Succeeded(HRESULT result) { return result >= 0; }
constexpr bool Failed(HRESULT result) { return result < 0; }

/// The system's text for a result code ("Access is denied."), or "OLE error %.8x" (eight
/// lower-case hexadecimal digits, "OLE error 80004005") for a code it has no text for.
QString OleErrorText(HRESULT result);
/// The same text: the run-time library's name for it.
QString SysErrorMessage(HRESULT result);

/// A failed OLE call: OleErrorText of its code.
class EOleSysError : public Exception {
public:
    explicit EOleSysError(HRESULT code) : Exception(OleErrorText(code)), m_code(code) {}
    HRESULT ErrorCode() const noexcept { return m_code; }

private:
    HRESULT m_code;
};

/// Raises EOleSysError for a failure code; returns a success code unchanged.
HRESULT OleCheck(HRESULT result);

/// An object that lacks the interface a caller needs: the caller raises it with
/// SIntfCastError.
class EIntfCastError : public Exception {
public:
    using Exception::Exception;
};
inline const QString SIntfCastError = QStringLiteral("Interface not supported");

/// The link's fields (IShellLinkA). Every setter returns S_OK; the text is kept as given.
class IShellLinkA {
public:
    virtual ~IShellLinkA() = default;
    /// The target; a path in double quotes is kept without them, as the shell does.
    virtual HRESULT SetPath(const QString &file) = 0;
    /// A command-line text: blanks separate arguments, double quotes group them.
    virtual HRESULT SetArguments(const QString &arguments) = 0;
    virtual HRESULT SetRelativePath(const QString &path, std::uint32_t reserved) = 0;
    virtual HRESULT SetWorkingDirectory(const QString &directory) = 0;
    virtual HRESULT SetDescription(const QString &description) = 0;
    virtual HRESULT SetIconLocation(const QString &iconPath, int iconIndex) = 0;

    virtual QString Path() const = 0;
    virtual QString Arguments() const = 0;
    virtual QString RelativePath() const = 0;
    virtual QString WorkingDirectory() const = 0;
    virtual QString Description() const = 0;
    virtual QString IconLocation() const = 0;
    virtual int IconIndex() const = 0;
};

/// Storing the link (IPersistFile).
class IPersistFile {
public:
    virtual ~IPersistFile() = default;
    /// Writes the link file `fileName` (a "\" counts as a path separator) and the
    /// launcher beside it: the link's base name with ".desktop", mode 0755. Each file is
    /// written through a temporary and replaces an earlier one whole. Where the icon
    /// location is the program itself, the launcher's icon is the program's own, installed
    /// as a PNG in the user's icon folder (icons/hicolor/256x256/apps/quorvane.png in the
    /// XDG data folder) and named by its path; it has no icon when that cannot be written.
    /// `remember` is kept for the interface's sake; the object does not take the name on.
    /// Fails with E_INVALIDARG for an empty name or a link without a target,
    /// E_PATHNOTFOUND when the folder does not exist, E_ACCESSDENIED when it cannot be
    /// written, STG_E_WRITEFAULT when writing fails midway; nothing is left behind then.
    virtual HRESULT Save(const QString &fileName, bool remember) = 0;
    HRESULT Save(const std::u16string &fileName, bool remember)
    {
        return Save(QString::fromStdU16String(fileName), remember);
    }
};

/// The created object, before the caller asks it for its interfaces (QueryInterface).
class ShellLinkObject {
public:
    virtual ~ShellLinkObject() = default;
    /// E_NOINTERFACE when the object lacks the interface; the pointer is then empty.
    virtual HRESULT QueryShellLink(std::shared_ptr<IShellLinkA> &link) = 0;
    virtual HRESULT QueryPersistFile(std::shared_ptr<IPersistFile> &file) = 0;
};

/// CoCreateInstance of CLSID_ShellLink: S_OK and a new object, or a failure code and none.
HRESULT CoCreateShellLink(std::shared_ptr<ShellLinkObject> &object);
/// The same, raising EOleSysError on failure (CreateComObject).
std::shared_ptr<ShellLinkObject> CreateShellLink();

/// What the next creations do, for tests of the caller's failure paths.
struct ShellLinkCreationForTesting {
    HRESULT CreateResult = S_OK; ///< a failure code makes creation fail with it
    bool HasShellLink = true;    ///< false: QueryShellLink gives E_NOINTERFACE
    bool HasPersistFile = true;  ///< false: QueryPersistFile gives E_NOINTERFACE
};
/// std::nullopt restores the real behaviour.
void SetShellLinkCreationForTesting(std::optional<ShellLinkCreationForTesting> creation);

/// A command-line text split as the program's own command line is: characters of code 32
/// and below separate, double quotes group and are dropped. Backslashes are literal except
/// before a double quote: 2n of them and the quote give n backslashes and a grouping
/// quote, 2n+1 give n backslashes and a literal quote.
QStringList SplitCommandLine(const QString &text);

/// `argument` in double quotes, written so that SplitCommandLine gives it back whole: a
/// double quote as \", the backslashes before it and those before the closing quote doubled.
/// An empty argument gives "", which SplitCommandLine drops.
QString QuoteCommandLineArgument(const QString &argument);

/// The Exec value of a Desktop Entry for `argv`: each argument quoted where it holds a
/// reserved character, "%" doubled, then escaped as a string value.
QString DesktopEntryExec(const QStringList &argv);
