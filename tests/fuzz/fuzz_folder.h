// SPDX-License-Identifier: MIT
#pragma once

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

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
