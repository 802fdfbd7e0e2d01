// SPDX-License-Identifier: MIT
#include "settings/vaksys.h"

#include "platform/ansi_text.h"
#include "platform/ini_file.h"
#include "platform/shortcut_text.h"
#include "platform/sysutils.h"

#include <QByteArray>

#include <array>
#include <cstring>
#include <string_view>
#include <variant>

// Holds the clock's settings in one shared object and moves them between its fields and an INI
// file. One table ties each section and key to a field and a reading default; Load and Save walk
// it by two separate lists of keys, and the type of the field decides how a value is converted.
// Fonts travel as hex text holding a length, a colour and a font record. InitializeSettingsStore
// must run before AppConfig is used, and FinalizeSettingsStore ends its life.
TVakConfig *AppConfig = nullptr;

// Limits a text to the capacity in the type, so a TShortText<50> given 60 characters keeps the
// first 50.
template <int Capacity>
QString TShortText<Capacity>::Cut(const QString &text)
{
    return LeftChars(text, Capacity);
}
// The template's member is defined here and not in the header, so other source files can link only
// to capacities instantiated here. Another capacity needs another line like this one.
template class TShortText<50>;

namespace {

// The message the clock shows by default, and its carried display format: a quoted text
// whose closing quote is missing on purpose, so that it reads back unchanged after a save.
constexpr const char *kDefaultCountdown = "The time is now";
// The caption defaults are used twice: by the constructor for a fresh object and by kSettings for
// a key the file lacks. Sharing the constants keeps both in agreement.
constexpr const char *kDefaultTimeUp = "TIME'S UP!";
constexpr const char *kDefaultNowFormat = "\"The time is now \"hh:nn AM/PM";
constexpr const char *kDefaultMinutesCaption = "MINUTES";
constexpr const char *kDefaultSecondsCaption = "SECONDS";
// This and kDefaultMinimize are reading defaults and also the replacements CheckShortcutDefaults
// puts in for a text that names no key, so each must itself name a valid key.
constexpr const char *kDefaultQuit = "Alt+Q";
constexpr const char *kDefaultMinimize = "Alt+M";
constexpr TColor kDefaultBackgroundColor = 0x808000; // teal

// ReadFont and WriteFont take the section from here and not from the table row, so the font rows
// in kSettings must name the same section.
constexpr const char *kFontSection = "FONT";

// ---- The settings file's keys ------------------------------------------------------------

enum class Form { Integer, Boolean, Text, Font };

// Narrowing follows the field's type: unsigned 16- and 8-bit fields keep the low bits.
using Field = std::variant<std::uint16_t TVakConfig::*, std::uint8_t TVakConfig::*, std::int32_t TVakConfig::*,
                           bool TVakConfig::*, QString TVakConfig::*, TShortText50 TVakConfig::*,
                           TFont *TVakConfig::*>;

// One row of the table. The type held in field selects the conversion at run time; form is only
// compared with it at compile time, to catch a row whose parts disagree.
struct Setting {
    const char *section;
    // Must be unique across all sections, because IndexOf searches by key alone and stops at the
    // first match.
    const char *key;
    Form form;
    int number;       ///< reading default of an integer or boolean (0 or 1)
    const char *text; ///< reading default of a text
    Field field;
};

// Every stored setting, in the order a new file holds them. Load and Save both walk this
// table in the orders below; fonts have no reading default, an absent key leaves them be.
constexpr std::array kSettings{
    Setting{"TIME", "Min", Form::Integer, 0, nullptr, &TVakConfig::Minutes},
    Setting{"TIME", "Secs", Form::Integer, 5, nullptr, &TVakConfig::Seconds},
    Setting{"TIME", "ColorChange", Form::Integer, 5, nullptr, &TVakConfig::ColorChange},
    Setting{"TIME", "ShowTime", Form::Boolean, 1, nullptr, &TVakConfig::ShowTime},
    Setting{"TIME", "Overtime", Form::Boolean, 1, nullptr, &TVakConfig::ShowSeconds},
    Setting{"TIME", "PlaySound", Form::Boolean, 0, nullptr, &TVakConfig::PlaySound},
    Setting{"TIME", "Sound", Form::Text, 0, "", &TVakConfig::SoundFile},
    Setting{"TIME", "Use24hour", Form::Boolean, 0, nullptr, &TVakConfig::Use24Hour},
    Setting{"TIME", "RandomIndex", Form::Integer, 0, nullptr, &TVakConfig::RandomIndex},
    Setting{"TIME", "DisableScreenSaver", Form::Boolean, 0, nullptr, &TVakConfig::DisableScreenSaver},
    Setting{"TIME", "MonitorNumber", Form::Integer, 0, nullptr, &TVakConfig::MonitorNumber},
    Setting{"FONT", "Text", Form::Font, 0, nullptr, &TVakConfig::TextFont},
    Setting{"FONT", "Number", Form::Font, 0, nullptr, &TVakConfig::NumberFont},
    Setting{"CAPTIONS", "Countdown", Form::Text, 0, kDefaultCountdown, &TVakConfig::CountdownCaption},
    Setting{"CAPTIONS", "Now", Form::Text, 0, kDefaultNowFormat, &TVakConfig::NowFormat},
    Setting{"CAPTIONS", "TimeUp", Form::Text, 0, kDefaultTimeUp, &TVakConfig::TimeUpCaption},
    Setting{"CAPTIONS", "Flashing", Form::Boolean, 1, nullptr, &TVakConfig::Flashing},
    Setting{"CAPTIONS", "Splash", Form::Boolean, 0, nullptr, &TVakConfig::Splash},
    Setting{"CAPTIONS", "SplashImg", Form::Text, 0, "", &TVakConfig::BackgroundImage},
    Setting{"CAPTIONS", "MinutesCaption", Form::Text, 0, kDefaultMinutesCaption, &TVakConfig::MinutesCaption},
    Setting{"CAPTIONS", "SecondsCaption", Form::Text, 0, kDefaultSecondsCaption, &TVakConfig::SecondsCaption},
    Setting{"CAPTIONS", "AMString", Form::Text, 0, "am", &TVakConfig::AMString},
    Setting{"CAPTIONS", "PMString", Form::Text, 0, "pm", &TVakConfig::PMString},
    Setting{"COMBO", "Quit", Form::Text, 0, kDefaultQuit, &TVakConfig::QuitShortcut},
    Setting{"COMBO", "Pause", Form::Text, 0, "Alt+P", &TVakConfig::PauseShortcut},
    Setting{"COMBO", "Minimize", Form::Text, 0, kDefaultMinimize, &TVakConfig::MinimizeShortcut},
    Setting{"COMBO", "Restart", Form::Text, 0, "Alt+R", &TVakConfig::RestartShortcut},
    Setting{"COLORS", "Random", Form::Boolean, 0, nullptr, &TVakConfig::RandomColors},
    Setting{"COLORS", "Bkgnd", Form::Integer, kDefaultBackgroundColor, nullptr, &TVakConfig::BackgroundColor},
};

// Not a key: the step of loading that replaces an unusable quit or minimize shortcut.
constexpr std::string_view kCheckShortcutDefaults = "(check shortcut defaults)";

// Loading reads "Now" before "Countdown" and checks the shortcuts before the colours.
constexpr std::array<std::string_view, 30> kLoadOrder{
    "Min", "Secs", "ColorChange", "Text", "Number", "Now", "Countdown", "TimeUp", "ShowTime",
    "Flashing", "Overtime", "Splash", "SplashImg", "MinutesCaption", "SecondsCaption",
    "PlaySound", "Sound", "Quit", "Pause", "Minimize", "Restart", kCheckShortcutDefaults,
    "Random", "Bkgnd", "AMString", "PMString", "Use24hour", "RandomIndex",
    "DisableScreenSaver", "MonitorNumber",
};

// Together with the writer's rule that new keys and sections go at the end, this order
// gives a new file the layout of kSettings.
constexpr std::array<std::string_view, 29> kSaveOrder{
    "Min", "Secs", "ColorChange", "Text", "Number", "Countdown", "Now", "TimeUp", "ShowTime",
    "Flashing", "Overtime", "Splash", "SplashImg", "MinutesCaption", "SecondsCaption",
    "PlaySound", "Sound", "Quit", "Pause", "Minimize", "Restart", "Random", "Bkgnd",
    "AMString", "PMString", "Use24hour", "RandomIndex", "DisableScreenSaver", "MonitorNumber",
};

// One past the last valid index, so it can never be mistaken for a row. It must not be used to
// index kSettings.
constexpr std::size_t kNoSetting = kSettings.size();

// Linear search that works both in the compile-time checks and while loading or saving. Case
// matters: "min" does not find "Min".
constexpr std::size_t IndexOf(std::string_view key)
{
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        if (key == kSettings[i].key)
            return i;
    }
    return kNoSetting;
}

