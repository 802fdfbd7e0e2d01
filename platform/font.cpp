// SPDX-License-Identifier: MIT
#include "platform/font.h"

#include "platform/pixels_per_inch.h"

#include <QList>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

// Keeps a font as a set of properties and turns them into, or reads them from, a fixed 60-byte
// record. SetHandle unpacks a record into the properties and keeps the handle; Handle gives that
// handle back until a setter of a record property drops it, and from then on packs a new record
// from the properties at each call. Fields the properties do not cover, such as lfWidth, therefore
// survive a round trip as long as nothing but the colour is set. A change ends in Changed, which
// runs OnChange.
struct FontObject {
    LOGFONTA record;
};

// The record is read and written as raw bytes of the settings file, so its layout is part of
// the file format, not a compiler detail.
static_assert(offsetof(LOGFONTA, lfWeight) == 16);
static_assert(offsetof(LOGFONTA, lfItalic) == 20);
static_assert(offsetof(LOGFONTA, lfPitchAndFamily) == 27);
static_assert(offsetof(LOGFONTA, lfFaceName) == 28);

HFONT CreateFontIndirectA(const LOGFONTA &record)
{
    // Any record makes a font here: the face name is resolved only when text is drawn.
    return std::make_shared<const FontObject>(FontObject{record});
}

int GetObjectA(const HFONT &font, int size, void *buffer)
{
    if (!font)
        return 0;
    constexpr int recordSize = static_cast<int>(sizeof(LOGFONTA));
    if (buffer == nullptr)
        return recordSize;
    if (size < recordSize)
        return 0;
    std::memcpy(buffer, &font->record, sizeof(LOGFONTA));
    return recordSize;
}

QByteArray FaceNameBytes(const QString &name)
{
    QByteArray result;
    for (const char32_t codePoint : name.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(&codePoint, 1).toUtf8();
        // Stops at the first character that does not fit whole: after 30 bytes a two-byte one
        // would make 32, above 31, so the result stays at 30.
        if (static_cast<std::size_t>(result.size() + bytes.size()) > kMaxFaceNameBytes)
            break;
        result += bytes;
    }
    return result;
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // C++ division drops the fraction, and the remainder takes the product's sign: -11 × 72 / 96
    // is -792 / 96, giving -8 with remainder -24; twice 24 is below 96, so -8 stands.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Half away from zero: a remainder of at least half the divisor moves one step outwards.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<std::int64_t>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
        return -1;
    return static_cast<int>(quotient);
}

namespace {

const QString kDefaultFace = QStringLiteral("MS Sans Serif");
constexpr int kDefaultHeight = -11;
QString FaceFromRecord(const LOGFONTA &record)
{
    // The bound ends the read even where the 32 bytes of the field hold no zero.
    const std::size_t length = ::strnlen(record.lfFaceName, kMaxFaceNameBytes);
    return QString::fromUtf8(record.lfFaceName, static_cast<qsizetype>(length));
}

} // namespace

struct TFont::Data {
    QString name = kDefaultFace;
    int height = kDefaultHeight;
    TFontStyles style = 0;
    std::uint8_t charset = DEFAULT_CHARSET;
    TFontPitch pitch = TFontPitch::fpDefault;
    TColor color = clWindowText;
    HFONT kept; ///< the record taken over by SetHandle, until a record property is set
};

TFont::TFont() : d(std::make_unique<Data>()) {}

TFont::TFont(const TFont &other) : d(std::make_unique<Data>(*other.d)) {}

TFont &TFont::operator=(const TFont &other)
{
    Assign(other);
    return *this;
}

TFont::~TFont() = default;

void TFont::Assign(const TFont &source)
{
    if (&source == this)
        return;
    *d = *source.d;
    Changed();
}

const QString &TFont::Name() const { return d->name; }

