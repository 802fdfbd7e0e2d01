// SPDX-License-Identifier: MIT
#include "platform/ini_file.h"
#include "tests/common/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Puts exact bytes into a file in a temporary folder, calls TIniFile or TMemIniFile on it, and
// compares the values read or the bytes left on disk. The _data functions supply rows to the test
// of the same name, and init gives each row its own folder, so no row sees another's file. The
// reading tests pass this text as the default: getting it back means the key was not found, which
// keeps an absent key apart from an empty value. No row may therefore store this text as a value.
const QString kDefault = QStringLiteral("<default>");

// Bytes of a literal, NUL bytes included.
template <qsizetype N>
QByteArray Bytes(const char (&literal)[N])
{
    // N counts the closing NUL of the literal, so one is taken off: "a\0b" has N = 4 and gives 3
    // bytes. Building the array from the pointer alone would stop at the first NUL.
    return QByteArray(literal, N - 1);
}

// A character that takes two UTF-16 units shows whether a length is counted in units or in code
// points.
QString Clef()
{
    return QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E, four bytes, two UTF-16 units
}

} // namespace

// Qt Test runs the private slots in the order declared here and takes a slot ending in _data as
// the row source of its namesake, so the two names must stay paired.
class tst_ini_file : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readString_data();
    void readString();
    void readLongValues_data();
    void readLongValues();
    void readNumbers_data();
    void readNumbers();
    void valueExists();

    void write_data();
    void write();
    void writeNumbers();
    void writeCreatesMissingFile();
    void writeIntoFixtureKeepsForeignLines();
    void writeKeepsPermissions();
    void eachCallOpensTheFileAnew();
    void readOnlyObjectCreatesNoFile();
    void memIniFileWritesOnUpdate();

    void unwritableTarget_data();
    void unwritableTarget();
    void readOnlyFile();
    void folderWithoutRoomForATemporaryFile();
    void failedWriteLeavesOldFileWhole_data();
    void failedWriteLeavesOldFileWhole();
    void lineEndInAValueIsRefused_data();
    void lineEndInAValueIsRefused();

    void hostileContent_data();
    void hostileContent();
    void hugeLine();
    void unreadableEntries_data();
    void unreadableEntries();