// Checks an order in both directions: each row of kSettings occurs exactly once, and each step is
// a known key or the shortcut check. A setting added to the table but forgotten in an order thus
// stops the build.
template <std::size_t N>
constexpr bool WalksEverySettingOnce(const std::array<std::string_view, N> &order)
{
    for (std::size_t i = 0; i < kSettings.size(); ++i) {
        // Counting, rather than stopping at the first match, also catches a key listed twice. With
        // "Sec" written for "Secs", the count for "Secs" is 0 and the check fails.
        int count = 0;
        for (std::string_view step : order)
            count += (step == kSettings[i].key) ? 1 : 0;
        if (count != 1)
            return false;
    }
    // Catches names that belong to no row. An array declared longer than its list is padded with
    // empty names, which match no key and fail here too.
    for (std::string_view step : order) {
        if (step != kCheckShortcutDefaults && IndexOf(step) == kNoSetting)
            return false;
    }
    return true;
}
static_assert(WalksEverySettingOnce(kLoadOrder));
static_assert(WalksEverySettingOnce(kSaveOrder));

constexpr bool FormFitsField(const Setting &setting)
{
    switch (setting.form) {
    case Form::Integer:
        // Indexes 0 to 2 are the 16-bit, 8-bit and 32-bit integer members, the first three
        // alternatives of Field. Reordering Field or adding an integer type means changing this
        // bound.
        return setting.field.index() <= 2;
    case Form::Boolean:
        return std::holds_alternative<bool TVakConfig::*>(setting.field);
    case Form::Text:
        // A text row must carry a reading default, even an empty one; a null pointer here fails
        // the build.
        return setting.text != nullptr
            && (std::holds_alternative<QString TVakConfig::*>(setting.field)
                || std::holds_alternative<TShortText50 TVakConfig::*>(setting.field));
    case Form::Font:
        return std::holds_alternative<TFont *TVakConfig::*>(setting.field);
    }
    // Reached only by a value outside the enumeration, which counts as a misfit.
    return false;
}
constexpr bool EveryFormFitsItsField()
{
    for (const Setting &setting : kSettings) {
        if (!FormFitsField(setting))
            return false;
    }
    return true;
}
static_assert(EveryFormFitsItsField());

