// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// Text that comes from a file written on another system. A settings file written on Windows
// holds its text in the system's ANSI code page, Windows-1252 in a Western locale; one
// written here holds UTF-8. The two are told apart by the bytes themselves: ANSI text with
// any letter beyond ASCII is almost never valid UTF-8.

/// `bytes` as UTF-8 where they are valid UTF-8, otherwise as Windows-1252. Valid UTF-8 gives
/// exactly its own text; any other bytes give one character each, so that nothing is lost.
QString TextFromFileBytes(QByteArrayView bytes);

/// Windows-1252: one character per byte. The five bytes the code page leaves undefined give
/// the control characters of the same number, as the system's own conversion does.
QString FromWindows1252(QByteArrayView bytes);
