// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

/// The four shortcut texts of the settings, numbered in the order of their keys.
enum TShortcutKind : std::uint8_t { skQuit = 1, skPause = 2, skMinimize = 3, skRestart = 4 };
/// Every kind, in kind order.
inline constexpr std::array<TShortcutKind, 4> kShortcutKinds{skQuit, skPause, skMinimize, skRestart};
/// A set of shortcut kinds, bit n for kind n: quit 0x02, pause 0x04, minimize 0x08, restart 0x10.
using TShortcutKinds = std::uint8_t;

constexpr TShortcutKinds ShortcutKindBit(TShortcutKind kind)
{
    return static_cast<TShortcutKinds>(1u << kind);
}
constexpr bool Contains(TShortcutKinds kinds, TShortcutKind kind)
{
    return (kinds & ShortcutKindBit(kind)) != 0;
}

/// A text held with room for at most Capacity characters: a longer text assigned to it keeps
/// its first Capacity characters (code points, never half of one).
template <int Capacity>
class TShortText {
public:
    TShortText() = default;
    TShortText(const QString &text) : m_text(Cut(text)) {} // NOLINT: assigned like a QString
    TShortText &operator=(const QString &text)
    {
        m_text = Cut(text);
        return *this;
    }
    operator const QString &() const { return m_text; } // NOLINT: read like a QString
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const TShortText &a, const TShortText &b) { return a.m_text == b.m_text; }
    friend bool operator==(const TShortText &a, const QString &b) { return a.m_text == b; }

private:
    static QString Cut(const QString &text);
    QString m_text;
};

using TShortText50 = TShortText<50>;
extern template class TShortText<50>;

/// The program's one settings object: every setting that the setup window edits, the clock
/// window reads and the settings file stores, plus three values that live only for the run
/// (StartMinutes, StartSeconds, SettingsFile). Fields are public and assigned directly; no
/// value is checked on assignment. It owns its two fonts: change them in place, never
/// replace or free them.
class TVakConfig {
public:
    TVakConfig();
    ~TVakConfig();
    TVakConfig(const TVakConfig &) = delete;
    TVakConfig &operator=(const TVakConfig &) = delete;

    TShortText50 CountdownCaption;
    TShortText50 TimeUpCaption;
    std::uint16_t Minutes = 0;
    std::uint8_t Seconds = 0;
    std::uint8_t ColorChange = 0;
    TFont *TextFont = nullptr;   ///< the message line's font and colour; owned
    TFont *NumberFont = nullptr; ///< the digits' font and colour; owned
    bool ShowTime = false;
    bool Flashing = false;
    bool ShowSeconds = false;
    bool Splash = false;
    QString BackgroundImage;
    bool PlaySound = false;
    QString SoundFile;
    std::uint16_t StartMinutes = 0; ///< from the command line's start mark; never stored
    std::uint8_t StartSeconds = 0;  ///< from the command line's start mark; never stored
    QString QuitShortcut;
    QString PauseShortcut;
    QString MinimizeShortcut;
    QString RestartShortcut;
    bool RandomColors = false;
    TColor BackgroundColor = 0;
    QString SettingsFile; ///< the settings file in use; empty means the default; never stored
    QString NowFormat;
    QString MinutesCaption;
    QString SecondsCaption;
    bool Use24Hour = false;
    QString AMString;
    QString PMString;
    std::int32_t RandomIndex = 0; ///< background schedule, 0 never to 12 every 12 hours
    bool DisableScreenSaver = false;
    std::int32_t MonitorNumber = 0; ///< zero-based, in the system's order of monitors

    TColor GetTextColor() const;
    void SetTextColor(TColor Value);
    TColor GetNumberColor() const;
    void SetNumberColor(TColor Value);

    /// The kinds whose shortcut texts are equal to another kind's, compared exactly (case,
    /// blanks and all; two empty texts are equal).
    TShortcutKinds ShortcutConflicts() const;
    /// The shortcut text of one kind (QuitShortcut for skQuit, and so on).
    QString &Shortcut(TShortcutKind kind);
    const QString &Shortcut(TShortcutKind kind) const;

    /// Whether the command line's start mark asks for the clock at once: either part non-zero.
    bool StartsClockDirectly() const { return StartMinutes > 0 || StartSeconds > 0; }

    /// Fills the stored settings from SettingsFile, or from the default settings file when
    /// SettingsFile is empty or names no file, and leaves the path used in SettingsFile.
    /// Never fails on the file's content: what is missing or unreadable takes its default.
    void Load();
    /// Writes the stored settings into SettingsFile (set to the default path when empty).
    /// Raises EIniFileException "Unable to write to <path>" at the first write that fails;
    /// no field but SettingsFile changes either way.
    void Save();

    /// Each stored setting as the file would hold it, "Key" and value, in the order of a new file.
    QList<std::pair<QString, QString>> StoredValues() const;

private:
    void CheckShortcutDefaults();

    std::unique_ptr<TFont> m_textFont;
    std::unique_ptr<TFont> m_numberFont;
};

/// The stored form of a font: the record length, the colour and the record, as upper-case
/// hexadecimal text; "00000000" when the font gives no record.
QString FontToStoredText(const TFont &font);
/// Takes a stored font value into `font` when it holds a whole record (68 bytes or more
/// with the length 60); otherwise leaves the font as it is and returns false.
bool StoredTextToFont(const QString &text, TFont &font);

/// The one settings object, valid between InitializeSettingsStore and FinalizeSettingsStore.
extern TVakConfig *AppConfig;

/// Creates AppConfig with its built-in defaults and loads it from the default settings file.
/// Runs after the QApplication exists and before the program's own start-up steps.
void InitializeSettingsStore();
/// Frees AppConfig. Saves nothing.
void FinalizeSettingsStore();
