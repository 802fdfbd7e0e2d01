// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

/// A 32-bit colour value: 0x00BBGGRR, or a system colour (top bit set).
using TColor = std::int32_t;

/// The system colour of window text, a font's colour until one is set.
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

// The character set of a font record; 1 lets the system choose.
constexpr std::uint8_t DEFAULT_CHARSET = 1;

#pragma pack(push, 1)
/// The system's font record, byte for byte as the settings file stores it: little-endian,
/// 60 bytes, the face name at most 31 bytes before its terminating zero.
struct LOGFONTA {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
#pragma pack(pop)
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA must keep the system's 60-byte layout");

/// The room for a face name in a record, before its terminating zero.
constexpr std::size_t kMaxFaceNameBytes = sizeof(LOGFONTA::lfFaceName) - 1;
/// A face name's UTF-8 bytes as a record holds them: at most kMaxFaceNameBytes, cut so that
/// no character is split.
QByteArray FaceNameBytes(const QString &name);

/// A system font made from a record; it keeps that record unchanged.
struct FontObject;
using HFONT = std::shared_ptr<const FontObject>;

/// Makes a system font from `record`; empty when the system makes none.
HFONT CreateFontIndirectA(const LOGFONTA &record);
/// Copies the record of `font` into `buffer` (room for `size` bytes); returns the count of
/// bytes copied, 0 for an empty handle or too small a buffer. A null buffer asks for the size.
int GetObjectA(const HFONT &font, int size, void *buffer);

/// a × b / c with a 64-bit product, rounded half away from zero as the system does; -1 when
/// c is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t; ///< a set of TFontStyle bits

enum class TFontPitch { fpDefault, fpVariable, fpFixed };

/// The framework's font object: face, height (size in points at the screen's pixels per
/// inch), style, character set, pitch and colour. A record taken over with SetHandle is kept
/// until the face, size or height, style, character set or pitch is set, even to the value
/// it has; then the record is rebuilt from the properties. The colour is outside the record.
class TFont {
public:
    /// The framework's defaults: "MS Sans Serif", height -11 (8 points at 96 pixels per
    /// inch), regular, DEFAULT_CHARSET, default pitch, clWindowText.
    TFont();
    TFont(const TFont &other);
    TFont &operator=(const TFont &other);
    ~TFont();

    /// Copies every property, the record and the colour (not OnChange).
    void Assign(const TFont &source);

    const QString &Name() const;
    void SetName(const QString &name); ///< an empty name is ignored, as the framework does
    int Height() const; ///< negative: character height in pixels
    void SetHeight(int height);
    /// Points at the screen's pixels per inch: -MulDiv(Height, 72, ppi), so a positive
    /// (cell) height gives a negative size.
    int Size() const;
    void SetSize(int points); ///< Height := -MulDiv(points, ppi, 72)
    TFontStyles Style() const;
    void SetStyle(TFontStyles style);
    std::uint8_t Charset() const;
    void SetCharset(std::uint8_t charset);
    TFontPitch Pitch() const;
    void SetPitch(TFontPitch pitch);
    TColor Color() const;
    void SetColor(TColor color);

    /// The system font: the record taken over, or one built from the properties.
    HFONT Handle() const;
    /// Takes a system font as its own, with the face, height, style, character set and
    /// pitch of its record. An empty handle gives the default face, height, style and set.
    void SetHandle(const HFONT &font);

    /// Runs after every change of a property (labels re-measure on it).
    std::function<void()> OnChange;

private:
    struct Data;
    std::unique_ptr<Data> d;
    void Changed();
};
