// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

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
