// SPDX-License-Identifier: MIT
#include "platform/exception.h"
#include "platform/sysutils.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Checks the number, text, path, file, clock and random helpers by comparing their results with
// fixed expectations. Qt Test runs each private slot as a test, and a slot whose name ends in
// _data fills the table whose rows the slot of the same base name then reads with QFETCH. The
// program path, the clock and the random generator are process-wide, so tests replace them through
// the ForTesting setters and cleanup puts the real ones back. No test depends on another having
// run first.
class tst_sysutils : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void wholeNumbers_data();
    void wholeNumbers();
    void strictNumberMessage();

    void trim_data();
    void trim();
    void leftChars_data();
    void leftChars();

    void defaultPaths_data();
    void defaultPaths();
    void realProgramPath();

    void fileExists();
    void findFiles_data();
    void findFiles();

    void localTimeSource();
    void randomIsSeededAndInRange();
    void randomSource();
};

// Qt Test calls this after each test, once per row for tests with a table, and also after a failed
// check. An empty path or an empty function removes the override, so a fixed clock or random
// source cannot leak into the next test.
void tst_sysutils::cleanup()
{
    SetProgramFilePathForTesting(QString());
    SetLocalTimeSourceForTesting({});
    SetRandomSourceForTesting({});
}

// An empty `expected` means the text is no number: the lenient reader gives its default
// and the strict one raises.
void tst_sysutils::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("expected");
    const std::optional<int> bad;

    // decimal
    QTest::newRow("plain") << "70000" << std::optional(70000);
    QTest::newRow("minus one") << "-1" << std::optional(-1);
    QTest::newRow("plus sign") << "+5" << std::optional(5);
    QTest::newRow("leading zeros") << "007" << std::optional(7);
    QTest::newRow("leading blanks") << "   42" << std::optional(42);
    QTest::newRow("int max") << "2147483647" << std::optional(2147483647);
    // Written as a subtraction because 2147483648 does not fit an int: negating that literal would
    // give a wider type, and the row would no longer match the optional int column.
    QTest::newRow("int min") << "-2147483648" << std::optional(-2147483647 - 1);
    QTest::newRow("just above int max") << "2147483648" << bad;
    QTest::newRow("just below int min") << "-2147483649" << bad;
    // The same 32 bits are accepted in hexadecimal below. Decimal text has to lie within the
    // signed range, while hexadecimal text may use all 32 bits and is then taken as a signed
    // value.
    QTest::newRow("unsigned max overflows") << "4294967295" << bad;
    QTest::newRow("many digits") << "99999999999999999999999999" << bad;

    // hexadecimal
    QTest::newRow("$1F") << "$1F" << std::optional(31);
    QTest::newRow("0x1F") << "0x1F" << std::optional(31);
    QTest::newRow("0X1f") << "0X1f" << std::optional(31);
    QTest::newRow("x1F") << "x1F" << std::optional(31);
    QTest::newRow("X1F") << "X1F" << std::optional(31);
    QTest::newRow("0xFF") << "0xFF" << std::optional(255);
    QTest::newRow("$FFFFFFFF is -1") << "$FFFFFFFF" << std::optional(-1);
    QTest::newRow("$80000000 is int min") << "$80000000" << std::optional(-2147483647 - 1);
    // Nine digits are fine here and too many in the next row, so the limit is on the value and not
    // on the number of digits.
    QTest::newRow("leading zero digits") << "$000000001" << std::optional(1);
    QTest::newRow("above FFFFFFFF") << "$100000000" << bad;
    // The sign belongs before the prefix and is applied after the digits are read: 0x10 is 16,
    // which gives -16.
    QTest::newRow("sign before $") << "-$10" << std::optional(-16);
    QTest::newRow("sign before 0x") << "-0x10" << std::optional(-16);
    QTest::newRow("blanks before sign and hex") << "  +$a" << std::optional(10);
    QTest::newRow("sign after $") << "$-10" << bad;
    QTest::newRow("prefix alone") << "$" << bad;
    QTest::newRow("0x alone") << "0x" << bad;
    QTest::newRow("hex digit without prefix") << "1F" << bad;
    QTest::newRow("g after prefix") << "0x1G" << bad;

    // not numbers
    QTest::newRow("empty") << "" << bad;
    QTest::newRow("blanks only") << "   " << bad;
    QTest::newRow("sign alone") << "-" << bad;
    QTest::newRow("two signs") << "--5" << bad;
    QTest::newRow("letters after digits") << "12abc" << bad;
    QTest::newRow("blank between digits") << "1 2" << bad;
    QTest::newRow("trailing blank") << "12 " << bad;
    QTest::newRow("blank after sign") << "- 5" << bad;
    QTest::newRow("word") << "true" << bad;
    QTest::newRow("decimal point") << "1.5" << bad;
    // U+FF11 is a digit to Unicode, so a reader built on a general digit test would take it. Only
    // ASCII digits count.
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\xEF\xBC\x91") << bad;
}

