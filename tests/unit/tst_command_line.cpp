// SPDX-License-Identifier: MIT
#include "setup/command_line.h"

#include <QTest>

// Checks how ParseCommandLine turns the program's parameters into start minutes, start seconds and
// an optional settings file, and how AbsoluteSettingsPath resolves such a file against a working
// directory. The parameters are joined with blanks into one text, whose first colon separates
// minutes from seconds, while the file is taken whole from the second parameter. Without a colon
// neither the numbers nor the file are recorded. The tables therefore mix parameters whose joined
// text and separate values lead to different results.
class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void joinedText();
    void absolutePath_data();
    void absolutePath();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QString>("file");

    // No start mark: nothing is recorded, and a second parameter is ignored.
    QTest::newRow("no parameters") << QStringList{} << 0 << 0 << false << QString();
    QTest::newRow("no colon, two parameters") << QStringList{"5", "/tmp/x.ini"} << 0 << 0 << false << QString();
    QTest::newRow("blank parameters only") << QStringList{" ", "\t"} << 0 << 0 << false << QString();

    // The desktop shortcut's form; the platform has already dropped the quotes.
    QTest::newRow("1:1 and a path with blanks")
        << QStringList{"1:1", "/home/a b/My Clock/quorvane.ini"} << 1 << 1 << true
        << QStringLiteral("/home/a b/My Clock/quorvane.ini");
    // Both numbers are 0 and the file is still recorded: the colon is what counts as the start
    // mark, not a time above zero.
    QTest::newRow("0:0 and a path") << QStringList{"0:0", "/tmp/x.ini"} << 0 << 0 << true << QStringLiteral("/tmp/x.ini");
    QTest::newRow("0:30 alone") << QStringList{"0:30"} << 0 << 30 << false << QString();
    QTest::newRow("5:30 alone") << QStringList{"5:30"} << 5 << 30 << false << QString();
    QTest::newRow("seconds end at the first blank") << QStringList{"0:7", "more"} << 0 << 7 << true << QStringLiteral("more");
    // The presence of a second parameter sets HasSettingsFile, not its content, so the flag can be
    // true with an empty SettingsFile.
    QTest::newRow("empty second parameter is still taken") << QStringList{"1:1", ""} << 1 << 1 << true << QString();

    // Lenient numbers: no number reads as 0.
    QTest::newRow("5:30x and a path") << QStringList{"5:30x", "/tmp/x.ini"} << 5 << 0 << true << QStringLiteral("/tmp/x.ini");
    QTest::newRow("empty minutes and seconds") << QStringList{":"} << 0 << 0 << false << QString();
    QTest::newRow("hex minutes $1A") << QStringList{"$1A:0"} << 26 << 0 << false << QString();
    QTest::newRow("hex seconds 0x10") << QStringList{"0:0x10"} << 0 << 16 << false << QString();
    QTest::newRow("decimal overflow reads 0") << QStringList{"2147483648:1"} << 0 << 1 << false << QString();

    // Low bits: negative numbers wrap, large ones lose their high bits.
    QTest::newRow("70000:0 keeps 4464") << QStringList{"70000:0", "/tmp/x.ini"} << 4464 << 0 << true << QStringLiteral("/tmp/x.ini");
    QTest::newRow("65536:0 becomes 0") << QStringList{"65536:0", "/tmp/x.ini"} << 0 << 0 << true << QStringLiteral("/tmp/x.ini");
    QTest::newRow("0:300 keeps 44") << QStringList{"0:300"} << 0 << 44 << false << QString();
    QTest::newRow("0:256 becomes 0") << QStringList{"0:256"} << 0 << 0 << false << QString();
    QTest::newRow("-1:0 wraps to 65535") << QStringList{"-1:0"} << 65535 << 0 << false << QString();
    QTest::newRow("0:-1 wraps to 255") << QStringList{"0:-1"} << 0 << 255 << false << QString();

    // The joined text's first colon counts, even when it belongs to a path.
    QTest::newRow("5 and C:\\x.ini") << QStringList{"5", "C:\\x.ini"} << 0 << 0 << true << QStringLiteral("C:\\x.ini");
    QTest::newRow("C:\\x.ini alone") << QStringList{"C:\\x.ini"} << 0 << 0 << false << QString();
    // The joined text "1 2:3" gives the minutes text "1 2", read as 0, and 3 seconds. The second
    // parameter also serves as the file, colon included.
    QTest::newRow("minutes spanning parameters") << QStringList{"1", "2:3"} << 0 << 3 << true << QStringLiteral("2:3");
    QTest::newRow("colon inside the path only") << QStringList{"7", "/a:9 b.ini"} << 0 << 9 << true << QStringLiteral("/a:9 b.ini");
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, params);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(bool, hasFile);
    QFETCH(QString, file);

    const CommandLine line = ParseCommandLine(params);
    QCOMPARE(int(line.StartMinutes), minutes);
    QCOMPARE(int(line.StartSeconds), seconds);
    QCOMPARE(line.HasSettingsFile, hasFile);
    // Compared even when no file is flagged, so SettingsFile has to stay empty in those rows.
    QCOMPARE(line.SettingsFile, file);
}

void tst_CommandLine::joinedText()
{
    QCOMPARE(ParseCommandLine({}).ParamLine, QString());
    QCOMPARE(ParseCommandLine({"1:1", "/a b/c.ini"}).ParamLine, QStringLiteral("1:1 /a b/c.ini"));
    // Joining gives a tab, a blank, x and two more blanks; the outer blanks are trimmed off.
    QCOMPARE(ParseCommandLine({"\t", "x", " "}).ParamLine, QStringLiteral("x"));
}

void tst_CommandLine::absolutePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute stays") << "/etc/q.ini" << "/home/u" << "/etc/q.ini";
    QTest::newRow("relative joins the working directory") << "q.ini" << "/home/u" << "/home/u/q.ini";
    QTest::newRow("dot segments go") << "../x/./q.ini" << "/home/u" << "/home/x/q.ini";
    QTest::newRow("blanks kept") << "my clock/q.ini" << "/tmp" << "/tmp/my clock/q.ini";
    // An empty path must not turn into the working directory itself, as plain joining would make
    // it.
    QTest::newRow("empty stays empty") << "" << "/tmp" << "";
}

void tst_CommandLine::absolutePath()
{
    QFETCH(QString, path);
    QFETCH(QString, workingDirectory);
    QFETCH(QString, expected);
    QCOMPARE(AbsoluteSettingsPath(path, workingDirectory), expected);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_command_line.moc"