// Joins several lambdas into one object with an overloaded call operator, so std::visit picks the
// lambda whose parameter matches the member pointer. A field type without a matching lambda does
// not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// ---- The stored font value ---------------------------------------------------------------

constexpr std::int32_t kRecordLength = sizeof(LOGFONTA);
// The record is preceded by two 32-bit integers, its length at byte 0 and the colour at byte 4, so
// it starts at byte 8.
constexpr int kStoredFontBytes = 8 + kRecordLength;

// Lowest byte first: 0x0000FF becomes the bytes FF 00 00 00. Going through an unsigned value keeps
// the shifts well defined and the bit pattern of negative numbers, such as a negative font height.
void AppendInt32(QByteArray &bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((bits >> shift) & 0xFF));
}

// The inverse of AppendInt32. It starts at the highest byte, offset + 3, and shifts the others in
// below it. The caller must make sure that four bytes exist from offset on.
std::int32_t Int32At(const QByteArray &bytes, int offset)
{
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return static_cast<std::int32_t>(bits);
}

// The record little-endian, field by field, whatever the host's byte order.
void AppendRecord(QByteArray &bytes, const LOGFONTA &record)
{
    // The order of these calls is the stored format. RecordAt reads the same fields at fixed
    // offsets, so a change here must be matched there, and it makes values already in settings
    // files unreadable.
    AppendInt32(bytes, record.lfHeight);
    AppendInt32(bytes, record.lfWidth);
    AppendInt32(bytes, record.lfEscapement);
    AppendInt32(bytes, record.lfOrientation);
    AppendInt32(bytes, record.lfWeight);
    for (std::uint8_t byte : {record.lfItalic, record.lfUnderline, record.lfStrikeOut, record.lfCharSet,
                              record.lfOutPrecision, record.lfClipPrecision, record.lfQuality,
                              record.lfPitchAndFamily})
        bytes.append(static_cast<char>(byte));
    // The whole array is written, not just the name up to its terminator, so that every record has
    // the same length.
    bytes.append(record.lfFaceName, sizeof(record.lfFaceName));
}

