// SPDX-License-Identifier: MIT
#include "platform/font.h"
#include "platform/pixels_per_inch.h"

#include <QtTest>

#include <cstddef>
#include <cstring>

namespace {

// Checks TFont, whose properties and 60-byte LOGFONTA record must agree in both directions, and
// the MulDiv rounding that goes with point sizes. Setting a property makes the font build its
// record afresh, while SetHandle reads the properties out of a given record and keeps that record
// unchanged until the next property is set. RecordOf is how the tests look at the record behind a
// handle; it stops the run with qFatal on a wrong length, because QCOMPARE returns without a value
// and so cannot be used in a function that gives one back. Sizes depend on a shared
// pixels-per-inch value, reset before each test.
LOGFONTA RecordOf(const TFont &font)
{
    LOGFONTA record;
    const int copied = GetObjectA(font.Handle(), sizeof(record), &record);
    if (copied != 60)
        qFatal("GetObjectA gave %d bytes", copied);
    return record;
}

// A record unlike anything the properties would build, to tell kept from rebuilt.
LOGFONTA UnusualRecord()
{
    LOGFONTA record;
    // Width, escapement and quality are nonzero here because a rebuilt record has 0 in all three,
    // so any of them tells the two apart.
    record.lfHeight = -27;
    record.lfWidth = 10;
    record.lfEscapement = 900;
    record.lfWeight = 600;
    record.lfItalic = 1;
    // A flag value other than 0 or 1: it survives in a kept record but does not count as
    // underlined when the style is read.
    record.lfUnderline = 2;
    record.lfCharSet = 204;
    record.lfQuality = 3;
    // The low two bits hold the pitch, here 1 for fixed, and the upper four the family. A rebuilt
    // record holds the pitch alone.
    record.lfPitchAndFamily = 0x31;
    // Twelve bytes are the eleven characters of the name and its closing zero.
    std::memcpy(record.lfFaceName, "Courier New", 12);
    return record;
}

} // namespace

class tst_Font : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row, so a resolution set by one
    // row of sizeAndHeight does not reach the next test.
    void init() { SetPixelsPerInchForTesting(96); }
    void cleanupTestCase() { SetPixelsPerInchForTesting(0); }

    void recordLayout();
    void defaults();
    void sizeAndHeight_data();
    void sizeAndHeight();
    void builtRecord();
    void takesRecord_data();
    void takesRecord();
    void keptRecordUntilPropertySet_data();
    void keptRecordUntilPropertySet();
    void colourOutsideRecord();
    void emptyHandleGivesDefaults();
    void faceNameCut_data();
    void faceNameCut();
    void onChangeAfterEachChange();
    void mulDiv_data();
    void mulDiv();
};

void tst_Font::recordLayout()
{
    // The settings file stores the record byte for byte.
    QCOMPARE(sizeof(LOGFONTA), std::size_t(60));
    // Five four-byte fields fill bytes 0 to 19, eight single bytes follow up to 27, and the
    // 32-byte face name ends the record at 60. A reordered or padded field would shift what is
    // read from stored settings.
    QCOMPARE(offsetof(LOGFONTA, lfHeight), std::size_t(0));
    QCOMPARE(offsetof(LOGFONTA, lfWidth), std::size_t(4));
    QCOMPARE(offsetof(LOGFONTA, lfEscapement), std::size_t(8));
    QCOMPARE(offsetof(LOGFONTA, lfOrientation), std::size_t(12));
    QCOMPARE(offsetof(LOGFONTA, lfWeight), std::size_t(16));
    QCOMPARE(offsetof(LOGFONTA, lfItalic), std::size_t(20));
    QCOMPARE(offsetof(LOGFONTA, lfUnderline), std::size_t(21));
    QCOMPARE(offsetof(LOGFONTA, lfStrikeOut), std::size_t(22));
    QCOMPARE(offsetof(LOGFONTA, lfCharSet), std::size_t(23));
    QCOMPARE(offsetof(LOGFONTA, lfOutPrecision), std::size_t(24));
    QCOMPARE(offsetof(LOGFONTA, lfClipPrecision), std::size_t(25));
    QCOMPARE(offsetof(LOGFONTA, lfQuality), std::size_t(26));
    QCOMPARE(offsetof(LOGFONTA, lfPitchAndFamily), std::size_t(27));
    QCOMPARE(offsetof(LOGFONTA, lfFaceName), std::size_t(28));

    LOGFONTA record;
    QCOMPARE(GetObjectA(HFONT(), sizeof(record), &record), 0);
    // One byte short of the record gives 0 and not a partial copy, so callers can take any result
    // other than 60 as failure.
    QCOMPARE(GetObjectA(CreateFontIndirectA(record), 59, &record), 0);
}