void tst_sysutils::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(std::optional<int>, expected);

    // The default 8421376 is expected by no row, so a fallback cannot be mistaken for a value that
    // was read.
    QCOMPARE(StrToIntDef(text, 8421376), expected.value_or(8421376));
    if (expected) {
        QCOMPARE(StrToInt(text), *expected);
    } else {
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToInt(text));
    }
}

void tst_sysutils::strictNumberMessage()
{
    // A plain try block is used because the message has to be examined, not just the exception
    // type. QFAIL leaves the test if the call returns normally.
    try {
        StrToInt(QStringLiteral("12abc"));
        QFAIL("no exception");
    } catch (const EConvertError &error) {
        QCOMPARE(error.Message(), QStringLiteral("'12abc' is not a valid integer value"));
    }
}

void tst_sysutils::trim_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks") << "  a b  " << "a b";
    // The length 8 is passed because the text holds a NUL, at which a plain C string would end.
    // The literal is split after \x1F because the following a would otherwise be read as another
    // hexadecimal digit of the escape.
    QTest::newRow("control codes and NUL") << QString::fromLatin1("\t\r\n\0\x1F" "a\x01 ", 8) << "a";
    QTest::newRow("code 33 stays") << "!a!" << "!a!";
    QTest::newRow("no-break space stays") << QString::fromUtf8("\xC2\xA0" "a") << QString::fromUtf8("\xC2\xA0" "a");
    QTest::newRow("only blanks") << " \t " << "";
    QTest::newRow("empty") << "" << "";
}

void tst_sysutils::trim()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Trim(text), expected);
}

void tst_sysutils::leftChars_data()
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E, two UTF-16 units
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shorter than count") << "abc" << 5 << "abc";
    QTest::newRow("cut") << "abcdef" << 3 << "abc";
    QTest::newRow("zero") << "abc" << 0 << "";
    QTest::newRow("negative") << "abc" << -1 << "";
    // Two clefs are four UTF-16 units, yet a count of 2 keeps both of them whole: the count is in
    // characters, not units.
    QTest::newRow("pair counts once") << (clef + clef + "x") << 2 << (clef + clef);
    QTest::newRow("never half a pair") << ("a" + clef + "b") << 2 << ("a" + clef);
    QTest::newRow("lone surrogate counts once") << (QString(QChar(0xD834)) + "ab") << 2 << (QString(QChar(0xD834)) + "a");
}

void tst_sysutils::leftChars()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(LeftChars(text, count), expected);
}

void tst_sysutils::defaultPaths_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("settings");
    QTest::newRow("no extension") << "/opt/q/quorvane" << "/opt/q/" << "/opt/q/quorvane.ini";
    // A dot counts as the start of an extension only in the last path component. Searching the
    // whole path for the last dot would give /opt/q.ini here.
    QTest::newRow("dot in a folder name") << "/opt/q.d/quorvane" << "/opt/q.d/" << "/opt/q.d/quorvane.ini";
    QTest::newRow("extension replaced") << "/opt/q/quorvane.exe" << "/opt/q/" << "/opt/q/quorvane.ini";
    QTest::newRow("last dot only") << "/opt/q/quorvane.tar.gz" << "/opt/q/" << "/opt/q/quorvane.tar.ini";
    QTest::newRow("root folder") << "/quorvane" << "/" << "/quorvane.ini";
}

void tst_sysutils::defaultPaths()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, settings);
    SetProgramFilePathForTesting(program);
    QCOMPARE(ProgramFilePath(), program);
    QCOMPARE(ProgramFolder(), folder);
    QCOMPARE(DefaultSettingsPath(), settings);
    QCOMPARE(DefaultBackgroundPicture(), folder + "wallpaper/image49.jpg");
}

void tst_sysutils::realProgramPath()
{
    // The override is set and then removed, which proves that an empty path brings back the real
    // one instead of leaving the earlier value or an empty text.
    SetProgramFilePathForTesting(QStringLiteral("/elsewhere/quorvane"));
    SetProgramFilePathForTesting(QString());
    const QString path = ProgramFilePath();
    QVERIFY(path.endsWith(QStringLiteral("/tst_sysutils")));
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(ProgramFolder(), QFileInfo(path).absolutePath() + "/");
}