private:
    QString path(const QString &name = QStringLiteral("settings.ini")) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ini_file::init()
{
    // The new folder is made before the assignment destroys the previous one, whose destructor
    // removes it with its content.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_ini_file::readString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // The default text here also tells the test that ValueExists must be false.
    QTest::addColumn<QString>("expected");

    // names
    QTest::newRow("exact names") << QByteArray("[TIME]\r\nMin=7\r\n") << "TIME" << "Min" << "7";
    QTest::newRow("names in other case") << QByteArray("[time]\r\nmin=7\r\n") << "TIME" << "MIN" << "7";
    // The literals are split because a hex escape takes in every hex digit that follows: written
    // in one piece, the b and e of "ber" would become part of \x9C. The stored name starts with a
    // capital U umlaut and the one asked for with a small one, so case is ignored beyond ASCII.
    QTest::newRow("non-ASCII names in other case") << QByteArray("[Zeit]\r\n\xC3\x9C" "ber=Gr\xC3\xBC\xC3\x9F" "e\r\n")
                                                   << "ZEIT" << QString::fromUtf8("\xC3\xBC" "BER") << QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e");
    QTest::newRow("blanks around names") << QByteArray(" \t[ S ] \r\n \t K \t=1\r\n") << "S" << "K" << "1";
    QTest::newRow("text after ]") << QByteArray("[S] ; note\r\nK=1\r\n") << "S" << "K" << "1";
    QTest::newRow("name runs to the first ]") << QByteArray("[a]b]\r\nK=1\r\n") << "a" << "K" << "1";
    QTest::newRow("no name past the first ]") << QByteArray("[a]b]\r\nK=1\r\n") << "a]b" << "K" << kDefault;
    // Taking the last ] of the line instead would make the name "TIME] ; old [v1" and lose the
    // section.
    QTest::newRow("a note in brackets after the name") << QByteArray("[TIME] ; old [v1]\r\nMin=7\r\n") << "TIME" << "Min" << "7";
    QTest::newRow("key split at the first =") << QByteArray("[S]\r\nK=a=b\r\n") << "S" << "K" << "a=b";
    QTest::newRow("empty key name") << QByteArray("[S]\r\n=x\r\n") << "S" << "" << "x";

    // absent: the default
    QTest::newRow("no key") << QByteArray("[S]\r\nOther=1\r\n") << "S" << "K" << kDefault;
    QTest::newRow("no section") << QByteArray("[T]\r\nK=1\r\n") << "S" << "K" << kDefault;
    // The search for a key ends at the next section line, even when the section it started in is
    // empty.
    QTest::newRow("key of the next section") << QByteArray("[S]\r\n[T]\r\nK=1\r\n") << "S" << "K" << kDefault;
    QTest::newRow("empty file") << QByteArray() << "S" << "K" << kDefault;
    QTest::newRow("key before any section") << QByteArray("K=1\r\n[S]\r\n") << "S" << "K" << kDefault;
    QTest::newRow("comment") << QByteArray("[S]\r\n;K=1\r\n") << "S" << "K" << kDefault;
    QTest::newRow("indented comment") << QByteArray("[S]\r\n \t; K=1\r\n") << "S" << "K" << kDefault;
    QTest::newRow("prefix of a key") << QByteArray("[S]\r\nKey=1\r\n") << "S" << "K" << kDefault;

    // values
    QTest::newRow("empty value is no default") << QByteArray("[S]\r\nK=\r\n") << "S" << "K" << "";
    QTest::newRow("blank value is empty") << QByteArray("[S]\r\nK= \t \r\n") << "S" << "K" << "";
    QTest::newRow("blanks trimmed, inner kept") << QByteArray("[S]\r\nK= \t a  b \t\r\n") << "S" << "K" << "a  b";
    // Only spaces and tabs are trimmed; a general whitespace trim would also take the vertical tab
    // and the form feed.
    QTest::newRow("other controls kept") << QByteArray("[S]\r\nK=\x0B" "a\x0C\r\n") << "S" << "K" << "\x0B" "a\x0C";
    // The blanks inside the quotes survive because trimming comes before the quotes are taken off
    // and is not repeated afterwards.
    QTest::newRow("double quotes") << QByteArray("[S]\r\nK=\"  x  \"\r\n") << "S" << "K" << "  x  ";
    QTest::newRow("single quotes") << QByteArray("[S]\r\nK='x'\r\n") << "S" << "K" << "x";
    QTest::newRow("quotes inside blanks") << QByteArray("[S]\r\nK=  \"x\"  \r\n") << "S" << "K" << "x";
    QTest::newRow("empty quotes") << QByteArray("[S]\r\nK=\"\"\r\n") << "S" << "K" << "";
    QTest::newRow("one pair only") << QByteArray("[S]\r\nK=\"\"x\"\"\r\n") << "S" << "K" << "\"x\"";
    QTest::newRow("unlike quotes stay") << QByteArray("[S]\r\nK=\"x'\r\n") << "S" << "K" << "\"x'";
    // A pair needs two characters; one quote alone must not be counted as both the opening and the
    // closing one.
    QTest::newRow("lone quote stays") << QByteArray("[S]\r\nK=\"\r\n") << "S" << "K" << "\"";
    // The value starts with a quote but ends in M, so nothing is taken off and the inner quote
    // stays too.
    QTest::newRow("opening quote only") << QByteArray("[S]\r\nK=\"The time is now\" hh:nn AM/PM\r\n")
                                        << "S" << "K" << "\"The time is now\" hh:nn AM/PM";
    QTest::newRow("semicolon in a value") << QByteArray("[S]\r\nK=a ;b\r\n") << "S" << "K" << "a ;b";
    QTest::newRow("hash is no comment") << QByteArray("[S]\r\n#K=1\r\n") << "S" << "#K" << "1";
    QTest::newRow("UTF-8 value") << QByteArray("[S]\r\nK=\xE2\x82\xAC\xF0\x9D\x84\x9E\r\n") << "S" << "K"
                                 << QString::fromUtf8("\xE2\x82\xAC") + Clef();
    // \xE9 followed by a blank is not valid UTF-8, so the value is decoded as Windows-1252: \x80
    // becomes the euro sign, \x93 and \x94 the curly quotes.
    QTest::newRow("not UTF-8: Windows-1252") << QByteArray("[S]\r\nK=Caf\xE9 \x80\x93x\x94\r\n") << "S" << "K"
                                             << QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D");
    // These five bytes have no character in Windows-1252; each becomes the control character of
    // the same number, \x81 giving U+0081, so none is lost or merged with another.
    QTest::newRow("bytes Windows-1252 leaves undefined") << QByteArray("[S]\r\nK=\x81\x8D\x8F\x90\x9D\r\n") << "S" << "K"
                                                          << QString::fromUtf8("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
    // \xC3\xA9 alone would be one valid UTF-8 character, but the \xE9 after it is not, so all
    // three bytes are decoded singly and give three characters.
    QTest::newRow("one invalid byte makes all of it Windows-1252") << QByteArray("[S]\r\nK=\xC3\xA9\xE9\r\n") << "S" << "K"
                                                                     << QString::fromUtf8("\xC3\x83\xC2\xA9\xC3\xA9");
    QTest::newRow("cut UTF-8 sequence") << QByteArray("[S]\r\nK=a\xE2\x82\r\n") << "S" << "K" << QString::fromUtf8("a\xC3\xA2\xE2\x80\x9A");
    QTest::newRow("Windows-1252 section name") << QByteArray("[Caf\xE9]\r\nK=1\r\n") << QString::fromUtf8("CAF\xC3\x89") << "K" << "1";
    // If undecodable bytes all became one replacement character, both names would be equal and the
    // first section would answer with 1.
    QTest::newRow("names differing in a Windows-1252 byte")
        << QByteArray("[Caf\xE9]\r\nK=1\r\n[Caf\xE8]\r\nK=2\r\n") << QString::fromUtf8("Caf\xC3\xA8") << "K" << "2";
    QTest::newRow("Windows-1252 key name") << QByteArray("[S]\r\nEt\xE9=1\r\n") << "S" << QString::fromUtf8("Et\xC3\xA9") << "1";
    // The expected text is given its length of 3, since a conversion without it would end at the
    // NUL.
    QTest::newRow("NUL inside a value") << Bytes("[S]\r\nK=a\0b\r\n") << "S" << "K" << QString::fromLatin1("a\0b", 3);

    // duplicates: the first one counts
    QTest::newRow("duplicate key") << QByteArray("[S]\r\nK=1\r\nK=2\r\n") << "S" << "K" << "1";
    QTest::newRow("duplicate section, key of the first")
        << QByteArray("[S]\r\nA=1\r\n[T]\r\n[s]\r\nA=2\r\nB=3\r\n") << "S" << "A" << "1";
    // Once the first section of the name is found, later ones are not searched, so B counts as
    // absent although the file holds it.
    QTest::newRow("duplicate section, key only in the second")
        << QByteArray("[S]\r\nA=1\r\n[T]\r\n[s]\r\nA=2\r\nB=3\r\n") << "S" << "B" << kDefault;

    // lines
    QTest::newRow("LF only") << QByteArray("[S]\nA=1\nK=2\n") << "S" << "K" << "2";
    QTest::newRow("CR only") << QByteArray("[S]\rA=1\rK=2\r") << "S" << "K" << "2";
    // The LF ends the section line and the CR then ends an empty one, which must not close the
    // section.
    QTest::newRow("LF CR is two line ends") << QByteArray("[S]\n\rK=2\n\r") << "S" << "K" << "2";
    QTest::newRow("no final line end") << QByteArray("[S]\r\nK=v") << "S" << "K" << "v";
    QTest::newRow("line without =") << QByteArray("[S]\r\njunk\r\nK=1\r\n") << "S" << "K" << "1";
    // The broken line is passed over as junk, so K still belongs to S.
    QTest::newRow("[ without ] is no section") << QByteArray("[S]\r\n[T\r\nK=1\r\n") << "S" << "K" << "1";
    // The three bytes of the mark have to be skipped, or the first line would not start with [ and
    // S would not be found.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[S]\r\nK=1\r\n") << "S" << "K" << "1";
}

void tst_ini_file::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QVERIFY(WriteAll(path(), file));
    const TIniFile ini(path());
    QCOMPARE(ini.ReadString(section, key, kDefault), expected);
    QCOMPARE(ini.ValueExists(section, key), expected != kDefault);
    // One snapshot gives the same, the key asked for alone or found in one pass among others.
    QCOMPARE(TMemIniFile(path()).ReadString(section, key, kDefault), expected);
    // The wanted key is placed among a same-named key of another section, another key of the same
    // section and the section in lower case, so an answer filed under the wrong request would
    // show.
    const QList<TIniKey> ahead{{"Other", key}, {section, "Other"}, {section, key}, {section.toLower(), "K2"}};
    QCOMPARE(TMemIniFile(path(), ahead).ReadString(section, key, kDefault), expected);
    // Reading leaves the file as it was, whatever its line ends or encoding.
    QCOMPARE(ReadAll(path()), file);
}