void tst_Font::defaults()
{
    const TFont font;
    QCOMPARE(font.Name(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.Height(), -11);
    QCOMPARE(font.Size(), 8);
    QCOMPARE(font.Style(), TFontStyles(0));
    QCOMPARE(font.Charset(), DEFAULT_CHARSET);
    QCOMPARE(font.Pitch(), TFontPitch::fpDefault);
    QCOMPARE(font.Color(), clWindowText);
}

void tst_Font::sizeAndHeight_data()
{
    QTest::addColumn<int>("ppi");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("height");

    // The height is size * ppi / 72, rounded and made negative: 14 * 96 / 72 = 18.67 gives -19.
    QTest::newRow("14 pt at 96") << 96 << 14 << -19;     // 18.67 rounds to 19
    QTest::newRow("14 pt at 120") << 120 << 14 << -23;   // 23.33
    QTest::newRow("8 pt at 96") << 96 << 8 << -11;       // 10.67
    QTest::newRow("9 pt at 96, exact") << 96 << 9 << -12;
    // 3 * 108 / 72 = 4.5 becomes -5, and the way back, 5 * 72 / 108 = 3.33, still rounds to 3.
    QTest::newRow("3 pt at 108, a half") << 108 << 3 << -5; // 4.5 away from zero
    QTest::newRow("72 pt at 120") << 120 << 72 << -120;
    QTest::newRow("0 pt") << 96 << 0 << 0;
}

void tst_Font::sizeAndHeight()
{
    QFETCH(int, ppi);
    QFETCH(int, size);
    QFETCH(int, height);
    // Has to come before SetSize, which turns points into pixels with the value in force at that
    // moment.
    SetPixelsPerInchForTesting(ppi);

    TFont font;
    font.SetSize(size);
    QCOMPARE(font.Height(), height);
    // Size is worked out from the rounded height and must still return the size that was set: at
    // 120, 23 * 72 / 120 = 13.8 gives 14.
    QCOMPARE(font.Size(), size);
    QCOMPARE(RecordOf(font).lfHeight, height);
}

void tst_Font::builtRecord()
{
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(14);
    font.SetStyle(fsBold | fsItalic | fsUnderline | fsStrikeOut);
    font.SetCharset(238);
    font.SetPitch(TFontPitch::fpFixed);

    LOGFONTA record = RecordOf(font);
    QCOMPARE(record.lfHeight, -19);
    QCOMPARE(record.lfWidth, 0);
    QCOMPARE(record.lfEscapement, 0);
    QCOMPARE(record.lfOrientation, 0);
    QCOMPARE(record.lfWeight, 700);
    QCOMPARE(record.lfItalic, std::uint8_t(1));
    QCOMPARE(record.lfUnderline, std::uint8_t(1));
    QCOMPARE(record.lfStrikeOut, std::uint8_t(1));
    QCOMPARE(record.lfCharSet, std::uint8_t(238));
    QCOMPARE(record.lfOutPrecision, std::uint8_t(0));
    QCOMPARE(record.lfClipPrecision, std::uint8_t(0));
    QCOMPARE(record.lfQuality, std::uint8_t(0));
    QCOMPARE(record.lfPitchAndFamily, std::uint8_t(1));
    // All 32 bytes are compared, not just the text up to the first zero, so leftovers behind the
    // name would fail.
    QCOMPARE(QByteArray(record.lfFaceName, 32), QByteArray("Arial", 5) + QByteArray(27, '\0'));

    font.SetStyle(0);
    font.SetPitch(TFontPitch::fpVariable);
    // RecordOf returns a copy, so the record has to be fetched again after the setters.
    record = RecordOf(font);
    QCOMPARE(record.lfWeight, 400);
    QCOMPARE(record.lfItalic, std::uint8_t(0));
    QCOMPARE(record.lfUnderline, std::uint8_t(0));
    QCOMPARE(record.lfStrikeOut, std::uint8_t(0));
    QCOMPARE(record.lfPitchAndFamily, std::uint8_t(2));
}

void tst_Font::takesRecord_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("italic");
    QTest::addColumn<int>("pitchAndFamily");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("pitch");

    // Bold begins between 600 and 700; a record's weight is reduced to bold or regular, and the
    // exact number is not kept as a property.
    QTest::newRow("weight 600 is regular") << 600 << 0 << 0x00 << 0 << int(TFontPitch::fpDefault);
    QTest::newRow("weight 700 is bold") << 700 << 0 << 0x00 << int(fsBold) << int(TFontPitch::fpDefault);
    QTest::newRow("weight 800 is bold") << 800 << 0 << 0x00 << int(fsBold) << int(TFontPitch::fpDefault);
    QTest::newRow("italic 1") << 400 << 1 << 0x00 << int(fsItalic) << int(TFontPitch::fpDefault);
    QTest::newRow("italic 2 is upright") << 400 << 2 << 0x00 << 0 << int(TFontPitch::fpDefault);
    // Only the low two bits decide: 0x31 leaves 1 for fixed and 0x22 leaves 2 for variable. The 3
    // of the last row is neither and falls back to the default.
    QTest::newRow("fixed pitch, family bits") << 400 << 0 << 0x31 << 0 << int(TFontPitch::fpFixed);
    QTest::newRow("variable pitch") << 400 << 0 << 0x22 << 0 << int(TFontPitch::fpVariable);
    QTest::newRow("pitch 3 is default") << 400 << 0 << 0x03 << 0 << int(TFontPitch::fpDefault);
}

