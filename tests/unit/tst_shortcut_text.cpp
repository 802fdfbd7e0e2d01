// SPDX-License-Identifier: MIT
#include "platform/shortcut_text.h"

#include <QKeyEvent>
#include <QtTest>

// Table-driven tests for the conversions between a shortcut's text, its number and a Qt key event.
// Each test is paired with a _data slot that Qt Test calls first; the test then runs once per row
// and fetches the columns by name, so addColumn and QFETCH must agree in name and type. The number
// holds the key in its low byte, plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt, and 0
// stands for no shortcut. The three tables share this format, so a change to it touches rows in
// all of them.
class tst_ShortcutText : public QObject {
    Q_OBJECT

private slots:
    void parseString_data();
    void parseString();
    void toText_data();
    void toText();
    void fromKeyEvent_data();
    void fromKeyEvent();
};

void tst_ShortcutText::parseString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // The text ShortCutToText gives back; empty where it is the text itself.
    QTest::addColumn<QString>("canonical");

    // Letters and digits
    QTest::newRow("Alt+R") << "Alt+R" << 0x8052 << "";
    // Alt contributes 0x8000 and the letter its upper-case ASCII code: 0x8000 + 0x51 = 0x8051.
    QTest::newRow("Alt+Q") << "Alt+Q" << 0x8051 << "";
    QTest::newRow("letter alone") << "Q" << 0x51 << "";
    QTest::newRow("lower-case letter") << "q" << 0x51 << "Q";
    QTest::newRow("digit") << "Ctrl+7" << 0x4037 << "";
    QTest::newRow("zero") << "0" << 0x30 << "";

    // Modifiers in any case, order and combination
    QTest::newRow("alt+q") << "alt+q" << 0x8051 << "Alt+Q";
    QTest::newRow("ALT+Q") << "ALT+Q" << 0x8051 << "Alt+Q";
    QTest::newRow("sHiFt+a") << "sHiFt+a" << 0x2041 << "Shift+A";
    // The text comes back in one fixed order, Shift, Ctrl, Alt, whatever order was read: 0x2000 +
    // 0x4000 + 0x41 = 0x6041 gives Shift+Ctrl+A.
    QTest::newRow("Ctrl+Shift+A") << "Ctrl+Shift+A" << 0x6041 << "Shift+Ctrl+A";
    QTest::newRow("Shift+Ctrl+Alt+Z") << "Shift+Ctrl+Alt+Z" << 0xE05A << "";
    QTest::newRow("Alt+Ctrl+Shift+Z") << "Alt+Ctrl+Shift+Z" << 0xE05A << "Shift+Ctrl+Alt+Z";
    // A repeated modifier counts once: 0x8000 + 0x4D, not 0x8000 added twice.
    QTest::newRow("modifier twice") << "Alt+Alt+M" << 0x804D << "Alt+M";

    // Named keys
    QTest::newRow("F1") << "F1" << 0x70 << "";
    QTest::newRow("F5") << "F5" << 0x74 << "";
    QTest::newRow("F12") << "F12" << 0x7B << "";
    QTest::newRow("lower-case f10") << "alt+f10" << 0x8079 << "Alt+F10";
    QTest::newRow("F13") << "F13" << 0x7C << "";
    // Function keys are numbered in sequence from F1 = 0x70, so F24 is 0x70 + 23 = 0x87, with
    // 0x4000 for Ctrl.
    QTest::newRow("F24") << "Ctrl+F24" << 0x4087 << "";
    QTest::newRow("lower-case f16") << "f16" << 0x7F << "F16";
    QTest::newRow("BkSp") << "BkSp" << 0x08 << "";
    QTest::newRow("Tab") << "Shift+Tab" << 0x2009 << "";
    QTest::newRow("Enter") << "Ctrl+Enter" << 0x400D << "";
    QTest::newRow("Esc") << "Esc" << 0x1B << "";
    QTest::newRow("Space") << "Alt+Space" << 0x8020 << "";
    QTest::newRow("PgUp") << "PgUp" << 0x21 << "";
    QTest::newRow("PgDn") << "PgDn" << 0x22 << "";
    QTest::newRow("End") << "End" << 0x23 << "";
    QTest::newRow("Home") << "Home" << 0x24 << "";
    QTest::newRow("Left") << "Left" << 0x25 << "";
    QTest::newRow("Up") << "Up" << 0x26 << "";
    QTest::newRow("Right") << "Right" << 0x27 << "";
    QTest::newRow("Down") << "Down" << 0x28 << "";
    QTest::newRow("Ins") << "Ins" << 0x2D << "";
    QTest::newRow("del, lower case") << "ctrl+del" << 0x402E << "Ctrl+Del";

    // No key
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("Alt+ alone") << "Alt+" << 0 << "";
    QTest::newRow("Ctrl+ alone") << "Ctrl+" << 0 << "";
    QTest::newRow("modifier word without +") << "Alt" << 0 << "";
    QTest::newRow("Hello") << "Hello" << 0 << "";
    QTest::newRow("Alt+Hello") << "Alt+Hello" << 0 << "";
    QTest::newRow("F25") << "F25" << 0 << "";
    QTest::newRow("F0") << "F0" << 0 << "";
    // Blanks are not trimmed, neither at the ends nor after the plus; one stray blank makes the
    // whole text no shortcut.
    QTest::newRow("leading blank") << " Alt+Q" << 0 << "";
    QTest::newRow("trailing blank") << "Alt+Q " << 0 << "";
    QTest::newRow("blank after +") << "Alt+ Q" << 0 << "";
    QTest::newRow("two keys") << "Alt+QQ" << 0 << "";
    QTest::newRow("minus for plus") << "Alt-Q" << 0 << "";
    QTest::newRow("punctuation") << "Alt+," << 0 << "";
    QTest::newRow("non-Latin letter") << "Alt+\u00C9" << 0 << "";
}