void tst_ini_file::readLongValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // A value is read up to 2047 characters; the rows stand on both sides of that limit.
    const QString a2047(2047, u'a');
    QTest::newRow("2047 kept") << a2047 << a2047;
    QTest::newRow("2048 cut") << (a2047 + "b") << a2047;
    QTest::newRow("3000 cut") << QString(3000, u'x') << QString(2047, u'x');
    // 2047 of these characters are 4094 UTF-16 units, so a cut by units would return about half of
    // what is expected.
    QTest::newRow("cut counts code points") << Clef().repeated(3000) << Clef().repeated(2047);
    // The text kept has 2047 code points but 2048 units; a cut after 2047 units would split the
    // last character into half a pair.
    QTest::newRow("character at the limit whole") << (QString(2046, u'a') + Clef() + "b") << (QString(2046, u'a') + Clef());
    QTest::newRow("three-byte characters") << QString::fromUtf8("\xE2\x82\xAC").repeated(2100) << QString::fromUtf8("\xE2\x82\xAC").repeated(2047);
    // Cutting first would drop the closing quote, and the opening one would then stay as part of
    // the value.
    QTest::newRow("quotes taken off before the cut") << ("\"" + QString(3000, u'q') + "\"") << QString(2047, u'q');
    // The empty text is a signal to the test function, which writes its own bytes, because a
    // QString column turned into UTF-8 cannot hold invalid bytes.
    QTest::newRow("Windows-1252 cut") << QString() << QString::fromUtf8("\xC3\xA9").repeated(2047);
    QTest::newRow("Windows-1252 past the characters read is not looked at")
        << (QString(2047, u'a') + QString::fromLatin1("\xE9")) << QString(2047, u'a');
}

void tst_ini_file::readLongValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // An empty text stands for 3000 bytes of Windows-1252 "é".
    const QByteArray bytes = stored.isEmpty() ? QByteArray(3000, '\xE9') : stored.toUtf8();
    QVERIFY(WriteAll(path(), "[S]\r\nK=" + bytes + "\r\n"));
    QCOMPARE(TIniFile(path()).ReadString("S", "K", kDefault), expected);
}