void tst_sysutils::fileExists()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("settings.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir("folder.ini"));

    QVERIFY(FileExists(dir.filePath("settings.ini")));
    QVERIFY(!FileExists(dir.filePath("folder.ini")));
    QVERIFY(!FileExists(dir.filePath("missing.ini")));
    QVERIFY(!FileExists(QString()));
}

void tst_sysutils::findFiles_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    // The pattern *.* also finds noext and sub, which have no dot, so it means the same as a
    // single star.
    QTest::newRow("every name") << "*.*" << QStringList{".hidden.jpg", "a.jpg", "b.PNG", "noext", "sub"};
    QTest::newRow("star") << "*" << QStringList{".hidden.jpg", "a.jpg", "b.PNG", "noext", "sub"};
    QTest::newRow("extension") << "*.jpg" << QStringList{".hidden.jpg", "a.jpg"};
    QTest::newRow("extension in other case") << "*.png" << QStringList{"b.PNG"};
    QTest::newRow("nothing") << "*.gif" << QStringList{};
}

void tst_sysutils::findFiles()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"a.jpg", "b.PNG", ".hidden.jpg", "noext"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // A file one level down that matches *.jpg but appears in no expected list: the search must
    // not descend into folders.
    QFile nested(dir.filePath("sub/deep.jpg"));
    QVERIFY(nested.open(QIODevice::WriteOnly));

    const QList<TSearchRec> found = FindFiles(dir.path(), pattern);
    QStringList names;
    for (const TSearchRec &rec : found) {
        names.append(rec.Name);
        QCOMPARE(rec.IsDirectory, rec.Name == "sub");
        QCOMPARE(rec.IsHidden, rec.Name.startsWith('.'));
    }
    // The order in which files are found is not part of what is checked. Sorting is case-sensitive
    // and puts the dot before the letters, which is how the expected lists are written.
    names.sort();
    QCOMPARE(names, expected);
}

void tst_sysutils::localTimeSource()
{
    SetLocalTimeSourceForTesting([] { return TLocalTime{23, 59, 59, 999}; });
    const TLocalTime fixed = GetLocalTime();
    QCOMPARE(fixed.Hour, 23);
    QCOMPARE(fixed.Minute, 59);
    QCOMPARE(fixed.Second, 59);
    QCOMPARE(fixed.Millisecond, 999);

    // An empty function returns to the real clock. Its value is unknown, so only the ranges can be
    // checked.
    SetLocalTimeSourceForTesting({});
    const TLocalTime real = GetLocalTime();
    QVERIFY(real.Hour >= 0 && real.Hour < 24);
    QVERIFY(real.Minute >= 0 && real.Minute < 60);
    QVERIFY(real.Second >= 0 && real.Second < 60);
    QVERIFY(real.Millisecond >= 0 && real.Millisecond < 1000);
}

void tst_sysutils::randomIsSeededAndInRange()
{
    RandSeed(12345);
    QList<int> first;
    for (int i = 0; i < 50; ++i)
        first.append(Random(7));
    RandSeed(12345);
    QList<int> again;
    for (int i = 0; i < 50; ++i)
        again.append(Random(7));
    QCOMPARE(again, first);

    // Every value of a small range comes up, and none outside it.
    RandSeed(HighResolutionSeed());
    QSet<int> seen;
    // With even draws, the chance that 1000 of them miss a given value is 0.8 to the power 1000,
    // about 10 to the power -97, so an arbitrary seed does not make the test flaky.
    for (int i = 0; i < 1000; ++i) {
        const int draw = Random(5);
        QVERIFY(draw >= 0 && draw < 5);
        seen.insert(draw);
    }
    QCOMPARE(seen.size(), 5);
    // The upper bound is exclusive, which leaves 0 as the only possible result.
    QCOMPARE(Random(1), 0);
}

void tst_sysutils::randomSource()
{
    int asked = 0;
    // The source receives the bound and its answer is handed on: for 13 it returns 12, the largest
    // value allowed.
    SetRandomSourceForTesting([&asked](int count) {
        asked = count;
        return count - 1;
    });
    QCOMPARE(Random(13), 12);
    QCOMPARE(asked, 13);
}

QTEST_GUILESS_MAIN(tst_sysutils)
#include "tst_sysutils.moc"