// Checks the parse, and for texts that name a key also the way back. Rows with code 0 stop after
// the parse, since no text could be restored from 0.
void tst_ShortcutText::parseString()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, canonical);

    QCOMPARE(int(TextToShortCut(text)), code);
    if (code != 0) {
        const QString expected = canonical.isEmpty() ? text : canonical;
        QCOMPARE(ShortCutToText(TShortCut(code)), expected);
        // The canonical text must parse to the same number again: "q" gives 0x51, 0x51 gives "Q",
        // and "Q" gives 0x51.
        QCOMPARE(int(TextToShortCut(expected)), code);
    }
}

void tst_ShortcutText::toText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("no key") << 0 << "";
    // Modifier bits without a key in the low byte give no text at all, not a dangling "Alt+".
    QTest::newRow("modifiers without a key") << 0x8000 << "";
    QTest::newRow("key without a name") << 0x8013 << ""; // Pause
    QTest::newRow("after F24") << 0x88 << "";
    QTest::newRow("number pad digit") << 0x60 << "";
    // 0x61 is ASCII "a", but letters are held as upper-case codes, so it must not come out as "A".
    QTest::newRow("lower-case code is no key") << 0x61 << "";
}

void tst_ShortcutText::toText()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ShortCutToText(TShortCut(code)), text);
}

void tst_ShortcutText::fromKeyEvent_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");

    // Qt's enums are cast to int because the columns are declared as int; a row value of another
    // type does not fit its column.
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << 0x8051;
    QTest::newRow("Alt+R") << int(Qt::Key_R) << int(Qt::AltModifier) << 0x8052;
    QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0x6041;
    QTest::newRow("all three") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
                               << 0xE05A;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << 0x74;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 0x7B;
    QTest::newRow("digit") << int(Qt::Key_7) << int(Qt::AltModifier) << 0x8037;
    // The keypad flag picks another key, 0x60 + 7 = 0x67 instead of 0x37. As toText shows for
    // 0x60, number pad digits have no text.
    QTest::newRow("number pad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 0x67;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 0x1B;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 0x0D;
    QTest::newRow("number pad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0x0D;
    // Qt reports Shift+Tab as a key of its own, which has to map back to Tab, 0x09, plus 0x2000.
    QTest::newRow("Backtab is Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0x2009;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << 0x8020;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << 0x402E;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 0x28;
    QTest::newRow("meta is no modifier here") << int(Qt::Key_Q) << int(Qt::MetaModifier) << 0x51;
    // Pressing a modifier by itself gives 0 rather than 0x8000, so a half-typed combination is not
    // taken for a shortcut.
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << int(Qt::AltModifier) << 0;
    QTest::newRow("punctuation") << int(Qt::Key_Comma) << int(Qt::AltModifier) << 0;
    QTest::newRow("F13") << int(Qt::Key_F13) << 0 << 0x7C;
    QTest::newRow("Alt+F24") << int(Qt::Key_F24) << int(Qt::AltModifier) << 0x8087;
    QTest::newRow("F25 has no virtual key") << int(Qt::Key_F25) << 0 << 0;
}

void tst_ShortcutText::fromKeyEvent()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);

    // The event is built directly and passed to the function, so no window or event loop is
    // needed.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(ShortCutFromKeyEvent(event)), code);
}

QTEST_GUILESS_MAIN(tst_ShortcutText)
#include "tst_shortcut_text.moc"