void tst_ini_file::readNumbers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("integer");   // read with the default 8421376
    // The two boolean columns are read together: equal results mean the number decided, as 0 gives
    // false twice, and differing ones mean the default came back, as for 12abc.
    QTest::addColumn<bool>("ifTrue");   // read as a boolean with the default true
    QTest::addColumn<bool>("ifFalse");  // ... and with the default false

    QTest::newRow("decimal") << QByteArray("70000") << 70000 << true << true;
    QTest::newRow("minus one") << QByteArray("-1") << -1 << true << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false << false;
    QTest::newRow("two") << QByteArray("2") << 2 << true << true;
    QTest::newRow("0x1F") << QByteArray("0x1F") << 31 << true << true;
    QTest::newRow("$1F") << QByteArray("$1F") << 31 << true << true;
    // All 32 bits set are taken as the bit pattern of an int, which is -1. The same quantity in
    // decimal, 4294967295, is out of range instead and gives the default.
    QTest::newRow("$FFFFFFFF") << QByteArray("$FFFFFFFF") << -1 << true << true;
    QTest::newRow("overflow") << QByteArray("4294967295") << 8421376 << true << false;
    // The whole text has to be a number; the leading 12 is not used on its own.
    QTest::newRow("12abc") << QByteArray("12abc") << 8421376 << true << false;
    QTest::newRow("empty") << QByteArray("") << 8421376 << true << false;
    QTest::newRow("blank between digits") << QByteArray("1 2") << 8421376 << true << false;
    QTest::newRow("blanks around") << QByteArray(" \t42\t ") << 42 << true << true;
    // The quotes go before the conversion, so this reads as the number 0 and not as a failed one.
    QTest::newRow("quoted") << QByteArray("\"0\"") << 0 << false << false;
    // Words are not booleans: this row yields true or false according to the default, just like
    // the row for the word false.
    QTest::newRow("true is no number") << QByteArray("true") << 8421376 << true << false;
    QTest::newRow("false is no number") << QByteArray("false") << 8421376 << true << false;
    QTest::newRow("yes is no number") << QByteArray("yes") << 8421376 << true << false;
}

void tst_ini_file::readNumbers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, integer);
    QFETCH(bool, ifTrue);
    QFETCH(bool, ifFalse);

    QVERIFY(WriteAll(path(), "[COLORS]\r\nBkgnd=" + value + "\r\n"));
    const TIniFile ini(path());
    // The names are asked for in a case other than the stored one, so numbers use the same name
    // matching as texts.
    QCOMPARE(ini.ReadInteger("colors", "BKGND", 8421376), integer);
    QCOMPARE(ini.ReadBool("COLORS", "Bkgnd", true), ifTrue);
    QCOMPARE(ini.ReadBool("COLORS", "Bkgnd", false), ifFalse);
}

void tst_ini_file::valueExists()
{
    // A missing key reads as its default for every kind of read.
    const TIniFile ini(path("missing.ini"));
    QVERIFY(!ini.ValueExists("S", "K"));
    QCOMPARE(ini.ReadInteger("S", "K", -5), -5);
    QCOMPARE(ini.ReadBool("S", "K", true), true);
    QCOMPARE(ini.ReadString("S", "K", "d"), QStringLiteral("d"));
}