void tst_Font::takesRecord()
{
    QFETCH(int, weight);
    QFETCH(int, italic);
    QFETCH(int, pitchAndFamily);
    QFETCH(int, style);
    QFETCH(int, pitch);

    LOGFONTA record = UnusualRecord();
    record.lfWeight = weight;
    record.lfItalic = std::uint8_t(italic);
    record.lfUnderline = 0;
    // Strikeout is on in each row, which is why fsStrikeOut is added to the expected style below.
    record.lfStrikeOut = 1;
    record.lfPitchAndFamily = std::uint8_t(pitchAndFamily);

    TFont font;
    font.SetHandle(CreateFontIndirectA(record));
    QCOMPARE(font.Name(), QStringLiteral("Courier New"));
    QCOMPARE(font.Height(), -27);
    QCOMPARE(int(font.Style()), style | fsStrikeOut);
    QCOMPARE(font.Charset(), std::uint8_t(204));
    QCOMPARE(int(font.Pitch()), pitch);
}

void tst_Font::keptRecordUntilPropertySet_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("face, same name") << "name";
    QTest::newRow("size, same size") << "size";
    QTest::newRow("height, same height") << "height";
    QTest::newRow("style, same style") << "style";
    QTest::newRow("charset, same set") << "charset";
    QTest::newRow("pitch, same pitch") << "pitch";
}

void tst_Font::keptRecordUntilPropertySet()
{
    QFETCH(QString, property);

    TFont font;
    const LOGFONTA stored = UnusualRecord();
    font.SetHandle(CreateFontIndirectA(stored));
    // Before any setter runs, the handle must give back the stored record byte for byte, including
    // fields that no property shows.
    const LOGFONTA kept = RecordOf(font);
    QCOMPARE(std::memcmp(&kept, &stored, sizeof(stored)), 0);

    // Each branch writes back the value just read, so every difference found afterwards comes from
    // the rebuilding and not from a new value. A setter that returned early on an equal value
    // would fail here.
    if (property == "name")
        font.SetName(font.Name());
    else if (property == "size")
        font.SetSize(font.Size());
    else if (property == "height")
        font.SetHeight(font.Height());
    else if (property == "style")
        font.SetStyle(font.Style());
    else if (property == "charset")
        font.SetCharset(font.Charset());
    else if (property == "pitch")
        font.SetPitch(font.Pitch());

    const LOGFONTA rebuilt = RecordOf(font);
    QCOMPARE(rebuilt.lfWidth, 0);
    QCOMPARE(rebuilt.lfEscapement, 0);
    // 600 was read as regular, and regular is written as 400.
    QCOMPARE(rebuilt.lfWeight, 400);
    QCOMPARE(rebuilt.lfUnderline, std::uint8_t(0)); // 2 was not underlined
    QCOMPARE(rebuilt.lfQuality, std::uint8_t(0));
    QCOMPARE(rebuilt.lfPitchAndFamily, std::uint8_t(1)); // the family bits are gone
    QCOMPARE(rebuilt.lfCharSet, std::uint8_t(204));
    QCOMPARE(QByteArray(rebuilt.lfFaceName), QByteArray("Courier New"));
}

void tst_Font::colourOutsideRecord()
{
    TFont font;
    const LOGFONTA stored = UnusualRecord();
    font.SetHandle(CreateFontIndirectA(stored));
    // The record has no colour field, so setting a colour must not discard the kept record as the
    // other setters do.
    font.SetColor(0x00FF00);
    QCOMPARE(font.Color(), TColor(0x00FF00));
    const LOGFONTA kept = RecordOf(font);
    QCOMPARE(std::memcmp(&kept, &stored, sizeof(stored)), 0);

    TFont copy;
    // Assign must carry over both parts: the colour and the kept record with its unusual fields.
    copy.Assign(font);
    QCOMPARE(copy.Color(), TColor(0x00FF00));
    const LOGFONTA copied = RecordOf(copy);
    QCOMPARE(std::memcmp(&copied, &stored, sizeof(stored)), 0);
}

