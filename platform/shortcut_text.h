// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>

class QKeyEvent;

/// A key code: the virtual-key code plus the modifier bits below.
using TShortCut = std::uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

/// Parses a shortcut text such as "Alt+Q": any number of the prefixes "Shift+", "Ctrl+" and
/// "Alt+" in any order and letter case, then one key name in any letter case (A to Z, 0 to
/// 9, F1 to F24, BkSp, Tab, Enter, Esc, Space, PgUp, PgDn, End, Home, Left, Up, Right, Down,
/// Ins, Del). Gives 0 when the text names no key: empty, modifiers alone, an unknown name.
TShortCut TextToShortCut(const QString &text);

/// The text of a key code: its modifiers as "Shift+", "Ctrl+", "Alt+" in that order, then
/// the key's name; empty when the key has no name.
QString ShortCutToText(TShortCut shortCut);

/// The key code of a key press with the modifiers held; 0 when the key has no virtual-key
/// code here (a modifier key pressed alone, most punctuation).
TShortCut ShortCutFromKeyEvent(const QKeyEvent &event);