void tst_ini_file::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // a key that exists: only its value changes
    QTest::newRow("replace, names keep their case")
        << QByteArray("[time]\r\nmin=5\r\n") << "TIME" << "Min" << "7" << QByteArray("[time]\r\nmin=7\r\n");
    // Everything from the name's end to the line end is replaced, which takes the blanks around =
    // and the text after the semicolon with it. Only the indentation and the name survive.
    QTest::newRow("replace, indentation kept, no blanks around =")
        << QByteArray("[S]\r\n \tK  =  old ; x \r\nL=1\r\n") << "S" << "K" << "new" << QByteArray("[S]\r\n \tK=new\r\nL=1\r\n");
    QTest::newRow("replace a quoted value")
        << QByteArray("[S]\r\nK=\"x\"\r\n") << "S" << "K" << "y" << QByteArray("[S]\r\nK=y\r\n");
    QTest::newRow("replace with the empty text")
        << QByteArray("[S]\r\nK=x\r\n") << "S" << "K" << "" << QByteArray("[S]\r\nK=\r\n");
    QTest::newRow("replace in an LF file keeps LF")
        << QByteArray("[S]\nK=1\nL=2\n") << "S" << "K" << "9" << QByteArray("[S]\nK=9\nL=2\n");
    QTest::newRow("replace in a CR file keeps CR")
        << QByteArray("[S]\rK=1\rL=2\r") << "S" << "K" << "9" << QByteArray("[S]\rK=9\rL=2\r");
    QTest::newRow("replace the last line without a line end")
        << QByteArray("[S]\r\nK=1") << "S" << "K" << "22" << QByteArray("[S]\r\nK=22");
    // The first of two equal keys is the one that reads return, so it has to be the one that
    // changes; otherwise a written value would not be read back.
    QTest::newRow("replace the first of two keys")
        << QByteArray("[S]\r\nK=1\r\nk=2\r\n") << "S" << "K" << "9" << QByteArray("[S]\r\nK=9\r\nk=2\r\n");
    // The value goes out without trimming or quoting. Reading it back would trim the outer blanks,
    // so such a value does not make a full round trip.
    QTest::newRow("value written unchanged")
        << QByteArray("[S]\r\nK=1\r\n") << "S" << "K" << "  \"a\" ; b  " << QByteArray("[S]\r\nK=  \"a\" ; b  \r\n");

    // a key that is missing: at the end of its section
    QTest::newRow("new key before the blank line that ends a section")
        << QByteArray("[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n") << "A" << "Z" << "3"
        << QByteArray("[A]\r\nX=1\r\nZ=3\r\n\r\n[B]\r\nY=2\r\n");
    // Comments and junk lines count as content to stay behind, while a line of only a space and a
    // tab counts as blank.
    QTest::newRow("new key after a trailing comment and other lines")
        << QByteArray("[A]\r\nX=1\r\n; note\r\njunk\r\n \t\r\n[B]\r\n") << "a" << "Z" << "3"
        << QByteArray("[A]\r\nX=1\r\n; note\r\njunk\r\nZ=3\r\n \t\r\n[B]\r\n");
    QTest::newRow("new key in an empty section")
        << QByteArray("[A]\r\n[B]\r\n") << "A" << "Z" << "3" << QByteArray("[A]\r\nZ=3\r\n[B]\r\n");
    QTest::newRow("new key in the last section")
        << QByteArray("[A]\r\nX=1\r\n\r\n") << "A" << "Z" << "3" << QByteArray("[A]\r\nX=1\r\nZ=3\r\n\r\n");
    // The last line is ended first; otherwise the new key would be joined to it as X=1Z=3.
    QTest::newRow("new key after a last line without a line end")
        << QByteArray("[A]\r\nX=1") << "A" << "Z" << "3" << QByteArray("[A]\r\nX=1\r\nZ=3\r\n");
    // Added lines end in CR LF whatever the file uses, and existing lines are not converted, so
    // the file may become mixed.
    QTest::newRow("new key in an LF file ends CR LF")
        << QByteArray("[A]\nX=1\n") << "A" << "Z" << "3" << QByteArray("[A]\nX=1\nZ=3\r\n");
    QTest::newRow("new key in a CR file ends CR LF")
        << QByteArray("[A]\rX=1\r[B]\r") << "A" << "Z" << "3" << QByteArray("[A]\rX=1\rZ=3\r\n[B]\r");
    // B exists in the second section, but reads do not look there, so it is added to the first and
    // the second one stays untouched.
    QTest::newRow("new key in the first of two equal sections")
        << QByteArray("[S]\r\nA=1\r\n[T]\r\n[S]\r\nB=2\r\n") << "S" << "B" << "9"
        << QByteArray("[S]\r\nA=1\r\nB=9\r\n[T]\r\n[S]\r\nB=2\r\n");
    QTest::newRow("commented key is not the key")
        << QByteArray("[S]\r\n;K=1\r\n") << "S" << "K" << "2" << QByteArray("[S]\r\n;K=1\r\nK=2\r\n");
    QTest::newRow("a note in brackets after the section name")
        << QByteArray("[TIME] ; old [v1]\r\nMin=7\r\n") << "TIME" << "Min" << "8" << QByteArray("[TIME] ; old [v1]\r\nMin=8\r\n");
    // The name matches after decoding and without regard to case, yet its bytes are not rewritten.
    // The value is written as UTF-8 beside it, so one line may hold two encodings.
    QTest::newRow("Windows-1252 key keeps its bytes, the value is UTF-8")
        << QByteArray("[S]\r\nEt\xE9=1\r\n") << "S" << QString::fromUtf8("ET\xC3\x89") << QString::fromUtf8("\xC3\xA9")
        << QByteArray("[S]\r\nEt\xE9=\xC3\xA9\r\n");
    QTest::newRow("key before any section is not the key")
        << QByteArray("K=1\r\n[S]\r\n") << "S" << "K" << "2" << QByteArray("K=1\r\n[S]\r\nK=2\r\n");

    // a section that is missing: at the end of the file
    QTest::newRow("new section")
        << QByteArray("[A]\r\nX=1\r\n") << "B" << "Y" << "2" << QByteArray("[A]\r\nX=1\r\n[B]\r\nY=2\r\n");
    QTest::newRow("new section after a last line without a line end")
        << QByteArray("[A]\r\nX=1") << "B" << "Y" << "2" << QByteArray("[A]\r\nX=1\r\n[B]\r\nY=2\r\n");
    QTest::newRow("new section after a final CR")
        << QByteArray("[A]\rX=1\r") << "B" << "Y" << "2" << QByteArray("[A]\rX=1\r[B]\r\nY=2\r\n");
    QTest::newRow("new section into an empty file")
        << QByteArray() << "B" << "Y" << "2" << QByteArray("[B]\r\nY=2\r\n");
    // The file is not empty, but there is no line to end after the mark, so no line end may be put
    // in front of the new section.
    QTest::newRow("new section after a byte-order mark alone")
        << QByteArray("\xEF\xBB\xBF") << "B" << "Y" << "2" << QByteArray("\xEF\xBB\xBF[B]\r\nY=2\r\n");
    // A line without ] does not count as the section B, so a proper one is added after it.
    QTest::newRow("name of a line without ] is no section")
        << QByteArray("[B\r\n") << "B" << "Y" << "2" << QByteArray("[B\r\n[B]\r\nY=2\r\n");

    // every other byte stays
    QTest::newRow("foreign bytes untouched")
        << Bytes("\xFF\xFE garbage\0\r\n[S]\r\n\x80=\xC3\x28\n\rK=1\r\n[T]\r\nbad \x80 line\n\r\0") << "S" << "K" << "2"
        << Bytes("\xFF\xFE garbage\0\r\n[S]\r\n\x80=\xC3\x28\n\rK=2\r\n[T]\r\nbad \x80 line\n\r\0");
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF[S]\r\nK=1\r\n") << "S" << "K" << "2" << QByteArray("\xEF\xBB\xBF[S]\r\nK=2\r\n");
    QTest::newRow("UTF-8 names and value")
        << QByteArray("[A]\r\n") << QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e") << QString::fromUtf8("\xC3\x9C") << Clef()
        << QByteArray("[A]\r\n[Gr\xC3\xBC\xC3\x9F" "e]\r\n\xC3\x9C=\xF0\x9D\x84\x9E\r\n");
}

