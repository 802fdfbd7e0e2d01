// SPDX-License-Identifier: MIT
#include "platform/application.h"
#include "platform/exception.h"
#include "platform/sysutils.h"
#include "tests/common/message_boxes.h"

#include <QObject>
#include <QTest>

#include <stdexcept>

// Each test row starts with an empty box list, a fixed program path and a handler that records
// message boxes instead of showing them. The tests then drive the title, the error text, the guard
// and the plain message, and read the outcome back from that list. Guarded code that throws must
// leave exactly one box behind and let the test carry on. The expected captions follow from the
// path that `init` sets, so changing that path changes them too.
class tst_Application : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void title_data();
    void title();
    void errorText_data();
    void errorText();

    void guardReportsAndContinues_data();
    void guardReportsAndContinues();
    void guardPassesNothingOnSuccess();
    void guardedSlotTakesTheSignalArgumentsItNeeds();
    void showMessageIsPlainAndKeepsTheText();

private:
    // The recording handler holds a reference to this list, so it is a member that lives on until
    // `cleanup` takes the handler away.
    QList<MessageBoxRequest> m_boxes;
};

void tst_Application::init()
{
    // Qt Test runs `init` before every data row, so box counts start from zero in each.
    m_boxes.clear();
    SetProgramFilePathForTesting(QStringLiteral("/opt/quorvane/quorvane"));
    RecordMessageBoxes(m_boxes);
}

void tst_Application::cleanup()
{
    // Handler and path are process-wide state; resetting both keeps one test from leaning on
    // another's setup.
    SetMessageBoxHandlerForTesting({});
    SetProgramFilePathForTesting({});
}

void tst_Application::title_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("lower case") << "/usr/bin/quorvane" << "quorvane";
    // The first character keeps its case and the rest are lowered: "QUORVANE.bin" is cut to
    // "QUORVANE", then becomes "Quorvane".
    QTest::newRow("upper case with extension") << "/x/QUORVANE.bin" << "Quorvane";
    QTest::newRow("cut at the first dot") << "/x/quorVANE.tar.gz" << "quorvane";
    // Only dots after the last slash count; cutting the whole path at its first dot would leave
    // "/a".
    QTest::newRow("dot in the folder only") << "/a.b/clock" << "clock";
    QTest::newRow("mixed case") << "/x/qUoRvAnE" << "quorvane";
    QTest::newRow("one character") << "/x/q" << "q";
    // Lowering must reach beyond ASCII: the leading É stays while the final one becomes é.
    QTest::newRow("not ASCII") << "/x/ÉTÉ" << "Été";
    // The cut falls before the first character, so the title is empty and nothing may be read from
    // it.
    QTest::newRow("name starts with a dot") << "/x/.quorvane" << "";
}

void tst_Application::title()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    SetProgramFilePathForTesting(path);
    QCOMPARE(Application->Title(), title);
}

void tst_Application::errorText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // Characters after "." (0x2E) get one appended.
    QTest::newRow("letter") << "abc" << "abc.";
    QTest::newRow("digit") << "Error 5" << "Error 5.";
    QTest::newRow("slash, just after the dot") << "a/" << "a/.";
    QTest::newRow("not ASCII") << "voilà" << "voilà.";
    // The text ends in a surrogate pair, whose last UTF-16 unit also lies above 0x2E, so the dot
    // goes after the whole pair.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("clock \xF0\x9F\x95\x90")
                                             << QString::fromUtf8("clock \xF0\x9F\x95\x90.");
    // The dot itself and everything before it in character order stay as they are.
    QTest::newRow("dot") << "abc." << "abc.";
    // "!" is 0x21, below 0x2E, so sentence punctuation of this kind is not doubled by a dot.
    QTest::newRow("exclamation mark") << "abc!" << "abc!";
    QTest::newRow("comma") << "a," << "a,";
    QTest::newRow("hyphen, just before the dot") << "a-" << "a-";
    QTest::newRow("trailing blank") << "abc " << "abc ";
    QTest::newRow("empty") << "" << "";
}

void tst_Application::errorText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(TApplication::ErrorText(message), shown);
}

void tst_Application::guardReportsAndContinues_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("our exception") << 0 << "There are conflicting shortcuts! Please adjust the shortcuts before continue.";
    QTest::newRow("library exception") << 1 << "bad thing.";
    // ")" is 0x29, below 0x2E, so this text must come through without a dot.
    QTest::newRow("list error, closing bracket sorts before the dot") << 2 << "List index out of bounds (3)";
    QTest::newRow("not an exception class") << 3 << "Unknown exception.";
}

void tst_Application::guardReportsAndContinues()
{
    QFETCH(int, kind);
    QFETCH(QString, text);

    // Stays false only if the throw leaves the lambda at once; the guard must not resume the
    // handler's remaining statements.
    bool after = false;
    const bool finished = Guard([&] {
        switch (kind) {
        case 0:
            throw Exception("There are conflicting shortcuts! Please adjust the shortcuts before continue");
        case 1:
            throw std::runtime_error("bad thing");
        case 2:
            throw EListError("List index out of bounds (3)");
        default:
            // An int carries no message, so the guard has to fall back on a fixed text.
            throw 42;
        }
        after = true;
    });
    QVERIFY(!finished);
    QVERIFY(!after);
    // Exactly one box: a failure must be neither swallowed nor reported twice.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(int(m_boxes[0].Kind), int(MessageBoxKind::Error));
    QCOMPARE(m_boxes[0].Caption, QStringLiteral("quorvane"));
    QCOMPARE(m_boxes[0].Text, text);

    // The program goes on: the next guarded handler runs and reports on its own.
    QVERIFY(!Guard([] { throw Exception("second"); }));
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes[1].Text, QStringLiteral("second."));
}

void tst_Application::guardPassesNothingOnSuccess()
{
    int runs = 0;
    // True means that the handler ran to its end, the counterpart of the false that a throw gives.
    QVERIFY(Guard([&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(m_boxes.isEmpty());
}

void tst_Application::guardedSlotTakesTheSignalArgumentsItNeeds()
{
    QObject sender;
    int bare = 0;
    // The signal carries the new name; this slot takes no argument while the next one takes it,
    // and both forms must connect.
    QObject::connect(&sender, &QObject::objectNameChanged, GuardedSlot([&] { ++bare; }));
    QObject::connect(&sender, &QObject::objectNameChanged,
                     GuardedSlot([](const QString &name) { throw Exception(name); }));

    // Both slots run directly inside this call, so the results can be checked right after it, and
    // the exception must not escape through Qt's signal code.
    sender.setObjectName(QStringLiteral("from the signal"));
    QCOMPARE(bare, 1);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes[0].Text, QStringLiteral("from the signal."));

    // Still connected and still guarded.
    sender.setObjectName(QStringLiteral("again"));
    // A different name is needed for the second round, since Qt emits the signal only when the
    // name changes.
    QCOMPARE(bare, 2);
    QCOMPARE(m_boxes.size(), 2);
}

void tst_Application::showMessageIsPlainAndKeepsTheText()
{
    ShowMessage(QStringLiteral("The configuration was saved"));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(int(m_boxes[0].Kind), int(MessageBoxKind::Plain));
    QCOMPARE(m_boxes[0].Caption, QStringLiteral("quorvane"));
    // No dot is added although the text ends in a letter: the error rule does not apply to plain
    // messages.
    QCOMPARE(m_boxes[0].Text, QStringLiteral("The configuration was saved"));
}

// No GUI application is needed because the handler answers every box.
QTEST_GUILESS_MAIN(tst_Application)
#include "tst_application.moc"