// Needs a full record from offset on and checks nothing itself; StoredTextToFont tests the size
// first. Five 4-byte integers fill bytes 0 to 19, eight single bytes 20 to 27, and the face name
// begins at 28.
LOGFONTA RecordAt(const QByteArray &bytes, int offset)
{
    LOGFONTA record;
    record.lfHeight = Int32At(bytes, offset);
    record.lfWidth = Int32At(bytes, offset + 4);
    record.lfEscapement = Int32At(bytes, offset + 8);
    record.lfOrientation = Int32At(bytes, offset + 12);
    record.lfWeight = Int32At(bytes, offset + 16);
    // Positions count from the start of the record: with offset 8, byteAt(20) reads byte 28 of the
    // stored value.
    const auto byteAt = [&](int at) { return static_cast<std::uint8_t>(bytes[offset + at]); };
    record.lfItalic = byteAt(20);
    record.lfUnderline = byteAt(21);
    record.lfStrikeOut = byteAt(22);
    record.lfCharSet = byteAt(23);
    record.lfOutPrecision = byteAt(24);
    record.lfClipPrecision = byteAt(25);
    record.lfQuality = byteAt(26);
    record.lfPitchAndFamily = byteAt(27);
    std::memcpy(record.lfFaceName, bytes.constData() + offset + 28, sizeof(record.lfFaceName));
    return record;
}