void tst_ini_file::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    QVERIFY(WriteAll(path(), before));
    TIniFile ini(path());
    ini.WriteString(section, key, value);
    QCOMPARE(ReadAll(path()), after);
    // Hidden files are listed as well, so a temporary file left by the write would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

void tst_ini_file::writeNumbers()
{
    TIniFile ini(path());
    // Written as a difference because 2147483648 does not fit an int, so the smallest int cannot
    // be a negated literal.
    ini.WriteInteger("TIME", "Min", -2147483647 - 1);
    ini.WriteInteger("TIME", "Secs", 0);
    ini.WriteBool("TIME", "ShowTime", true);
    ini.WriteBool("TIME", "Overtime", false);
    // The exact text shows that booleans are stored as 1 and 0 and that the first write created
    // both the file and the section.
    QCOMPARE(ReadAll(path()), QByteArray("[TIME]\r\nMin=-2147483648\r\nSecs=0\r\nShowTime=1\r\nOvertime=0\r\n"));
    QCOMPARE(ini.ReadInteger("TIME", "Min", 5), -2147483647 - 1);
    QCOMPARE(ini.ReadBool("TIME", "Overtime", true), false);
}

void tst_ini_file::writeCreatesMissingFile()
{
    TIniFile ini(path("new.ini"));
    ini.WriteString("TIME", "Min", "0");
    ini.WriteString("FONT", "Text", "AB");
    // TIME is no longer the last section at this point; the key must go back into it, ahead of
    // FONT, and not start a second TIME.
    ini.WriteString("TIME", "Secs", "5");
    QCOMPARE(ReadAll(path("new.ini")), QByteArray("[TIME]\r\nMin=0\r\nSecs=5\r\n[FONT]\r\nText=AB\r\n"));
}

void tst_ini_file::writeIntoFixtureKeepsForeignLines()
{
    const QString fixture = QStringLiteral(QUORVANE_TEST_DATA "/ini/foreign_lines.ini");
    // The tests write to a copy, so the fixture stays the same for later runs.
    QVERIFY(QFile::copy(fixture, path()));
    // QFile::copy takes over the permissions of its source, so a read-only source tree would
    // otherwise make the writes below fail.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    TIniFile ini(path());
    ini.WriteInteger("TIME", "Min", 12);
    ini.WriteInteger("TIME", "Secs", 30);
    ini.WriteString("CAPTIONS", "Countdown", QString::fromUtf8("Caf\xC3\xA9"));
    ini.WriteString("COLORS", "Bkgnd", "255");
    QCOMPARE(ReadAll(path()), ReadAll(QStringLiteral(QUORVANE_TEST_DATA "/ini/foreign_lines.expected.ini")));
    QCOMPARE(ini.ReadString("other", "keep", kDefault), QStringLiteral("this line ; stays"));
}

void tst_ini_file::writeKeepsPermissions()
{
    QVERIFY(WriteAll(path(), "[S]\r\nK=1\r\n"));
    // Group may read and others may not, which differs from a usual new file's mode, so a
    // replacement file made with default permissions would be noticed.
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path(), mode));
    TIniFile(path()).WriteString("S", "K", "2");
    // Qt also reports the bits 0x0700, the rights of the current user, which were not part of the
    // mode set above. Without masking them off the comparison would fail on a correct file.
    const QFileDevice::Permissions ownerGroupOther(0x7777 & ~0x0700);
    QCOMPARE(QFile::permissions(path()) & ownerGroupOther, mode);
}

void tst_ini_file::eachCallOpensTheFileAnew()
{
    QVERIFY(WriteAll(path(), "[S]\r\nK=1\r\n"));
    TIniFile ini(path());
    QCOMPARE(ini.ReadString("S", "K", kDefault), QStringLiteral("1"));
    // The file changes behind the object's back; a copy kept from the first read would still
    // answer 1.
    QVERIFY(WriteAll(path(), "[S]\r\nK=2\r\nL=3\r\n"));
    QCOMPARE(ini.ReadString("S", "K", kDefault), QStringLiteral("2"));
    ini.WriteString("S", "M", "4");
    // The write has to read the file again too: K=2 and L=3 would be lost if it worked from
    // earlier content.
    QCOMPARE(ReadAll(path()), QByteArray("[S]\r\nK=2\r\nL=3\r\nM=4\r\n"));
}

