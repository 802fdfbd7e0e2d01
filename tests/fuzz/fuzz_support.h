// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

/// Ends the run where a property the target checks does not hold, saying which; the message
/// starts with the target's name, the program's own.
inline void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
        std::abort();
    }
}

/// Writes `bytes` as the whole of the file at `path`, or ends the run.
inline void WriteWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
            "cannot write the file");
}

/// The whole of the file at `path`, or the run ends.
inline QByteArray ReadWhole(const QString &path)
{
    QFile file(path);
    Require(file.open(QIODevice::ReadOnly), "cannot read the file back");
    return file.readAll();
}

/// A temporary folder for a fuzz target's files, removed when the process exits (libFuzzer
/// ends with exit()). Every settings write syncs its file; memory-backed storage keeps the
/// runs fast.
inline QTemporaryDir &FuzzFolder(const char *target)
{
    static QTemporaryDir *folder = [&] {
        const QString shm = QStringLiteral("/dev/shm");
        auto *dir = QFileInfo(shm).isWritable()
            ? new QTemporaryDir(shm + QLatin1Char('/') + QLatin1String(target) + QStringLiteral("-XXXXXX"))
            : new QTemporaryDir;
        if (!dir->isValid())
            std::abort();
        std::atexit([] { delete folder; });
        return dir;
    }();
    return *folder;
}

/// The bytes of `before` that `after` does not share at its start and end: what a write replaced.
inline QByteArrayView ChangedPart(QByteArrayView before, QByteArrayView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return before.sliced(prefix, before.size() - prefix - suffix);
}