// Accepts both letter cases, although FontToStoredText writes capitals only. Returns -1 for any
// other character, which DecodeHex takes as the end of the value.
int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Pairs of hex digits up to the first pair that is not one, and never more than a whole
// value: what follows the record carries nothing.
QByteArray DecodeHex(const QString &text)
{
    QByteArray bytes;
    // Testing i + 1 keeps the second digit of the pair inside the text, so a lone last digit is
    // dropped: "3C0" gives the single byte 0x3C.
    for (qsizetype i = 0; i + 1 < text.size() && bytes.size() < kStoredFontBytes; i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            break;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// A face name written on Windows holds its ANSI code page: it becomes the same name in UTF-8,
// so that it shows as written and is saved as UTF-8. A UTF-8 name that fills the field may end
// in a character cut short by the limit, as a writer that cuts bytes leaves it: that is UTF-8 too.
bool IsUtf8Face(QByteArrayView face)
{
    if (face.isValidUtf8())
        return true;
    if (face.size() < qsizetype(kMaxFaceNameBytes))
        return false;
    for (qsizetype cut = 1; cut <= 3; ++cut) {
        const auto lead = static_cast<std::uint8_t>(face[face.size() - cut]);
        const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length != 0)
            return cut < length && face.first(face.size() - cut).isValidUtf8();
    }
    return false;
}

void FaceNameAsUtf8(LOGFONTA &record)
{
    const QByteArrayView face(record.lfFaceName, qsizetype(::strnlen(record.lfFaceName, kMaxFaceNameBytes)));
    if (IsUtf8Face(face))
        return;
    const QByteArray utf8 = FaceNameBytes(FromWindows1252(face));
    std::memset(record.lfFaceName, 0, sizeof(record.lfFaceName));
    std::memcpy(record.lfFaceName, utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// A missing key reads as an empty text, which is no record: the font stays as it is.
void ReadFont(const TCustomIniFile &ini, TFont &font, const QString &key)
{
    StoredTextToFont(ini.ReadString(QString::fromLatin1(kFontSection), key, QString()), font);
}

void WriteFont(TCustomIniFile &ini, const TFont &font, const QString &key)
{
    ini.WriteString(QString::fromLatin1(kFontSection), key, FontToStoredText(font));
}

// ---- Reading and writing one setting -----------------------------------------------------

const QList<TIniKey> &SettingKeys()
{
    static const QList<TIniKey> keys = [] {
        QList<TIniKey> result;
        for (const Setting &setting : kSettings)
            result.append(TIniKey{QString::fromLatin1(setting.section), QString::fromLatin1(setting.key)});
        return result;
    }();
    return keys;
}

// The file a load reads: the one named, or the default settings file where none is named or
// the one named has gone.
QString ReadSettingsFile(const QString &named)
{
    return !named.isEmpty() && FileExists(named) ? named : DefaultSettingsPath();
}

// Load and StoredBackgroundImage both go through this, so they agree on the picture when the
// stored name is empty.
QString PictureOrDefault(const QString &picture)
{
    return picture.isEmpty() ? DefaultBackgroundPicture() : picture;
}

void ReadSetting(const TCustomIniFile &ini, const Setting &setting, TVakConfig &config)
{
    const QString section = QString::fromLatin1(setting.section);
    const QString key = QString::fromLatin1(setting.key);
    const auto readInteger = [&] { return ini.ReadInteger(section, key, setting.number); };
    const auto readText = [&] { return ini.ReadString(section, key, QString::fromUtf8(setting.text)); };
    std::visit(Overloaded{
                   [&](std::uint16_t TVakConfig::*field) { config.*field = static_cast<std::uint16_t>(readInteger()); },
                   [&](std::uint8_t TVakConfig::*field) { config.*field = static_cast<std::uint8_t>(readInteger()); },
                   [&](std::int32_t TVakConfig::*field) { config.*field = readInteger(); },
                   [&](bool TVakConfig::*field) { config.*field = ini.ReadBool(section, key, setting.number != 0); },
                   [&](QString TVakConfig::*field) { config.*field = readText(); },
                   [&](TShortText50 TVakConfig::*field) { config.*field = readText(); },
                   [&](TFont *TVakConfig::*field) { ReadFont(ini, *(config.*field), key); },
               },
               setting.field);
}

void WriteSetting(TCustomIniFile &ini, const Setting &setting, const TVakConfig &config)
{
    const QString section = QString::fromLatin1(setting.section);
    const QString key = QString::fromLatin1(setting.key);
    std::visit(Overloaded{
                   [&](std::uint16_t TVakConfig::*field) { ini.WriteInteger(section, key, config.*field); },
                   [&](std::uint8_t TVakConfig::*field) { ini.WriteInteger(section, key, config.*field); },
                   [&](std::int32_t TVakConfig::*field) { ini.WriteInteger(section, key, config.*field); },
                   [&](bool TVakConfig::*field) { ini.WriteBool(section, key, config.*field); },
                   [&](QString TVakConfig::*field) { ini.WriteString(section, key, config.*field); },
                   [&](TShortText50 TVakConfig::*field) { ini.WriteString(section, key, config.*field); },
                   [&](TFont *TVakConfig::*field) { WriteFont(ini, *(config.*field), key); },
               },
               setting.field);
}

// Gives a value as text without touching a file.
QString SettingText(const Setting &setting, const TVakConfig &config)
{
    // The last lambda takes the integer types that no exact match claims. An 8-bit value is
    // promoted to int there, so 5 gives "5" and not a character.
    return std::visit(Overloaded{
                          [&](bool TVakConfig::*field) { return QString::fromLatin1(config.*field ? "1" : "0"); },
                          [&](QString TVakConfig::*field) { return config.*field; },
                          [&](TShortText50 TVakConfig::*field) { return (config.*field).text(); },
                          [&](TFont *TVakConfig::*field) { return FontToStoredText(*(config.*field)); },
                          [&](auto field) { return QString::number(config.*field); },
                      },
                      setting.field);
}

} // namespace

QString FontToStoredText(const TFont &font)
{
    LOGFONTA record;
    QByteArray bytes;
    // The colour is stored apart because the font record has no place for it.
    if (GetObjectA(font.Handle(), sizeof(record), &record) > 0) {
        AppendInt32(bytes, kRecordLength);
        AppendInt32(bytes, font.Color());
        AppendRecord(bytes, record);
    } else {
        // A font without a readable record is stored as a zero length, "00000000". Reading that
        // back fails the size test in StoredTextToFont and leaves the font unchanged.
        AppendInt32(bytes, 0);
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool StoredTextToFont(const QString &text, TFont &font)
{
    const QByteArray bytes = DecodeHex(text);
    if (bytes.size() < kStoredFontBytes || Int32At(bytes, 0) != kRecordLength)
        return false;
    LOGFONTA record = RecordAt(bytes, 8);
    FaceNameAsUtf8(record);
    font.SetHandle(CreateFontIndirectA(record));
    font.SetColor(Int32At(bytes, 4));
    return true;
}

TVakConfig::TVakConfig()
{
    // These values equal the reading defaults in kSettings, so a fresh object agrees with one
    // loaded from a file that lacks the keys.
    ColorChange = 5;
    CountdownCaption = QString::fromUtf8(kDefaultCountdown);
    TimeUpCaption = QString::fromUtf8(kDefaultTimeUp);
    NowFormat = QString::fromUtf8(kDefaultNowFormat);
    MinutesCaption = QString::fromUtf8(kDefaultMinutesCaption);
    SecondsCaption = QString::fromUtf8(kDefaultSecondsCaption);
    Minutes = 0;
    Seconds = 5;

    // The unique_ptr owns the font; NumberFont is a plain pointer to the same object, the kind of
    // member the settings table can point to. Both must change together.
    m_numberFont = std::make_unique<TFont>();
    NumberFont = m_numberFont.get();
    NumberFont->SetName(QStringLiteral("Arial"));
    NumberFont->SetSize(14);
    // Red is the low byte of a TColor, as in the teal default above, so this is pure red. The
    // fonts set here stay in force when the file has no usable value for them.
    NumberFont->SetColor(0x0000FF);

    m_textFont = std::make_unique<TFont>();
    TextFont = m_textFont.get();
    TextFont->SetName(QStringLiteral("Arial"));
    TextFont->SetSize(14);
    TextFont->SetColor(0xFFFF00);
}

TVakConfig::~TVakConfig()
{
    // Each plain pointer is cleared before its owner frees the font, so it never points to a
    // deleted object.
    TextFont = nullptr;
    m_textFont.reset();
    NumberFont = nullptr;
    m_numberFont.reset();
}

// The colours have no fields of their own: they live in the fonts, so a colour set here is saved
// as part of the font's hex value.
TColor TVakConfig::GetTextColor() const { return TextFont->Color(); }
void TVakConfig::SetTextColor(TColor Value) { TextFont->SetColor(Value); }
TColor TVakConfig::GetNumberColor() const { return NumberFont->Color(); }
void TVakConfig::SetNumberColor(TColor Value) { NumberFont->SetColor(Value); }

QString &TVakConfig::Shortcut(TShortcutKind kind)
{
    // Reuses the const overload so that the choice is written once. Casting const away is valid
    // because this overload runs only on a non-const object.
    return const_cast<QString &>(std::as_const(*this).Shortcut(kind));
}

const QString &TVakConfig::Shortcut(TShortcutKind kind) const
{
    switch (kind) {
    case skQuit:
        return QuitShortcut;
    case skPause:
        return PauseShortcut;
    case skMinimize:
        return MinimizeShortcut;
    // Leaves the switch so that the return below serves restart and any value outside the
    // enumeration; a reference is thus returned in every case.
    case skRestart:
        break;
    }
    return RestartShortcut;
}

// Compares each pair once and sets the bits of both partners. If quit and pause are both "Alt+Q",
// both bits are set; two empty texts count as equal too.
TShortcutKinds TVakConfig::ShortcutConflicts() const
{
    TShortcutKinds result = 0;
    for (std::size_t i = 0; i < kShortcutKinds.size(); ++i) {
        for (std::size_t j = i + 1; j < kShortcutKinds.size(); ++j) {
            // Exact text, not the key it names: "alt+q" and "Alt+Q" do not collide.
            if (Shortcut(kShortcutKinds[i]) == Shortcut(kShortcutKinds[j]))
                result |= ShortcutKindBit(kShortcutKinds[i]) | ShortcutKindBit(kShortcutKinds[j]);
        }
    }
    return result;
}

// Load runs this once all four shortcuts are read, so it judges the file's values. It changes the
// fields only; the file keeps its text until the next Save.
void TVakConfig::CheckShortcutDefaults()
{
    // Only the two shortcuts the clock applies need a key; pause and restart stay as read.
    if (TextToShortCut(QuitShortcut) == 0)
        QuitShortcut = QString::fromUtf8(kDefaultQuit);
    if (TextToShortCut(MinimizeShortcut) == 0)
        MinimizeShortcut = QString::fromUtf8(kDefaultMinimize);
}

void TVakConfig::Load()
{
    SettingsFile = ReadSettingsFile(SettingsFile);
    // Every key is found in one pass over one reading of the file.
    const TMemIniFile ini(SettingsFile, SettingKeys());
    for (std::string_view step : kLoadOrder) {
        if (step == kCheckShortcutDefaults)
            CheckShortcutDefaults();
        else
            ReadSetting(ini, kSettings[IndexOf(step)], *this);
    }
    BackgroundImage = PictureOrDefault(BackgroundImage);
}

void TVakConfig::Save()
{
    if (SettingsFile.isEmpty())
        SettingsFile = DefaultSettingsPath();
    // Every key goes into one copy of the file by the writer's rules, which then replaces the
    // file at once: a failure or a kill leaves the old settings whole, never a mix of two saves.
    TMemIniFile ini(SettingsFile);
    for (std::string_view step : kSaveOrder)
        WriteSetting(ini, kSettings[IndexOf(step)], *this);
    ini.UpdateFile();
}

// Follows the order of kSettings, not that of saving, and gives keys without their sections. The
// values come from the fields as they are now, saved or not.
QList<std::pair<QString, QString>> TVakConfig::StoredValues() const
{
    QList<std::pair<QString, QString>> result;
    for (const Setting &setting : kSettings)
        result.append({QString::fromLatin1(setting.key), SettingText(setting, *this)});
    return result;
}

void InitializeSettingsStore()
{
    // Checked in debug builds only. A second call needs FinalizeSettingsStore in between, or the
    // first object loses its only owner.
    Q_ASSERT(AppConfig == nullptr);
    AppConfig = new TVakConfig;
    AppConfig->Load();
}

void FinalizeSettingsStore()
{
    // Does not save: changes made since the last Save are lost. Clearing the pointer allows a new
    // start, and deleting a null pointer does nothing.
    delete AppConfig;
    AppConfig = nullptr;
}
