// SPDX-License-Identifier: MIT
// What this process holds and has read, from the kernel's own counters (Linux /proc).
#pragma once

#include <QByteArray>
#include <QFile>

/// A field of /proc/self/status in KiB, or of /proc/self/io in bytes; -1 when missing.
inline qint64 ProcField(const char *file, const QByteArray &name)
{
    QFile in(QString::fromLatin1(file));
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : in.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

/// Resident memory now, and at most since the last ResetPeakResident(), in MiB.
inline double ResidentMiB() { return double(ProcField("/proc/self/status", "VmRSS")) / 1024; }
inline double PeakResidentMiB() { return double(ProcField("/proc/self/status", "VmHWM")) / 1024; }

/// Starts the peak anew from what is resident now; false where the kernel does not offer it.
inline bool ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

/// Bytes this process has read through read() and its kin, from files and pipes alike.
inline qint64 BytesRead()
{
    return ProcField("/proc/self/io", "rchar");
}