void tst_Font::emptyHandleGivesDefaults()
{
    TFont font;
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(30);
    font.SetStyle(fsBold);
    font.SetCharset(0);
    font.SetColor(0x123456);
    // An empty handle puts name, height, style and charset back to their defaults. The colour set
    // above stays, since it never came from a record.
    font.SetHandle(HFONT());
    QCOMPARE(font.Name(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.Height(), -11);
    QCOMPARE(font.Style(), TFontStyles(0));
    QCOMPARE(font.Charset(), DEFAULT_CHARSET);
    QCOMPARE(font.Color(), TColor(0x123456));
}

void tst_Font::faceNameCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("faceBytes");

    const QString e = QStringLiteral("\u00E9"); // two bytes in UTF-8
    // This character takes two QChar units, so cutting the name by units could also split it.
    const QString clef = QStringLiteral("\U0001D11E"); // four bytes, a surrogate pair
    QTest::newRow("short") << "Arial" << QByteArray("Arial");
    QTest::newRow("31 bytes fit") << QString(31, 'x') << QByteArray(31, 'x');
    QTest::newRow("32 bytes cut to 31") << QString(32, 'x') << QByteArray(31, 'x');
    // 30 + 2 bytes would need 32, and only 31 are free before the closing zero. The whole
    // character goes, leaving 30 bytes and no broken half.
    QTest::newRow("two-byte character across byte 31")
        << QString(30, 'x') + e << QByteArray(30, 'x');
    // 29 + 2 = 31 bytes fit exactly, so the character stays and only the y is lost.
    QTest::newRow("two-byte character ends at byte 31")
        << QString(29, 'x') + e + "y" << QByteArray(29, 'x') + e.toUtf8();
    QTest::newRow("four-byte character across byte 31")
        << QString(28, 'x') + clef << QByteArray(28, 'x');
    QTest::newRow("four-byte character ends at byte 31")
        << QString(27, 'x') + clef + "y" << QByteArray(27, 'x') + clef.toUtf8();
}

void tst_Font::faceNameCut()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, faceBytes);

    TFont font;
    font.SetName(name);
    const LOGFONTA record = RecordOf(font);
    QCOMPARE(QByteArray(record.lfFaceName, 32),
             faceBytes + QByteArray(32 - faceBytes.size(), '\0'));

    // A record read back gives the name as it was cut.
    TFont reread;
    reread.SetHandle(font.Handle());
    QCOMPARE(reread.Name(), QString::fromUtf8(faceBytes));
}

void tst_Font::onChangeAfterEachChange()
{
    TFont font;
    QStringList seen;
    // The callback reads the font itself, so each setter must have stored its new value before it
    // calls OnChange.
    font.OnChange = [&] { seen << font.Name() + "/" + QString::number(font.Color()); };
    font.SetName(QStringLiteral("Arial"));
    font.SetColor(5);
    font.SetSize(font.Size());
    font.SetHandle(font.Handle());
    // Four calls give four entries: writing back the same size, or the font's own handle, is
    // reported like a real change.
    QCOMPARE(seen, QStringList({"Arial/" + QString::number(clWindowText), "Arial/5", "Arial/5", "Arial/5"}));
}

void tst_Font::mulDiv_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("result");

    QTest::newRow("exact") << 6 << 96 << 72 << 8;
    QTest::newRow("below a half") << 10 << 1 << 3 << 3;
    QTest::newRow("above a half") << 20 << 1 << 3 << 7;
    QTest::newRow("half up") << 5 << 1 << 2 << 3;
    // -2.5 becomes -3: halves move away from zero on both sides, so a height and its negative
    // convert alike.
    QTest::newRow("half, negative product") << -5 << 1 << 2 << -3;
    QTest::newRow("half, negative divisor") << 5 << 1 << -2 << -3;
    QTest::newRow("half, both negative") << -5 << 1 << -2 << 3;
    QTest::newRow("below a half, negative") << -10 << 1 << 3 << -3;
    QTest::newRow("height to size") << -19 << 72 << 96 << -14;
    // The product 6000000000 does not fit in 32 bits, though the quotient does, so the
    // multiplication has to be done in a wider type.
    QTest::newRow("64-bit product") << 2000000000 << 3 << 4 << 1500000000;
    // 8000000000 / 3 is beyond the largest 32-bit int. The answer is -1, as for a zero divisor, so
    // a caller cannot tell failure from a true quotient of -1.
    QTest::newRow("result too large") << 2000000000 << 4 << 3 << -1;
    QTest::newRow("zero divisor") << 7 << 8 << 0 << -1;
}

void tst_Font::mulDiv()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, result);
    QCOMPARE(MulDiv(a, b, c), result);
}

QTEST_GUILESS_MAIN(tst_Font)
#include "tst_font.moc"