void TFont::SetName(const QString &name)
{
    if (name.isEmpty())
        return;
    d->name = name;
    // The kept record still holds the old face, and Handle would go on returning it.
    d->kept.reset();
    Changed();
}

int TFont::Height() const { return d->height; }

void TFont::SetHeight(int height)
{
    d->height = height;
    d->kept.reset();
    Changed();
}

int TFont::Size() const { return -MulDiv(d->height, 72, ScreenPixelsPerInch()); }

// At 96 pixels per inch, 8 points give 768 / 72 = 10 remainder 48, rounded to 11, so the height is
// -11.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, ScreenPixelsPerInch(), 72)); }

TFontStyles TFont::Style() const { return d->style; }

void TFont::SetStyle(TFontStyles style)
{
    d->style = style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    d->kept.reset();
    Changed();
}

std::uint8_t TFont::Charset() const { return d->charset; }

void TFont::SetCharset(std::uint8_t charset)
{
    d->charset = charset;
    d->kept.reset();
    Changed();
}

TFontPitch TFont::Pitch() const { return d->pitch; }

void TFont::SetPitch(TFontPitch pitch)
{
    d->pitch = pitch;
    d->kept.reset();
    Changed();
}

TColor TFont::Color() const { return d->color; }

void TFont::SetColor(TColor color)
{
    // The colour is not part of the record, so a kept record stays.
    d->color = color;
    Changed();
}

HFONT TFont::Handle() const
{
    if (d->kept)
        return d->kept;
    LOGFONTA record;
    record.lfHeight = d->height;
    record.lfWeight = (d->style & fsBold) ? 700 : 400;
    record.lfItalic = (d->style & fsItalic) ? 1 : 0;
    record.lfUnderline = (d->style & fsUnderline) ? 1 : 0;
    record.lfStrikeOut = (d->style & fsStrikeOut) ? 1 : 0;
    record.lfCharSet = d->charset;
    switch (d->pitch) {
    case TFontPitch::fpFixed: record.lfPitchAndFamily = 1; break;
    case TFontPitch::fpVariable: record.lfPitchAndFamily = 2; break;
    case TFontPitch::fpDefault: record.lfPitchAndFamily = 0; break;
    }
    const QByteArray face = FaceNameBytes(d->name);
    // The record starts zeroed and the face is at most 31 bytes, so a terminating zero always
    // follows.
    std::memcpy(record.lfFaceName, face.constData(), static_cast<std::size_t>(face.size()));
    return CreateFontIndirectA(record);
}

void TFont::SetHandle(const HFONT &font)
{
    LOGFONTA record;
    if (GetObjectA(font, sizeof(record), &record) <= 0) {
        // Pitch and colour keep their values here.
        d->name = kDefaultFace;
        d->height = kDefaultHeight;
        d->style = 0;
        d->charset = DEFAULT_CHARSET;
        d->kept.reset();
        Changed();
        return;
    }
    d->name = FaceFromRecord(record);
    d->height = record.lfHeight;
    d->style = 0;
    // A weight of 900 reads as bold and stays 900 in the kept record; once a setter drops that
    // record, Handle writes 700.
    if (record.lfWeight >= 700)
        d->style |= fsBold;
    if (record.lfItalic == 1)
        d->style |= fsItalic;
    if (record.lfUnderline == 1)
        d->style |= fsUnderline;
    if (record.lfStrikeOut == 1)
        d->style |= fsStrikeOut;
    d->charset = record.lfCharSet;
    // The low four bits alone choose the pitch: 0x22 gives 2, variable. The high ones live on in
    // the kept record.
    switch (record.lfPitchAndFamily & 0x0F) {
    case 1: d->pitch = TFontPitch::fpFixed; break;
    case 2: d->pitch = TFontPitch::fpVariable; break;
    default: d->pitch = TFontPitch::fpDefault; break;
    }
    // The properties above are assigned directly, since each setter would drop the kept record and
    // run OnChange on its own.
    d->kept = font;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}
