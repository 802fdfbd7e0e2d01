// SPDX-License-Identifier: MIT
#include "platform/file_commit.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// How a file is replaced so that a kill at any point leaves the old file or the new one and no
// temporary file: the new content is written into an unnamed file of the folder (O_TMPFILE),
// which the system removes by itself when the process dies, synced, then given a name and
// renamed over the old file. Linux cannot put an unnamed file in place of a named one, so the
// name exists for the two system calls between naming and renaming; it is one fixed name per
// file, and the commit holds a lock on the folder over those steps, so that a commit that
// finds that name under the lock knows it to be a leftover of a killed one and removes it.
// Where the file system has no unnamed files the same fixed name is written instead; a kill
// while writing leaves it until the next commit of that file removes it in the same way.

namespace {

bool g_namedForTesting = false;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        reset();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int m_fd;
};

template <class Call>
int RetryOnInterrupt(Call call)
{
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

TCommitFailure Failure(TCommitFailure::Step step, int error)
{
    return TCommitFailure{step, error};
}

// The file a path names, symbolic links followed, so that a link keeps naming the settings.
QString FinalTarget(const QString &path)
{
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    return info.filePath();
}

QString TemporaryName(const QString &fileName)
{
    return QLatin1Char('.') + fileName + QStringLiteral(".saving");
}

// Held from the first look at a temporary name to the last rename. Bounded: a commit that
// stopped while holding it (a stopped process) must not hang ours, and after the wait its
// temporary name counts as left over.
class FolderLock {
public:
    explicit FolderLock(int folder) : m_folder(folder)
    {
        constexpr int kAttempts = 2000; // 1 ms apart
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (::flock(folder, LOCK_EX | LOCK_NB) == 0) {
                m_locked = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return; // a file system without locks
            ::usleep(1000);
        }
    }
    ~FolderLock()
    {
        if (m_locked)
            ::flock(m_folder, LOCK_UN);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_folder;
    bool m_locked = false;
};

bool WriteAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                         static_cast<off_t>(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

bool FileSystemHasNoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool FolderRefusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// One file of a commit: its new content written and synced, not yet in place.
class PreparedFile {
public:
    PreparedFile(int folder, const QString &target, const TFileContent &content)
        : m_folder(folder), m_content(content), m_name(QFile::encodeName(QFileInfo(target).fileName())),
          m_temporary(QFile::encodeName(TemporaryName(QFileInfo(target).fileName())))
    {
    }
    ~PreparedFile()
    {
        if (m_named)
            ::unlinkat(m_folder, m_temporary.constData(), 0);
    }
    PreparedFile(const PreparedFile &) = delete;
    PreparedFile &operator=(const PreparedFile &) = delete;

    std::optional<TCommitFailure> Prepare(TInPlace inPlace)
    {
        struct stat old {};
        const bool exists = ::fstatat(m_folder, m_name.constData(), &old, 0) == 0;
        if (exists && !S_ISREG(old.st_mode))
            return Failure(TCommitFailure::Create, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
        // A file marked read-only is not replaced, though its folder would allow it.
        if (exists && ::faccessat(m_folder, m_name.constData(), W_OK, AT_EACCESS) != 0)
            return Failure(TCommitFailure::Create, errno);
        ::unlinkat(m_folder, m_temporary.constData(), 0);
        if (!CreateTemporary()) {
            const int error = errno;
            if (inPlace == TInPlace::WhereNeeded && exists && FolderRefusesNewFiles(error))
                return PrepareInPlace(old);
            return Failure(TCommitFailure::Create, error);
        }
        const mode_t mode = m_content.Mode != 0 ? m_content.Mode : exists ? (old.st_mode & 07777) : 0;
        if (mode != 0)
            ::fchmod(m_file.get(), mode);
        if (!WriteAll(m_file.get(), m_content.Bytes)
            || RetryOnInterrupt([&] { return ::fdatasync(m_file.get()); }) != 0)
            return Failure(TCommitFailure::Write, errno);
        return std::nullopt;
    }

    std::optional<TCommitFailure> Put()
    {
        if (m_inPlace)
            return WriteInPlace();
        if (!m_named) {
            if (!NameUnnamedFile())
                return Failure(TCommitFailure::Write, errno);
            m_named = true;
        }
        if (::renameat(m_folder, m_temporary.constData(), m_folder, m_name.constData()) != 0)
            return Failure(TCommitFailure::Write, errno);
        m_named = false;
        return std::nullopt;
    }

private:
    bool CreateTemporary()
    {
        if (!g_namedForTesting) {
            m_file = FileDescriptor(
                RetryOnInterrupt([&] { return ::openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); }));
            if (m_file.valid() || !FileSystemHasNoUnnamedFiles(errno))
                return m_file.valid();
        }
        m_file = FileDescriptor(RetryOnInterrupt([&] {
            return ::openat(m_folder, m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        }));
        m_named = m_file.valid();
        return m_file.valid();
    }

    bool NameUnnamedFile() const
    {
        if (::linkat(m_file.get(), "", m_folder, m_temporary.constData(), AT_EMPTY_PATH) == 0)
            return true;
        // Without the capability that AT_EMPTY_PATH asks for, the file's entry in /proc names it.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.get());
        return ::linkat(AT_FDCWD, self.constData(), m_folder, m_temporary.constData(), AT_SYMLINK_FOLLOW) == 0;
    }

    // The new size is reserved before anything is written: a full disk or a size limit fails
    // here, with the old file as it was.
    std::optional<TCommitFailure> PrepareInPlace(const struct stat &old)
    {
        m_file = FileDescriptor(
            RetryOnInterrupt([&] { return ::openat(m_folder, m_name.constData(), O_WRONLY | O_CLOEXEC); }));
        if (!m_file.valid())
            return Failure(TCommitFailure::Create, errno);
        m_inPlace = true;
        const off_t size = static_cast<off_t>(m_content.Bytes.size());
        if (size == 0)
            return std::nullopt;
        int error;
        do {
            error = ::posix_fallocate(m_file.get(), 0, size);
        } while (error == EINTR);
        if (error == 0)
            return std::nullopt;
        struct stat now {};
        if (::fstat(m_file.get(), &now) == 0 && now.st_size != old.st_size)
            static_cast<void>(::ftruncate(m_file.get(), old.st_size));
        return Failure(TCommitFailure::Write, error);
    }

    std::optional<TCommitFailure> WriteInPlace()
    {
        const int fd = m_file.get();
        if (!WriteAll(fd, m_content.Bytes) || RetryOnInterrupt([&] { return ::fdatasync(fd); }) != 0
            || RetryOnInterrupt([&] { return ::ftruncate(fd, static_cast<off_t>(m_content.Bytes.size())); }) != 0
            || RetryOnInterrupt([&] { return ::fsync(fd); }) != 0)
            return Failure(TCommitFailure::Write, errno);
        return std::nullopt;
    }

    int m_folder;
    const TFileContent &m_content;
    QByteArray m_name;
    QByteArray m_temporary;
    FileDescriptor m_file;
    bool m_named = false; ///< the temporary name exists and is ours to remove
    bool m_inPlace = false;
};

} // namespace

std::optional<TCommitFailure> CommitFiles(const QList<TFileContent> &files, TInPlace inPlace)
{
    if (files.isEmpty())
        return std::nullopt;
    QStringList targets;
    for (const TFileContent &file : files)
        targets.append(FinalTarget(file.Path));
    const QString folderPath = QFileInfo(targets.constFirst()).path();
    const FileDescriptor folder(RetryOnInterrupt(
        [&] { return ::open(QFile::encodeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (!folder.valid())
        return Failure(TCommitFailure::Create, errno);
    const FolderLock lock(folder.get());

    std::vector<std::unique_ptr<PreparedFile>> prepared;
    for (qsizetype i = 0; i < files.size(); ++i) {
        Q_ASSERT(QFileInfo(targets[i]).path() == folderPath);
        prepared.push_back(std::make_unique<PreparedFile>(folder.get(), targets[i], files[i]));
        if (std::optional<TCommitFailure> failure = prepared.back()->Prepare(inPlace))
            return failure;
    }
    for (const std::unique_ptr<PreparedFile> &file : prepared) {
        if (std::optional<TCommitFailure> failure = file->Put())
            return failure;
    }
    // The renames are changes of the folder: synced too, they outlast a power cut.
    ::fsync(folder.get());
    return std::nullopt;
}

QString CommitTemporaryPath(const QString &path)
{
    const QFileInfo target(FinalTarget(path));
    return target.dir().filePath(TemporaryName(target.fileName()));
}

void SetNamedTemporaryFilesForTesting(bool named)
{
    g_namedForTesting = named;
}
