// SPDX-License-Identifier: MIT
#include "platform/shortcut_text.h"

#include <QKeyEvent>

#include <array>

namespace {

// Converts shortcuts between text, a 16-bit code and a Qt key press. The code keeps a virtual key
// in its low byte and the modifier flags in its top three bits, so a parsed text and a key press
// can be compared as plain integers. KeyName is the one source of names: ShortCutToText writes its
// result and VirtualKeyOfName searches through it, so both directions agree. Key presses take
// their own route through VirtualKeyOfQtKey, which must produce the same codes. A result of 0
// means that no key was recognised.
constexpr TShortCut kKeyMask = 0x00FF;

struct NamedKey {
    std::uint8_t virtualKey;
    const char *name;
};

// Keys whose names are not their own character.
constexpr std::array kNamedKeys{
    NamedKey{0x08, "BkSp"},  NamedKey{0x09, "Tab"},   NamedKey{0x0D, "Enter"},
    NamedKey{0x1B, "Esc"},   NamedKey{0x20, "Space"}, NamedKey{0x21, "PgUp"},
    NamedKey{0x22, "PgDn"},  NamedKey{0x23, "End"},   NamedKey{0x24, "Home"},
    NamedKey{0x25, "Left"},  NamedKey{0x26, "Up"},    NamedKey{0x27, "Right"},
    NamedKey{0x28, "Down"},  NamedKey{0x2D, "Ins"},   NamedKey{0x2E, "Del"},
};

constexpr std::uint8_t kF1 = 0x70;
constexpr int kFunctionKeys = 24; // F1 to F24, virtual keys 0x70 to 0x87

QString KeyName(std::uint8_t virtualKey)
{
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return QString(QChar(virtualKey));
    // 0x7B, for example, gives 0x7B - 0x70 + 1 = 12, so "F12".
    if (virtualKey >= kF1 && virtualKey < kF1 + kFunctionKeys)
        return QStringLiteral("F%1").arg(virtualKey - kF1 + 1);
    for (const NamedKey &key : kNamedKeys) {
        if (key.virtualKey == virtualKey)
            return QString::fromLatin1(key.name);
    }
    return {};
}

// Every key that has a name, compared the way the framework does: by the name's text.
std::uint8_t VirtualKeyOfName(QStringView name)
{
    if (name.isEmpty())
        return 0;
    // Starts at 1 because 0 is the not-found result. The counter is an int since an 8-bit one
    // would wrap after 0xFF and never end the loop.
    for (int key = 1; key <= 0xFF; ++key) {
        const QString keyName = KeyName(static_cast<std::uint8_t>(key));
        if (!keyName.isEmpty() && name.compare(keyName, Qt::CaseInsensitive) == 0)
            return static_cast<std::uint8_t>(key);
    }
    return 0;
}

struct Modifier {
    TShortCut bit;
    const char *prefix;
};
// The order here is the order in which ShortCutToText writes the prefixes; parsing does not depend
// on it.
constexpr std::array kModifiers{
    Modifier{scShift, "Shift+"},
    Modifier{scCtrl, "Ctrl+"},
    Modifier{scAlt, "Alt+"},
};

} // namespace

TShortCut TextToShortCut(const QString &text)
{
    QStringView rest(text);
    TShortCut modifiers = 0;
    // Each match restarts the scan of the table, which is what permits any order and repeats.
    // "ctrl+SHIFT+a" collects 0x4000, then 0x2000, leaves "a" (0x41) and ends as 0x6041.
    for (bool found = true; found;) {
        found = false;
        for (const Modifier &modifier : kModifiers) {
            const QLatin1String prefix(modifier.prefix);
            if (rest.startsWith(prefix, Qt::CaseInsensitive)) {
                modifiers |= modifier.bit;
                rest = rest.mid(prefix.size());
                found = true;
                break;
            }
        }
    }
    const std::uint8_t key = VirtualKeyOfName(rest);
    if (key == 0)
        return 0;
    return static_cast<TShortCut>(modifiers | key);
}

QString ShortCutToText(TShortCut shortCut)
{
    // Bits between the key byte and the modifiers are ignored. 0x6041 comes out as "Shift+Ctrl+A".
    const QString name = KeyName(static_cast<std::uint8_t>(shortCut & kKeyMask));
    if (name.isEmpty())
        return {};
    QString result;
    for (const Modifier &modifier : kModifiers) {
        if (shortCut & modifier.bit)
            result += QLatin1String(modifier.prefix);
    }
    return result + name;
}

namespace {

// Number pad digits become 0x60 to 0x69, which KeyName does not name, so no parsed text can equal
// them: Alt with the pad's 1 is 0x8061, while "Alt+1" is 0x8031.
std::uint8_t VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::uint8_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The number pad's digits are keys of their own (VK_NUMPAD0 and on), as on the
        // system the shortcuts were designed for, so "Alt+1" stays on the main row.
        if (modifiers & Qt::KeypadModifier)
            return static_cast<std::uint8_t>(0x60 + (key - Qt::Key_0));
        return static_cast<std::uint8_t>('0' + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys)
        return static_cast<std::uint8_t>(kF1 + (key - Qt::Key_F1));
    // These values must match kNamedKeys, or a shortcut parsed from text would never equal its key
    // press.
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
    }
}

} // namespace

TShortCut ShortCutFromKeyEvent(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const std::uint8_t key = VirtualKeyOfQtKey(event.key(), modifiers);
    if (key == 0)
        return 0;
    // Modifiers other than the three tested below are dropped, so they do not prevent a match.
    TShortCut result = key;
    // Qt reports Shift+Tab as Backtab; the shift is still held.
    if ((modifiers & Qt::ShiftModifier) || event.key() == Qt::Key_Backtab)
        result |= scShift;
    if (modifiers & Qt::ControlModifier)
        result |= scCtrl;
    if (modifiers & Qt::AltModifier)
        result |= scAlt;
    return result;
}
