// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

/// One file's whole new content.
struct TFileContent {
    QString Path; ///< a symbolic link is followed: the file it names gets the content
    QByteArray Bytes;
    /// The new file's mode; 0 keeps the mode of the file replaced (0666 less the umask for a
    /// file that did not exist).
    mode_t Mode = 0;
};

/// Why a commit failed, with the system's error number: the folder took no new file
/// (`Create`: missing, not a folder, not writable), or writing, syncing or renaming failed
/// (`Write`: a full disk, a size limit, an I/O error).
struct TCommitFailure {
    enum Step { Create, Write };
    Step step;
    int error;
};

/// Where the folder takes no new file (a program folder owned by another user) but the file
/// itself may be written.
enum class TInPlace {
    Never,       ///< the commit fails
    WhereNeeded, ///< the file is written over: its new size reserved first, then the bytes
};

/// Puts each file's new content in place of the file, all of them in one folder. Each file is
/// whole: the old one or the new one is there after a failure, a crash or a kill at any point,
/// and the new content is on the disk before it takes the old one's place (the file synced,
/// then renamed, then the folder synced). Every new file is written before any old one is
/// replaced, so a failure to write leaves every old file byte for byte, and no temporary file
/// stays. The one exception is a file written in place: a full disk or a size limit stops it
/// before a byte changes, but a crash in the middle of it cannot be undone.
std::optional<TCommitFailure> CommitFiles(const QList<TFileContent> &files, TInPlace inPlace = TInPlace::Never);

/// The name under which a commit's new file stands for the moment between being named and
/// taking the old file's place: "." + the file's name + ".saving", beside it. A kill at that
/// moment leaves it, and the next commit of that file removes it.
QString CommitTemporaryPath(const QString &path);

/// Tests make every commit write a named temporary file, as on a file system that has no
/// unnamed ones.
void SetNamedTemporaryFilesForTesting(bool named);