void tst_ini_file::readOnlyObjectCreatesNoFile()
{
    {
        // The inner block ends the object's life before the folder is checked, so a file made by
        // its destructor would be caught as well.
        const TIniFile ini(path());
        QCOMPARE(ini.ReadString("S", "K", kDefault), kDefault);
        QVERIFY(!ini.ValueExists("S", "K"));
    }
    QVERIFY(QDir(m_dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_ini_file::memIniFileWritesOnUpdate()
{
    const QByteArray before("[S]\r\nK=1\r\n");
    QVERIFY(WriteAll(path(), before));
    TMemIniFile ini(path(), {{"S", "K"}});
    ini.WriteString("S", "K", "2");
    ini.WriteInteger("T", "L", 3);
    // Both writes so far are held in memory only; the disk changes at UpdateFile.
    QCOMPARE(ReadAll(path()), before);
    // Reads see the pending values, including a key that was not named in the list given to the
    // constructor.
    QCOMPARE(ini.ReadString("S", "K", kDefault), QStringLiteral("2"));
    QCOMPARE(ini.ReadInteger("T", "L", 0), 3);
    // The refusal comes at the call, not at UpdateFile, and leaves the pending 2 in place, as the
    // bytes written below show.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteString("S", "K", "a\nb"));
    ini.UpdateFile();
    QCOMPARE(ReadAll(path()), QByteArray("[S]\r\nK=2\r\n[T]\r\nL=3\r\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"settings.ini"});
}

void tst_ini_file::unwritableTarget_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder, which is the working folder
    QTest::addColumn<bool>("relative");
    QTest::newRow("folder that does not exist") << "missing/settings.ini" << false;
    QTest::newRow("relative path, folder missing") << "missing/settings.ini" << true;
    QTest::newRow("target is a folder") << "folder.ini" << false;
    QTest::newRow("relative path, target is a folder") << "./folder.ini" << true;
}

void tst_ini_file::unwritableTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, relative);

    QVERIFY(QDir(m_dir->path()).mkdir("folder.ini"));
    const QString oldCurrent = QDir::currentPath();
    // The relative rows need the temporary folder as the working folder. That is a setting of the
    // whole process, so the guard below puts it back even when a check returns early.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });

    const QString given = relative ? target : path(target);
    TIniFile ini(given);
    // A target that cannot be read gives the default without an exception; only writes report
    // failure.
    QCOMPARE(ini.ReadString("TIME", "Min", kDefault), kDefault);
    // A plain try block is used because the message is compared, which the exception macro used
    // further down does not do.
    try {
        ini.WriteInteger("TIME", "Min", 0);
        QFAIL("no exception");
    } catch (const EIniFileException &error) {
        // The path appears as it was given, so a relative one is not turned into an absolute one.
        QCOMPARE(error.Message(), "Unable to write to " + given);
    }
    QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteBool("TIME", "ShowTime", true));
    // The missing folder must not be created, and no temporary file may remain beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"folder.ini"});
    QVERIFY(QDir(path("folder.ini")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_ini_file::lineEndInAValueIsRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("value");
    // Written as it stands, this value would end its line early and add a COMBO section with a
    // Quit key to the file.
    QTest::newRow("CR LF and a section in a value")
        << "CAPTIONS" << "SplashImg" << "/tmp/pic\r\n[COMBO]\r\nQuit=Hello\r\nx.jpg";
    QTest::newRow("LF alone in a value") << "TIME" << "Min" << "1\n2";
    // The check covers section and key names as well as values, and CR alone counts because the
    // reader takes it as a line end.
    QTest::newRow("CR alone in a key name") << "TIME" << "M\rin" << "1";
    QTest::newRow("LF in a section name") << "TI\nME" << "Min" << "1";
}

void tst_ini_file::lineEndInAValueIsRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, ident);
    QFETCH(QString, value);

    const QByteArray before("[TIME]\r\nMin=7\r\n[CAPTIONS]\r\nSplashImg=a.jpg\r\n");
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();

    TIniFile ini(path());
    QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteString(section, ident, value));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A refused write must happen before the file is touched, so the bytes are compared in full.
    QCOMPARE(file.readAll(), before);
}

void tst_ini_file::readOnlyFile()
{
    if (geteuid() == 0)
        QSKIP("Runs as root, whom permission bits do not stop from writing a file");
    const QByteArray old("[S]\r\nK=1\r\n");
    QVERIFY(WriteAll(path(), old));
    // The folder itself stays writable, so renaming a new file over this one would be permitted by
    // the system. The write still has to respect the file's own mode and fail.
    QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    QVERIFY_THROWS_EXCEPTION(EIniFileException, TIniFile(path()).WriteString("S", "K", "2"));
    QCOMPARE(ReadAll(path()), old);
}

void tst_ini_file::folderWithoutRoomForATemporaryFile()
{
    if (geteuid() == 0)
        QSKIP("Runs as root, whom permission bits do not stop from making a file in a folder");
    QVERIFY(WriteAll(path(), "[S]\r\nK=1\r\n"));
    // Set up before the permissions are taken away, so that every way out of the test gives them
    // back; a folder without write permission could not be emptied and removed.
    const auto allow = qScopeGuard([&] { QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // No file can be made in the folder, so the existing one has to be written in place, which
    // needs only its own write permission.
    TIniFile(path()).WriteString("S", "K", "2");
    QCOMPARE(ReadAll(path()), QByteArray("[S]\r\nK=2\r\n"));
    // A file that does not exist yet has no such way out, so here the same folder makes the write
    // fail.
    QVERIFY_THROWS_EXCEPTION(EIniFileException, TIniFile(path("new.ini")).WriteString("S", "K", "2"));
}

void tst_ini_file::failedWriteLeavesOldFileWhole_data()
{
    QTest::addColumn<int>("valueLength");
    QTest::addColumn<int>("room"); // bytes the size limit leaves beyond the file's present size
    // The new content is about 64 KiB and the limit leaves room for 4096 bytes more than the
    // present file, so the write stops part of the way through.
    QTest::newRow("more than a write buffer") << 64 * 1024 << 4096;
    // Qt's buffer would take all of it and fail only in the commit, unseen.
    QTest::newRow("within a write buffer") << 200 << 8;
}

void tst_ini_file::failedWriteLeavesOldFileWhole()
{
    QFETCH(int, valueLength);
    QFETCH(int, room);
    // A file size limit makes the write fail half-way, even for root; the signal it raises
    // is ignored so that the write reports the failure instead.
    const QByteArray original("; kept\r\n[S]\r\nK=1\r\n");
    QVERIFY(WriteAll(path(), original));
    TIniFile ini(path());
    ini.WriteString("S", "First", "written");
    // The limit is set from the size after a first good write. That file has 33 bytes, so the
    // second row allows 41 while its new content needs 232.
    const QByteArray afterFirst = ReadAll(path());
    QCOMPARE(afterFirst, QByteArray("; kept\r\n[S]\r\nK=1\r\nFirst=written\r\n"));

    rlimit oldLimit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = oldLimit;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // without special rights.
    small.rlim_cur = rlim_t(afterFirst.size() + room);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept in a flag because a check failing inside the try block would return at
    // once and leave the size limit and the ignored signal in force for later tests.
    bool raised = false;
    try {
        ini.WriteString("S", "K", QString(valueLength, u'x'));
    } catch (const EIniFileException &error) {
        raised = error.Message() == "Unable to write to " + path();
    }
    // Limit and signal are restored before the checks below, which return on failure.
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(raised);
    // The file must hold the state after the first write, neither cut short nor mixed with the new
    // value.
    QCOMPARE(ReadAll(path()), afterFirst);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"settings.ini"});
}

