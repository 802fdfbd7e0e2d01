// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

/// The per-user registry reader, opened on a key below the current user's root
/// ("Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer"). There is no registry here:
/// the one value the program reads, the desktop folder under "Shell Folders", is answered
/// from the freedesktop user dirs; every other value answers its default.
class TRegIniFile {
public:
    explicit TRegIniFile(const QString &key);

    /// The string value `ident` of the subkey `section`, or `def` when there is none.
    /// Key, section and ident compare case-blind, as registry names do.
    /// "Shell Folders" / "Desktop" under the Explorer key: the user's desktop folder,
    /// whether or not it exists (see UserDesktopFolder()).
    QString ReadString(const QString &section, const QString &ident, const QString &def) const;

private:
    QString m_key;
};

/// The user's desktop folder without a trailing "/": XDG_DESKTOP_DIR from
/// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs), "$HOME" expanded,
/// else $HOME/Desktop. The folder need not exist.
QString UserDesktopFolder();