// Content that no writer of ours makes: it reads without harm, and a write changes only its own line.
void tst_ini_file::hostileContent_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected"); // of [S] K

    QByteArray noise;
    // A fixed start value gives the same bytes on every run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such
    // a generator repeat quickly. The first byte is 1103527590 >> 24 = 65.
    quint32 state = 1;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1103515245u + 12345u;
        noise.append(char(state >> 24));
    }
    QTest::newRow("random bytes") << noise << kDefault;
    // The line end in front of [S] closes whatever line the noise left open; without it the
    // section would not start a line.
    QTest::newRow("random bytes around a key") << (noise + "\n[S]\nK=v\n" + noise) << "v";
    QTest::newRow("NUL bytes") << QByteArray(100000, '\0') << kDefault;
    QTest::newRow("brackets") << QByteArray(100000, '[') << kDefault;
    QTest::newRow("closing brackets") << ("[" + QByteArray(100000, ']')) << kDefault;
    // This is one line with an empty key name and a long value of equals signs, so K stays absent.
    QTest::newRow("equals signs") << ("[S]\n" + QByteArray(100000, '=')) << kDefault;
    // The long name starts with K but must be compared whole, and the last line has to be found
    // without a line end.
    QTest::newRow("long key") << ("[S]\n" + QByteArray(100000, 'K') + "=1\nK=2") << "2";
    QTest::newRow("line ends only") << QByteArray(100000, '\r') << kDefault;
    // The first S is empty and the search ends with it, so the repeats change nothing.
    QTest::newRow("many sections") << QByteArray("[S]\n").repeated(50000) << kDefault;
    QTest::newRow("many keys") << ("[S]\n" + QByteArray("A=1\r").repeated(50000) + "K=ok") << "ok";
}

void tst_ini_file::hostileContent()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);

    QVERIFY(WriteAll(path(), file));
    TIniFile ini(path());
    QCOMPARE(ini.ReadString("S", "K", kDefault), expected);
    // A missing key must still give its default after the whole content has been searched.
    QCOMPARE(ini.ReadInteger("S", "Missing", 7), 7);
    QCOMPARE(ini.ReadBool("S", "Missing", true), true);

    // A new section at the end leaves every earlier byte as it was.
    ini.WriteString("NEW", "Key", "value");
    const QByteArray after = ReadAll(path());
    // Only the start is compared, since a line end may have to be added before the new section
    // when the content lacks one.
    QVERIFY(after.startsWith(file));
    QCOMPARE(ini.ReadString("NEW", "Key", kDefault), QStringLiteral("value"));
}

void tst_ini_file::hugeLine()
{
    // A value of 64 MiB without a final line end is cut, and a write elsewhere keeps it whole.
    const QByteArray big = "[S]\r\nK=" + QByteArray(64 * 1024 * 1024, 'v');
    QVERIFY(WriteAll(path(), big));
    TIniFile ini(path());
    QCOMPARE(ini.ReadString("S", "K", kDefault), QString(2047, u'v'));
    // The long run of letters is no number, so the default comes back.
    QCOMPARE(ini.ReadInteger("S", "K", 3), 3);
    ini.WriteString("S", "L", "1");
    // The full value is still on disk although a read returns 2047 characters of it, so a write
    // must work on the raw bytes and not on values as read.
    QCOMPARE(ReadAll(path()), big + "\r\nL=1\r\n");
}

void tst_ini_file::unreadableEntries_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder") << "folder.ini";
    // This device delivers NUL bytes without end, so a reader that waited for the end of the file
    // would never return.
    QTest::newRow("device that never ends") << "/dev/zero";
}

void tst_ini_file::unreadableEntries()
{
    QFETCH(QString, target);
    QVERIFY(QDir(m_dir->path()).mkdir("folder.ini"));
    // An absolute target is used as it is; the other one is looked up in the temporary folder.
    const TIniFile ini(target.startsWith('/') ? target : path(target));
    // Neither entry is a usable file, and both behave like a missing one: the default and no
    // exception.
    QCOMPARE(ini.ReadString("S", "K", kDefault), kDefault);
    QVERIFY(!ini.ValueExists("S", "K"));
}

QTEST_GUILESS_MAIN(tst_ini_file)
#include "tst_ini_file.moc"
