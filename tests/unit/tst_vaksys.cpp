// SPDX-License-Identifier: MIT
#include "settings/vaksys.h"
#include "tests/common/files.h"

#include "platform/ini_file.h"
#include "platform/pixels_per_inch.h"
#include "platform/sysutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Tests how the timer's settings are held, loaded from an INI file and saved back, against real
// files in a temporary folder. A typical test writes or copies a file, points SettingsFile at it
// or leaves it empty for the default path, calls Load, and compares fields, StoredValues or the
// bytes Save leaves. The helpers build file contents and stored font values independently of the
// code under test. init must run before anything that uses the folder, because it also makes the
// default settings path lie there.
const QString kNowDefault = QStringLiteral("\"The time is now \"hh:nn AM/PM");

// Joins the lines with CR LF and ends the last one too, in UTF-8, which is the form Save gives a
// new file. Tests compare whole files byte for byte, so the final line end matters.
QByteArray CrLf(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// A stored font value from its parts, as the file holds it.
QString StoredFont(std::int32_t colour, const LOGFONTA &record, std::int32_t length = 60)
{
    // The value is 4 bytes of length, 4 of colour and the 60-byte record, 68 bytes or 136 hex
    // digits. The integers are copied in memory order, so on a little-endian machine 60 reads
    // 3C000000. The length parameter only changes the number written, not how many bytes follow,
    // which lets a test store a wrong length with a complete record.
    QByteArray bytes;
    bytes.append(reinterpret_cast<const char *>(&length), 4);
    bytes.append(reinterpret_cast<const char *>(&colour), 4);
    bytes.append(reinterpret_cast<const char *>(&record), sizeof(record));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A record whose values differ from what the font's properties alone would produce: width 10,
// weight 600 and family bits 0x30 beside the pitch. keptRecordWrittenBack relies on these to tell
// a record that was kept from one that was rebuilt.
LOGFONTA CourierRecord()
{
    LOGFONTA record;
    record.lfHeight = -27;
    record.lfWidth = 10;
    record.lfWeight = 600;
    record.lfItalic = 1;
    record.lfCharSet = 204;
    record.lfPitchAndFamily = 0x31;
    // 11 letters and the terminating zero make 12 bytes; the field has room for 32.
    std::memcpy(record.lfFaceName, "Courier New", 12);
    // Bytes after the terminating zero carry nothing; a reader must not take them.
    std::memcpy(record.lfFaceName + 20, "junk", 4);
    return record;
}

// The keys in the order Save writes them.
const QList<std::pair<QString, QString>> kSaveOrder{
    {"TIME", "Min"}, {"TIME", "Secs"}, {"TIME", "ColorChange"}, {"FONT", "Text"}, {"FONT", "Number"},
    {"CAPTIONS", "Countdown"}, {"CAPTIONS", "Now"}, {"CAPTIONS", "TimeUp"}, {"TIME", "ShowTime"},
    {"CAPTIONS", "Flashing"}, {"TIME", "Overtime"}, {"CAPTIONS", "Splash"}, {"CAPTIONS", "SplashImg"},
    {"CAPTIONS", "MinutesCaption"}, {"CAPTIONS", "SecondsCaption"}, {"TIME", "PlaySound"}, {"TIME", "Sound"},
    {"COMBO", "Quit"}, {"COMBO", "Pause"}, {"COMBO", "Minimize"}, {"COMBO", "Restart"}, {"COLORS", "Random"},
    {"COLORS", "Bkgnd"}, {"CAPTIONS", "AMString"}, {"CAPTIONS", "PMString"}, {"TIME", "Use24hour"},
    {"TIME", "RandomIndex"}, {"TIME", "DisableScreenSaver"}, {"TIME", "MonitorNumber"},
};

// How often `path` is opened while `step` runs, as the kernel reports it.
int OpensDuring(const QString &path, const std::function<void()> &step)
{
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for more events.
    const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closes are watched too: the kernel folds repeated events of one kind that follow each other.
    if (watcher < 0 || inotify_add_watch(watcher, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE) < 0)
        return -1;
    // The watch is already in place here, so the kernel queues whatever the step does and it can
    // be counted afterwards.
    step();
    int opens = 0;
    // The buffer is read as inotify_event structures, so it needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(watcher, buffer, sizeof(buffer))) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            opens += (event->mask & IN_OPEN) ? 1 : 0;
            // Events vary in size: a header followed by len bytes of name. Stepping by the header
            // size alone would go wrong as soon as a name is present.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(watcher);
    // Failure to set up the watch returns -1 above, which no expected count matches, so it cannot
    // pass for "never opened".
    return opens;
}

// Looks up what Save would write for a key. The section is not compared, which works because no
// key name occurs in two sections of kSaveOrder; a new key that repeats a name would need the
// section here as well.
QString ValueOf(const TVakConfig &config, const QString &key)
{
    for (const auto &[name, value] : config.StoredValues()) {
        if (name == key)
            return value;
    }
    // A visible marker rather than an empty string, since an empty value is a valid expected
    // result in several rows.
    return QStringLiteral("<no such key>");
}

} // namespace

// Qt Test runs init and cleanup around each test function and, for table-driven ones, around each
// row. Every row therefore starts with an empty folder and cannot see files left by the one
// before.
class tst_Vaksys : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructorValues();
    void shortTextKeepsFiftyCharacters_data();
    void shortTextKeepsFiftyCharacters();
    void colourSettersKeepTheFont();
    void shortcutConflicts_data();
    void shortcutConflicts();

    void noFileGivesDefaults();
    void readingValues_data();
    void readingValues();
    void everyKeyReachesItsField();
    void canonicalFileSavesUnchanged();
    void saveWritesWhatKeyByKeyWritesWould_data();
    void saveWritesWhatKeyByKeyWritesWould();
    void loadOpensTheFileOnce();
    void windows1252TextSavesAsUtf8();
    void newFileLayout();
    void lowerCaseNamesKeptOnSave();
    void foreignContentKept();

    void storedFont_data();
    void storedFont();
    void keptRecordWrittenBack();
    void secondLoadWithoutFontsKeepsThem();

    void deletedSettingsFileFallsBackToDefault();
    void loadTakesStoredOrDefaultBackgroundImage_data();
    void loadTakesStoredOrDefaultBackgroundImage();
    void saveWithoutPathWritesDefaultFile();
    void failedSaveChangesNothing();
    void initializeAndFinalize();

private:
    // Valid only between init and cleanup, while m_dir holds a folder. The _data slots run before
    // init and must not call it.
    QString defaultPath() const { return m_dir->filePath(QStringLiteral("quorvane.ini")); }
    QString copyFixture(const QString &name, const QString &target);

    // Owns the folder; resetting the pointer deletes it with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Fixes the two things outside the settings object that results depend on: the screen resolution
// and the program's path. At 96 pixels per inch a 14-point font has height -19, from 14 * 96 / 72
// = 18.67 rounded; another resolution would break the expected font heights and stored font texts.
void tst_Vaksys::init()
{
    SetPixelsPerInchForTesting(96);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The program "lives" in the temporary folder, so its default settings file is there.
    SetProgramFilePathForTesting(m_dir->filePath(QStringLiteral("quorvane")));
}

// Both overrides are undone before the folder is deleted, so the program path never names a folder
// that is gone.
void tst_Vaksys::cleanup()
{
    SetProgramFilePathForTesting(QString());
    SetPixelsPerInchForTesting(0);
    m_dir.reset();
}

// Puts a fixture where the test may change it, and returns the target so that it can be assigned
// to SettingsFile. The name is relative to the settings fixtures and may climb out of them, as
// "../ini/foreign_lines.ini" does.
QString tst_Vaksys::copyFixture(const QString &name, const QString &target)
{
    const QString source = QStringLiteral(QUORVANE_TEST_DATA "/settings/") + name;
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    QFile::remove(target);
    // QVERIFY returns from the function without a value, which does not compile in one that
    // returns a QString; hence qFatal, which ends the program.
    if (!QFile::copy(source, target))
        qFatal("cannot copy %s", qPrintable(source));
    // The copy takes over the source's permissions. With fixtures checked out read-only, a later
    // write to the copy could fail for a reason the test is not about.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// Pins the values before any Load. They are not the same as the defaults Load applies to missing
// keys: ShowTime, Flashing and ShowSeconds are false here but true after a Load without a file,
// and the shortcuts are empty here but Alt+Q, Alt+P, Alt+M and Alt+R there. The two sets must not
// be merged; saveWithoutPathWritesDefaultFile depends on the difference.
void tst_Vaksys::constructorValues()
{
    const TVakConfig config;
    QCOMPARE(config.CountdownCaption.text(), QStringLiteral("The time is now"));
    QCOMPARE(config.TimeUpCaption.text(), QStringLiteral("TIME'S UP!"));
    QCOMPARE(config.Minutes, std::uint16_t(0));
    QCOMPARE(config.Seconds, std::uint8_t(5));
    QCOMPARE(config.ColorChange, std::uint8_t(5));
    QCOMPARE(config.NowFormat, kNowDefault);
    // The quotes belong to the format: 18 characters for the quoted words with their trailing
    // blank, and 11 for hh:nn AM/PM.
    QCOMPARE(config.NowFormat.size(), 29);
    QCOMPARE(config.MinutesCaption, QStringLiteral("MINUTES"));
    QCOMPARE(config.SecondsCaption, QStringLiteral("SECONDS"));
    QVERIFY(!config.ShowTime && !config.Flashing && !config.ShowSeconds && !config.Splash);
    QVERIFY(!config.PlaySound && !config.RandomColors && !config.Use24Hour && !config.DisableScreenSaver);
    QVERIFY(config.BackgroundImage.isEmpty() && config.SoundFile.isEmpty() && config.SettingsFile.isEmpty());
    QVERIFY(config.QuitShortcut.isEmpty() && config.PauseShortcut.isEmpty());
    QVERIFY(config.MinimizeShortcut.isEmpty() && config.RestartShortcut.isEmpty());
    QVERIFY(config.AMString.isEmpty() && config.PMString.isEmpty());
    QCOMPARE(config.BackgroundColor, TColor(0));
    QCOMPARE(config.RandomIndex, 0);
    QCOMPARE(config.MonitorNumber, 0);
    QCOMPARE(config.StartMinutes, std::uint16_t(0));
    QCOMPARE(config.StartSeconds, std::uint8_t(0));

    for (const TFont *font : {config.TextFont, config.NumberFont}) {
        QCOMPARE(font->Name(), QStringLiteral("Arial"));
        QCOMPARE(font->Height(), -19);
        QCOMPARE(font->Size(), 14);
        QCOMPARE(font->Style(), TFontStyles(0));
        QCOMPARE(font->Charset(), DEFAULT_CHARSET);
    }
    QCOMPARE(config.GetTextColor(), TColor(0xFFFF00));
    QCOMPARE(config.GetNumberColor(), TColor(0x0000FF));
    // Two separate font objects, although they start alike; with a shared one, setting one colour
    // would change both.
    QVERIFY(config.TextFont != config.NumberFont);
}

void tst_Vaksys::shortTextKeepsFiftyCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");

    // One character that takes two QChars. Sixty of them are 120 QChars and must be cut to 100,
    // which is 50 characters; a limit counted in QChars would keep only 25.
    const QString clef = QStringLiteral("\U0001D11E");
    QTest::newRow("60 characters") << QString(60, 'a') << QString(50, 'a');
    QTest::newRow("50 characters") << QString(50, 'b') << QString(50, 'b');
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("characters beyond 16 bits") << clef.repeated(60) << clef.repeated(50);
}

void tst_Vaksys::shortTextKeepsFiftyCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);

    TVakConfig config;
    // The limit applies on plain assignment, so no caller has to cut the text first.
    config.CountdownCaption = text;
    config.TimeUpCaption = text;
    QCOMPARE(config.CountdownCaption.text(), stored);
    QCOMPARE(config.TimeUpCaption.text(), stored);
}

// The colours live in the fonts, so GetTextColor and TextFont->Color() must agree, and setting a
// colour must leave name and size alone.
void tst_Vaksys::colourSettersKeepTheFont()
{
    TVakConfig config;
    config.SetNumberColor(0x00FF00);
    config.SetTextColor(clWindowText); // a system colour goes in unchanged
    QCOMPARE(config.GetNumberColor(), TColor(0x00FF00));
    QCOMPARE(config.GetTextColor(), clWindowText);
    QCOMPARE(config.NumberFont->Name(), QStringLiteral("Arial"));
    QCOMPARE(config.NumberFont->Size(), 14);
    QCOMPARE(config.TextFont->Color(), clWindowText);
}

void tst_Vaksys::shortcutConflicts_data()
{
    QTest::addColumn<QString>("quit");
    QTest::addColumn<QString>("pause");
    QTest::addColumn<QString>("minimize");
    QTest::addColumn<QString>("restart");
    QTest::addColumn<int>("conflicts");

    // The expected number is a bit set: 0x02 quit, 0x04 pause, 0x08 minimize, 0x10 restart. Four
    // empty texts equal one another, so all four bits are set: 0x1E.
    QTest::newRow("all empty") << "" << "" << "" << "" << 0x1E;
    QTest::newRow("all different") << "Alt+Q" << "Alt+P" << "Alt+M" << "Alt+R" << 0x00;
    QTest::newRow("quit and minimize") << "Alt+Q" << "Alt+P" << "Alt+Q" << "Alt+R" << 0x0A;
    // Texts are compared exactly, not by the key they name: "Alt+Q" and "alt+q" parse to the same
    // key but are no conflict here.
    QTest::newRow("case differs") << "Alt+Q" << "Alt+P" << "alt+q" << "Alt+R" << 0x00;
    QTest::newRow("trailing blank") << "Alt+Q" << "Alt+P" << "Alt+Q " << "Alt+R" << 0x00;
    QTest::newRow("pause and restart empty") << "Alt+Q" << "" << "Alt+M" << "" << 0x14;
    QTest::newRow("quit, pause and restart") << "F5" << "F5" << "Alt+M" << "F5" << 0x16;
    QTest::newRow("all four equal") << "Alt+X" << "Alt+X" << "Alt+X" << "Alt+X" << 0x1E;
    // Quit with restart gives 0x12 and pause with minimize 0x0C, together 0x1E. The result names
    // the shortcuts involved, not which one clashes with which.
    QTest::newRow("two pairs") << "A" << "B" << "B" << "A" << 0x1E;
    QTest::newRow("minimize and restart") << "Alt+Q" << "Alt+P" << "Alt+M" << "Alt+M" << 0x18;
}

void tst_Vaksys::shortcutConflicts()
{
    QFETCH(QString, quit);
    QFETCH(QString, pause);
    QFETCH(QString, minimize);
    QFETCH(QString, restart);
    QFETCH(int, conflicts);

    TVakConfig config;
    config.QuitShortcut = quit;
    config.PauseShortcut = pause;
    config.MinimizeShortcut = minimize;
    config.RestartShortcut = restart;
    const TShortcutKinds result = config.ShortcutConflicts();
    QCOMPARE(int(result), conflicts);
    // Contains is checked against the same bits, so that the enumerators and the numbers in the
    // table cannot drift apart.
    QCOMPARE(Contains(result, skQuit), bool(conflicts & 0x02));
    QCOMPARE(Contains(result, skMinimize), bool(conflicts & 0x08));
}

// Load without a file still sets SettingsFile to the default path and gives each field its
// default, but must not create the file; only Save writes.
void tst_Vaksys::noFileGivesDefaults()
{
    TVakConfig config;
    config.Load();
    QCOMPARE(config.SettingsFile, defaultPath());
    QVERIFY(!QFile::exists(defaultPath()));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    QCOMPARE(config.Seconds, std::uint8_t(5));
    QCOMPARE(config.ColorChange, std::uint8_t(5));
    QVERIFY(config.ShowTime);
    QVERIFY(config.ShowSeconds);
    QVERIFY(config.Flashing);
    QVERIFY(!config.Use24Hour);
    QCOMPARE(config.AMString, QStringLiteral("am"));
    QCOMPARE(config.PMString, QStringLiteral("pm"));
    QCOMPARE(config.QuitShortcut, QStringLiteral("Alt+Q"));
    QCOMPARE(config.PauseShortcut, QStringLiteral("Alt+P"));
    QCOMPARE(config.MinimizeShortcut, QStringLiteral("Alt+M"));
    QCOMPARE(config.RestartShortcut, QStringLiteral("Alt+R"));
    // 8421376 is 0x808000, while the constructor leaves this colour at 0.
    QCOMPARE(config.BackgroundColor, TColor(8421376));
    // The default picture is looked for beside the program, so its path follows the folder that
    // init set up.
    QCOMPARE(config.BackgroundImage, m_dir->filePath(QStringLiteral("wallpaper/image49.jpg")));
    QCOMPARE(config.NowFormat, kNowDefault);
    QCOMPARE(config.CountdownCaption.text(), QStringLiteral("The time is now"));
    QCOMPARE(config.TextFont->Name(), QStringLiteral("Arial"));
    QCOMPARE(config.TextFont->Height(), -19);
    QCOMPARE(config.GetTextColor(), TColor(0xFFFF00));
    QCOMPARE(config.GetNumberColor(), TColor(0x0000FF));
}

// Each row becomes a file with a single section and key. The expected text is the value
// StoredValues gives after Load, so it shows both how the text was read and how the field is
// written.
void tst_Vaksys::readingValues_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // as Save would write it back

    // Whole numbers narrowed to their field
    QTest::newRow("Min 70000 keeps the low 16 bits") << "TIME" << "Min" << "70000" << "4464";
    // Narrowing keeps the low bits: 70000 - 65536 = 4464 above, and -1 in 16 unsigned bits is
    // 65535.
    QTest::newRow("Min -1") << "TIME" << "Min" << "-1" << "65535";
    // 300 - 256 = 44. A value out of range wraps; it is neither limited to 255 nor replaced by the
    // default.
    QTest::newRow("Secs 300 keeps the low 8 bits") << "TIME" << "Secs" << "300" << "44";
    QTest::newRow("Secs -1") << "TIME" << "Secs" << "-1" << "255";
    QTest::newRow("ColorChange 256") << "TIME" << "ColorChange" << "256" << "0";
    QTest::newRow("MonitorNumber -1, no range check") << "TIME" << "MonitorNumber" << "-1" << "-1";
    QTest::newRow("RandomIndex 99, no range check") << "TIME" << "RandomIndex" << "99" << "99";

    // Lenient numbers
    QTest::newRow("Min 0x1F") << "TIME" << "Min" << "0x1F" << "31";
    // The section line "[TIME] ; old [v1]": its name runs to the first "]".
    QTest::newRow("Min under a section line with a note") << "TIME] ; old [v1" << "Min" << "7" << "7";
    QTest::newRow("Min $1F") << "TIME" << "Min" << "$1F" << "31";
    // The whole text must be a number; the leading 12 is not used. The default of Min is 0, so the
    // Secs rows below, with default 5, show that bad text gives the default and not zero.
    QTest::newRow("Min 12abc") << "TIME" << "Min" << "12abc" << "0";
    QTest::newRow("Min empty") << "TIME" << "Min" << "" << "0";
    QTest::newRow("Secs empty takes its default") << "TIME" << "Secs" << "" << "5";
    QTest::newRow("Secs not a number") << "TIME" << "Secs" << "ten" << "5";
    QTest::newRow("Bkgnd 0xFF") << "COLORS" << "Bkgnd" << "0xFF" << "255";
    // Hexadecimal may fill all 32 bits and is then read as signed, giving -1. The same amount in
    // decimal, next row, does not fit a signed 32-bit number and falls back to the default.
    QTest::newRow("Bkgnd $FFFFFFFF") << "COLORS" << "Bkgnd" << "$FFFFFFFF" << "-1";
    QTest::newRow("Bkgnd 4294967295 overflows") << "COLORS" << "Bkgnd" << "4294967295" << "8421376";

    // Booleans
    QTest::newRow("Overtime false is its default") << "TIME" << "Overtime" << "false" << "1";
    QTest::newRow("ShowTime true is its default") << "TIME" << "ShowTime" << "true" << "1";
    QTest::newRow("Overtime 0") << "TIME" << "Overtime" << "0" << "0";
    QTest::newRow("Flashing 2") << "CAPTIONS" << "Flashing" << "2" << "1";
    QTest::newRow("Splash yes") << "CAPTIONS" << "Splash" << "yes" << "0";
    QTest::newRow("Use24hour 1") << "TIME" << "Use24hour" << "1" << "1";

    // Texts
    QTest::newRow("Countdown empty stays empty") << "CAPTIONS" << "Countdown" << "" << "";
    QTest::newRow("Countdown of 60 characters") << "CAPTIONS" << "Countdown" << QString(60, 'x') << QString(50, 'x');
    QTest::newRow("TimeUp of 60 characters") << "CAPTIONS" << "TimeUp" << QString(60, 'y') << QString(50, 'y');
    // One pair of enclosing quotes is removed on reading, and blanks around the value are dropped.
    QTest::newRow("Countdown in quotes") << "CAPTIONS" << "Countdown" << "\"Hello\"" << "Hello";
    QTest::newRow("Countdown with blanks around") << "CAPTIONS" << "Countdown" << "  Hello  " << "Hello";
    // The default format starts with a quote but ends in M, so nothing may be stripped; otherwise
    // its quoted words would lose their opening quote on every load.
    QTest::newRow("Now with only an opening quote") << "CAPTIONS" << "Now" << kNowDefault << kNowDefault;
    // Load does not check that the picture exists; the path is kept as stored.
    QTest::newRow("SplashImg names no file") << "CAPTIONS" << "SplashImg" << "/no/such/picture.jpg"
                                             << "/no/such/picture.jpg";
    QTest::newRow("MinutesCaption") << "CAPTIONS" << "MinutesCaption" << "MIN" << "MIN";

    // Shortcuts: quit and minimize need a key, pause and restart are carried as read
    QTest::newRow("Quit empty") << "COMBO" << "Quit" << "" << "Alt+Q";
    QTest::newRow("Quit Alt+ alone") << "COMBO" << "Quit" << "Alt+" << "Alt+Q";
    QTest::newRow("Quit Hello") << "COMBO" << "Quit" << "Hello" << "Alt+Q";
    QTest::newRow("Quit F5") << "COMBO" << "Quit" << "F5" << "F5";
    // The key check only decides between the text and the default. An accepted text is kept as
    // typed and not turned into "Alt+Q".
    QTest::newRow("Quit alt+q") << "COMBO" << "Quit" << "alt+q" << "alt+q";
    QTest::newRow("Quit F13") << "COMBO" << "Quit" << "F13" << "F13";
    QTest::newRow("Minimize Alt+F24") << "COMBO" << "Minimize" << "Alt+F24" << "Alt+F24";
    QTest::newRow("Quit F25 names no key") << "COMBO" << "Quit" << "F25" << "Alt+Q";
    QTest::newRow("Minimize Ctrl+ alone") << "COMBO" << "Minimize" << "Ctrl+" << "Alt+M";
    QTest::newRow("Minimize ctrl+m") << "COMBO" << "Minimize" << "ctrl+m" << "ctrl+m";
    QTest::newRow("Pause empty") << "COMBO" << "Pause" << "" << "";
    QTest::newRow("Pause Hello") << "COMBO" << "Pause" << "Hello" << "Hello";
    QTest::newRow("Restart empty") << "COMBO" << "Restart" << "" << "";
}

void tst_Vaksys::readingValues()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    // Written to the default path, which Load uses because SettingsFile is still empty.
    QVERIFY(WriteAll(defaultPath(), CrLf({"[" + section + "]", key + "=" + value})));
    TVakConfig config;
    config.Load();
    QCOMPARE(ValueOf(config, key), expected);
}

void tst_Vaksys::everyKeyReachesItsField()
{
    // Every value of the fixture differs from its default, so a key read into the wrong
    // field, or not read at all, shows.
    copyFixture(QStringLiteral("full.ini"), defaultPath());
    TVakConfig config;
    // Both are 0 in a new object, so other numbers are needed to show a load that resets them.
    config.StartMinutes = 9;
    config.StartSeconds = 8;
    config.Load();

    QCOMPARE(config.Minutes, std::uint16_t(1234));
    QCOMPARE(config.Seconds, std::uint8_t(12));
    QCOMPARE(config.ColorChange, std::uint8_t(7));
    QCOMPARE(config.ShowTime, false);
    QCOMPARE(config.ShowSeconds, false);
    QCOMPARE(config.PlaySound, true);
    QCOMPARE(config.SoundFile, QStringLiteral("/sounds/bell.wav"));
    QCOMPARE(config.Use24Hour, true);
    QCOMPARE(config.RandomIndex, 3);
    QCOMPARE(config.DisableScreenSaver, true);
    QCOMPARE(config.MonitorNumber, 2);
    QCOMPARE(config.CountdownCaption.text(), QStringLiteral("Lunch is over"));
    QCOMPARE(config.NowFormat, QStringLiteral("hh:nn"));
    QCOMPARE(config.TimeUpCaption.text(), QStringLiteral("DONE"));
    QCOMPARE(config.Flashing, false);
    QCOMPARE(config.Splash, true);
    QCOMPARE(config.BackgroundImage, QStringLiteral("/pictures/sea.jpg"));
    QCOMPARE(config.MinutesCaption, QStringLiteral("MIN"));
    QCOMPARE(config.SecondsCaption, QStringLiteral("SEC"));
    QCOMPARE(config.AMString, QStringLiteral("AM"));
    QCOMPARE(config.PMString, QStringLiteral("PM"));
    QCOMPARE(config.QuitShortcut, QStringLiteral("Ctrl+Q"));
    QCOMPARE(config.PauseShortcut, QStringLiteral("Ctrl+P"));
    QCOMPARE(config.MinimizeShortcut, QStringLiteral("Ctrl+M"));
    QCOMPARE(config.RestartShortcut, QStringLiteral("Ctrl+R"));
    QCOMPARE(config.RandomColors, true);
    QCOMPARE(config.BackgroundColor, TColor(0x8000000F));

    QCOMPARE(config.TextFont->Name(), QStringLiteral("Courier New"));
    QCOMPARE(config.TextFont->Height(), -27);
    QCOMPARE(config.TextFont->Style(), TFontStyles(fsBold | fsItalic));
    QCOMPARE(config.TextFont->Charset(), std::uint8_t(204));
    QCOMPARE(config.TextFont->Pitch(), TFontPitch::fpFixed);
    QCOMPARE(config.GetTextColor(), TColor(0x123456));
    QCOMPARE(config.NumberFont->Name(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(config.NumberFont->Height(), -40);
    QCOMPARE(config.NumberFont->Style(), TFontStyles(0));
    QCOMPARE(config.NumberFont->Charset(), std::uint8_t(0));
    QCOMPARE(config.NumberFont->Pitch(), TFontPitch::fpVariable);
    QCOMPARE(config.GetNumberColor(), TColor(0x654321));

    // Not stored: the load leaves them alone.
    QCOMPARE(config.StartMinutes, std::uint16_t(9));
    QCOMPARE(config.StartSeconds, std::uint8_t(8));
}

void tst_Vaksys::canonicalFileSavesUnchanged()
{
    // A file in the form Save writes comes back byte for byte: every key is written to the
    // line it was read from, in the same form, and nothing is added.
    const QString path = copyFixture(QStringLiteral("full.ini"), m_dir->filePath(QStringLiteral("full.ini")));
    const QByteArray before = ReadAll(path);
    TVakConfig config;
    config.SettingsFile = path;
    config.Load();
    // Had Load not accepted the path, it would have switched to the default file; Save would then
    // write there and the comparison below would pass without testing anything.
    QCOMPARE(config.SettingsFile, path);
    config.Save();
    QCOMPARE(ReadAll(path), before);
}

void tst_Vaksys::saveWritesWhatKeyByKeyWritesWould_data()
{
    QTest::addColumn<QString>("fixture"); // under tests/data/settings; empty: no file yet
    QTest::newRow("no file") << "";
    QTest::newRow("every key") << "full.ini";
    QTest::newRow("another program's sections") << "foreign.ini";
    QTest::newRow("names in lower case") << "lowercase.ini";
    QTest::newRow("foreign lines, mixed line ends") << "../ini/foreign_lines.ini";
    QTest::newRow("Windows-1252 text") << "windows1252.ini";
}

// Runs the same values through Save and through single WriteString calls on a second copy, then
// compares the two files. The other fixtures show where new keys and sections land and what
// happens to foreign lines.
void tst_Vaksys::saveWritesWhatKeyByKeyWritesWould()
{
    // One Save applies every key to one copy of the file by the rules of a single write: its
    // bytes are those of the 29 writes made one by one into the file.
    QFETCH(QString, fixture);
    const QString saved = m_dir->filePath(QStringLiteral("saved.ini"));
    const QString keyByKey = m_dir->filePath(QStringLiteral("key-by-key.ini"));
    if (!fixture.isEmpty()) {
        copyFixture(fixture, saved);
        copyFixture(fixture, keyByKey);
    }
    TVakConfig config;
    config.SettingsFile = saved;
    config.Load();
    config.SettingsFile = saved; // where there is no file, Load names the default one
    // Values set after the load, so that Save has lines to change and not only missing ones to
    // add.
    config.Minutes = 42;
    config.SoundFile = QStringLiteral("/sounds/gong.wav");
    config.Save();

    TIniFile ini(keyByKey);
    // The order matters: missing keys are added to a section, and missing sections to the file, in
    // the order of the writes. A new key in Save has to be entered in kSaveOrder at the same
    // position.
    for (const auto &[section, key] : kSaveOrder)
        ini.WriteString(section, key, ValueOf(config, key));
    QCOMPARE(ReadAll(saved), ReadAll(keyByKey));
}

void tst_Vaksys::loadOpensTheFileOnce()
{
    copyFixture(QStringLiteral("full.ini"), defaultPath());
    TVakConfig config;
    // One open for all keys together; a read that opened the file per key would show up as a
    // higher count.
    QCOMPARE(OpensDuring(defaultPath(), [&] { config.Load(); }), 1);
    // Shows that the open counted was a real read: without the file the monitor number would be 0.
    QCOMPARE(config.MonitorNumber, 2);
}

// A file that is not UTF-8 is read as Windows-1252 and saved as UTF-8, including the face name
// inside the hexadecimal font value.
void tst_Vaksys::windows1252TextSavesAsUtf8()
{
    copyFixture(QStringLiteral("windows1252.ini"), defaultPath());
    TVakConfig config;
    config.Load();
    QCOMPARE(config.CountdownCaption.text(), QString::fromUtf8("Caf\xC3\xA9 ouvert"));
    QCOMPARE(config.BackgroundImage, QString::fromUtf8("C:\\Images\\\xC3\x89t\xC3\xA9.jpg"));
    // The literal is split because a hexadecimal escape takes every hex digit that follows;
    // without the split the last "e" would become part of it.
    QCOMPARE(config.AMString, QString::fromUtf8("matin\xC3\xA9" "e"));
    QCOMPARE(config.PMString, QString::fromUtf8("apr\xC3\xA8s-midi"));
    QCOMPARE(config.TextFont->Name(), QString::fromUtf8("F\xC3\xAAte Sans"));
    QCOMPARE(config.GetTextColor(), TColor(0x336699));

    config.Save();
    const QByteArray saved = ReadAll(defaultPath());
    QVERIFY(saved.isValidUtf8());
    QVERIFY(saved.contains("\r\nCountdown=Caf\xC3\xA9 ouvert\r\n"));
    QVERIFY(saved.contains("46C3AA74652053616E7300")); // the face name "F\u00EAte Sans" in UTF-8
    QVERIFY(saved.startsWith("; written on Windows in its ANSI code page, Windows-1252\r\n"));

    // The converted file must be stable. If its UTF-8 were taken for Windows-1252 again, each
    // accented letter would turn into two and the second save would differ.
    TVakConfig again;
    again.Load();
    again.Save();
    QCOMPARE(ReadAll(defaultPath()), saved);
}

// Pins the complete bytes of a file made from nothing. Save moves back and forth between sections,
// yet each section appears once: sections stand in the order they are first written, and keys
// within them in the order of kSaveOrder.
void tst_Vaksys::newFileLayout()
{
    TVakConfig config;
    config.Load();
    // The largest values of the 16-bit and 8-bit fields, which must be written as unsigned
    // numbers.
    config.Minutes = 65535;
    config.Seconds = 255;
    config.BackgroundColor = clWindowText; // top bit set: written signed
    config.Save();
    QCOMPARE(config.SettingsFile, defaultPath());

    // Little-endian fields: length 60, colour 0x00FFFF00, height -19 as EDFFFFFF, 12 zero bytes
    // for width and the two angles, weight 400 as 90010000, then the style bytes with charset 1 as
    // the last. "Arial" and its zero take 6 of the 32 name bytes; the other 26 are the 52 zeros
    // added.
    const QString textFont = QStringLiteral("3C000000" "00FFFF00" "EDFFFFFF" "000000000000000000000000"
                                            "90010000" "00000001" "00000000" "417269616C00")
        + QString(52, '0');
    const QString numberFont = QStringLiteral("3C000000" "FF000000" "EDFFFFFF" "000000000000000000000000"
                                              "90010000" "00000001" "00000000" "417269616C00")
        + QString(52, '0');
    QCOMPARE(textFont.size(), 136);
    const QByteArray expected = CrLf({
        "[TIME]", "Min=65535", "Secs=255", "ColorChange=5", "ShowTime=1", "Overtime=1", "PlaySound=0",
        "Sound=", "Use24hour=0", "RandomIndex=0", "DisableScreenSaver=0", "MonitorNumber=0",
        "[FONT]", "Text=" + textFont, "Number=" + numberFont,
        "[CAPTIONS]", "Countdown=The time is now", "Now=" + kNowDefault, "TimeUp=TIME'S UP!", "Flashing=1",
        "Splash=0", "SplashImg=" + m_dir->filePath(QStringLiteral("wallpaper/image49.jpg")),
        "MinutesCaption=MINUTES", "SecondsCaption=SECONDS", "AMString=am", "PMString=pm",
        "[COMBO]", "Quit=Alt+Q", "Pause=Alt+P", "Minimize=Alt+M", "Restart=Alt+R",
        "[COLORS]", "Random=0", "Bkgnd=-2147483640",
    });
    QCOMPARE(ReadAll(defaultPath()), expected);
}

// Section and key names are matched without regard to case. Lines already there keep their
// spelling, while a key added by Save takes the spelling of the program, as Secs does under
// [time].
void tst_Vaksys::lowerCaseNamesKeptOnSave()
{
    copyFixture(QStringLiteral("lowercase.ini"), defaultPath());
    TVakConfig config;
    config.Load();
    QCOMPARE(config.Minutes, std::uint16_t(7));

    config.Minutes = 42;
    config.Save();
    // Splitting at the line feed leaves the carriage return on each line, so the expected lines
    // end in \r.
    const QList<QByteArray> lines = ReadAll(defaultPath()).split('\n');
    QCOMPARE(lines.value(0), QByteArray("[time]\r"));
    QCOMPARE(lines.value(1), QByteArray("min=42\r"));
    QCOMPARE(lines.value(2), QByteArray("Secs=5\r"));
    // A case-sensitive search would have added a second section at the end of the file.
    QVERIFY(!ReadAll(defaultPath()).contains("[TIME]"));
}

void tst_Vaksys::foreignContentKept()
{
    copyFixture(QStringLiteral("foreign.ini"), defaultPath());
    TVakConfig config;
    config.Load();
    QCOMPARE(config.Minutes, std::uint16_t(3));
    QCOMPARE(config.CountdownCaption.text(), QStringLiteral("Hello there"));
    config.Save();

    const QByteArray saved = ReadAll(defaultPath());
    const QList<QByteArray> lines = saved.split('\n');
    // Gives the index of a whole line, or -1 if there is none. A missing line therefore fails the
    // exact comparisons, and the order comparisons further down as well.
    const auto at = [&](const QByteArray &line) { return lines.indexOf(line + '\r'); };

    // The other program's lines stay where they were.
    QCOMPARE(at("; settings of another program share this file"), 0);
    QCOMPARE(at("[OTHER]"), 1);
    QCOMPARE(at("Keep=me"), 2);
    QCOMPARE(at("[TIME]"), 3);
    // The value read is written back on its own line, unquoted.
    QCOMPARE(at("Min=3"), 4);
    QCOMPARE(at("Extra=1"), 5);
    // Missing keys go at the end of their section, before the blank line that ends it.
    QCOMPARE(at("Secs=5"), 6);
    QCOMPARE(at("MonitorNumber=0"), 15);
    QCOMPARE(lines.value(16), QByteArray("\r"));
    QCOMPARE(at("[CAPTIONS]"), 17);
    QCOMPARE(at("Countdown=Hello there"), 18);
    QCOMPARE(at("Now=" + kNowDefault.toUtf8()), 19);
    QCOMPARE(at("PMString=pm"), 27);
    QCOMPARE(at("[TAIL]"), 28);
    QCOMPARE(at("Last=1"), 29);
    // Missing sections go at the end of the file, in the order they are first written.
    QVERIFY(at("[FONT]") > at("Last=1"));
    QVERIFY(at("[COMBO]") > at("[FONT]"));
    QVERIFY(at("[COLORS]") > at("[COMBO]"));
    QVERIFY(saved.endsWith("Bkgnd=8421376\r\n"));
}

// The first 136 digits decide. They must be plain hexadecimal and carry the length 60; whatever
// follows is ignored, even if it is no hexadecimal digit.
void tst_Vaksys::storedFont_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("taken");

    const QString full = StoredFont(0x00123456, CourierRecord());
    QTest::newRow("136 upper-case digits") << full << true;
    QTest::newRow("136 lower-case digits") << full.toLower() << true;
    QTest::newRow("138 digits, the 69th byte ignored") << full + "AB" << true;
    QTest::newRow("137 digits, the odd one ignored") << full + "A" << true;
    QTest::newRow("a G after the record") << full + "G0" << true;
    QTest::newRow("quoted") << '"' + full + '"' << true;
    QTest::newRow("only the length") << "3C000000" << false;
    // One byte short of the 68, so the record is incomplete and nothing of it is used.
    QTest::newRow("134 digits") << full.left(134) << false;
    // The G replaces a digit instead of being inserted, so the total stays 136 and the bad digit
    // alone must cause the rejection. The next two rows do the same.
    QTest::newRow("a G among the first 136") << full.left(100) + "G" + full.mid(101) << false;
    QTest::newRow("a blank among the first 136") << full.left(40) + " " + full.mid(41) << false;
    // U+0661 is a decimal digit in Unicode, so a test for digits that is not limited to ASCII
    // would let it through.
    QTest::newRow("a non-ASCII digit") << full.left(50) + QChar(0x0661) + full.mid(51) << false;
    // All 136 digits are present and valid here; only the stored length is wrong.
    QTest::newRow("length 59") << StoredFont(0x00123456, CourierRecord(), 59) << false;
    QTest::newRow("length 0, as written for no record") << "00000000" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_Vaksys::storedFont()
{
    QFETCH(QString, value);
    QFETCH(bool, taken);

    // Lower-case names, so the font values too are found whatever the case.
    QVERIFY(WriteAll(defaultPath(), CrLf({"[font]", "text=" + value})));
    TVakConfig config;
    config.Load();

    if (taken) {
        QCOMPARE(config.TextFont->Name(), QStringLiteral("Courier New"));
        QCOMPARE(config.TextFont->Height(), -27);
        QCOMPARE(config.TextFont->Style(), TFontStyles(fsItalic)); // weight 600 is not bold
        QCOMPARE(config.TextFont->Charset(), std::uint8_t(204));
        QCOMPARE(config.GetTextColor(), TColor(0x123456));
    } else {
        QCOMPARE(config.TextFont->Name(), QStringLiteral("Arial"));
        QCOMPARE(config.TextFont->Height(), -19);
        QCOMPARE(config.TextFont->Style(), TFontStyles(0));
        QCOMPARE(config.GetTextColor(), TColor(0xFFFF00));
        // A rejected value must leave no trace, not even in a property the lines above do not
        // check; the stored text covers the whole record and the colour.
        QCOMPARE(FontToStoredText(*config.TextFont), FontToStoredText(*TVakConfig().TextFont));
    }
    // The other font has no key and stays as built.
    QCOMPARE(config.NumberFont->Name(), QStringLiteral("Arial"));
    QCOMPARE(config.GetNumberColor(), TColor(0x0000FF));
}

// A font remembers the record it was loaded from, because its properties cannot express everything
// in it. Colour is held apart from the record, so changing it keeps the record, while setting a
// font property discards it.
void tst_Vaksys::keptRecordWrittenBack()
{
    const QString stored = StoredFont(0x00123456, CourierRecord());
    QVERIFY(WriteAll(defaultPath(), CrLf({"[FONT]", "Text=" + stored})));
    TVakConfig config;
    config.Load();

    // The record read goes back as it was, but for what follows the face name's zero.
    const auto withoutFaceTail = [](const QString &value) { return value.left(2 * (8 + 28 + 12)); };
    QCOMPARE(FontToStoredText(*config.TextFont).size(), 136);
    QCOMPARE(withoutFaceTail(FontToStoredText(*config.TextFont)), withoutFaceTail(stored));

    // A colour change keeps the record; the value follows the new colour.
    config.SetTextColor(0x00ABCDEF);
    // Only the 4 colour bytes may differ from the value that was read.
    QCOMPARE(withoutFaceTail(FontToStoredText(*config.TextFont)),
             withoutFaceTail(StoredFont(0x00ABCDEF, CourierRecord())));

    // Setting the face, even to the same name, rebuilds the record from the properties:
    // width 10 becomes 0, weight 600 becomes 400, the family bits go.
    config.TextFont->SetName(config.TextFont->Name());
    config.Save();
    TIniFile ini(defaultPath());
    LOGFONTA rebuilt;
    rebuilt.lfHeight = -27;
    rebuilt.lfWeight = 400;
    rebuilt.lfItalic = 1;
    rebuilt.lfCharSet = 204;
    rebuilt.lfPitchAndFamily = 1;
    std::memcpy(rebuilt.lfFaceName, "Courier New", 12);
    // Compared in full this time, with the bytes after the face name, because none of the old
    // record may remain.
    QCOMPARE(ini.ReadString(QStringLiteral("FONT"), QStringLiteral("Text"), QString()),
             StoredFont(0x00ABCDEF, rebuilt));
}

// A missing font key applies nothing, just as a rejected value does, so the fonts of the previous
// load stay. Reusing one object for two files can therefore mix settings: the fonts of the first
// with everything else from the second.
void tst_Vaksys::secondLoadWithoutFontsKeepsThem()
{
    const QString first = copyFixture(QStringLiteral("full.ini"), m_dir->filePath(QStringLiteral("first.ini")));
    const QString second = m_dir->filePath(QStringLiteral("second.ini"));
    QVERIFY(WriteAll(second, CrLf({"[TIME]", "Min=1"})));

    TVakConfig config;
    config.SettingsFile = first;
    config.Load();
    // The same object on purpose; a new one would have the constructor's fonts and show nothing.
    config.SettingsFile = second;
    config.Load();
    QCOMPARE(config.Minutes, std::uint16_t(1));
    QCOMPARE(config.TextFont->Name(), QStringLiteral("Courier New"));
    QCOMPARE(config.GetTextColor(), TColor(0x123456));
    QCOMPARE(config.NumberFont->Name(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(config.GetNumberColor(), TColor(0x654321));
    // Every other key took its default again.
    QCOMPARE(config.QuitShortcut, QStringLiteral("Alt+Q"));
    QCOMPARE(config.BackgroundImage, m_dir->filePath(QStringLiteral("wallpaper/image49.jpg")));
}

// Load accepts the named path only if a regular file is there; otherwise it switches SettingsFile
// to the default path and reads that. A later Save then goes to the default file and does not
// bring the lost one back.
void tst_Vaksys::deletedSettingsFileFallsBackToDefault()
{
    QVERIFY(WriteAll(defaultPath(), CrLf({"[TIME]", "Min=11"})));
    const QString gone = m_dir->filePath(QStringLiteral("gone.ini"));
    // The two files hold different minutes, so the result tells which one was read.
    QVERIFY(WriteAll(gone, CrLf({"[TIME]", "Min=22"})));
    QVERIFY(QDir().mkdir(m_dir->filePath(QStringLiteral("folder.ini"))));

    TVakConfig config;
    config.SettingsFile = gone;
    QVERIFY(QFile::remove(gone));
    config.Load();
    QCOMPARE(config.SettingsFile, defaultPath());
    QCOMPARE(config.Minutes, std::uint16_t(11));

    // A folder of that name is no settings file either.
    config.SettingsFile = m_dir->filePath(QStringLiteral("folder.ini"));
    // Cleared because the first load already left 11 here; without this the check below would pass
    // even if the second load read nothing.
    config.Minutes = 0;
    config.Load();
    QCOMPARE(config.SettingsFile, defaultPath());
    QCOMPARE(config.Minutes, std::uint16_t(11));
}

// Settings come from one file and are never merged. If the named file exists but lacks the key,
// the built-in picture is used and not the one from the default file; the default file counts only
// when the named one is absent or none is named.
void tst_Vaksys::loadTakesStoredOrDefaultBackgroundImage_data()
{
    QTest::addColumn<QByteArray>("defaultFile"); // empty: no default settings file
    QTest::addColumn<QByteArray>("namedFile");   // empty: the named file does not exist
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("expected");       // empty: the default picture

    const QByteArray defaultPicture = CrLf({"[CAPTIONS]", "SplashImg=/pictures/a.jpg"});
    QTest::newRow("the named file's") << defaultPicture << CrLf({"[CAPTIONS]", "SplashImg=/pictures/b.png"})
                                      << true << "/pictures/b.png";
    QTest::newRow("named file without the key") << defaultPicture << CrLf({"[TIME]", "Min=3"}) << true << "";
    // An empty picture path counts as missing, unlike an empty Countdown, which stays empty.
    QTest::newRow("named file with an empty value") << defaultPicture << CrLf({"[CAPTIONS]", "SplashImg="}) << true
                                                    << "";
    QTest::newRow("named file gone") << defaultPicture << QByteArray() << true << "/pictures/a.jpg";
    QTest::newRow("no file named") << defaultPicture << QByteArray() << false << "/pictures/a.jpg";
    QTest::newRow("no settings file at all") << QByteArray() << QByteArray() << false << "";
}

void tst_Vaksys::loadTakesStoredOrDefaultBackgroundImage()
{
    QFETCH(QByteArray, defaultFile);
    QFETCH(QByteArray, namedFile);
    QFETCH(bool, named);
    QFETCH(QString, expected);
    if (!defaultFile.isEmpty())
        QVERIFY(WriteAll(defaultPath(), defaultFile));
    const QString namedPath = named ? m_dir->filePath(QStringLiteral("named.ini")) : QString();
    if (!namedFile.isEmpty())
        QVERIFY(WriteAll(namedPath, namedFile));
    // Filled in here and not in the table, because the _data slot runs before init has made the
    // folder.
    if (expected.isEmpty())
        expected = m_dir->filePath(QStringLiteral("wallpaper/image49.jpg"));

    TVakConfig config;
    config.SettingsFile = namedPath;
    config.Load();
    QCOMPARE(config.BackgroundImage, expected);
}

// Save on an object that was never loaded chooses the default path itself and records it in
// SettingsFile. It writes the constructor's values, which a later Load reads as stored settings
// and not as missing ones.
void tst_Vaksys::saveWithoutPathWritesDefaultFile()
{
    TVakConfig config;
    config.Minutes = 17;
    config.Save();
    QCOMPARE(config.SettingsFile, defaultPath());

    TVakConfig reread;
    reread.Load();
    QCOMPARE(reread.Minutes, std::uint16_t(17));
    // What the first object never loaded, it saved from its constructor's values.
    QCOMPARE(reread.QuitShortcut, QStringLiteral("Alt+Q")); // empty was written, then checked
    // Quit and pause were both written empty, but only quit must name a key; the empty pause text
    // is accepted as read.
    QCOMPARE(reread.PauseShortcut, QString());
    // The constructor's false was written as Overtime=0; a file without the key would have given
    // true.
    QCOMPARE(reread.ShowSeconds, false);
}

// A save that fails must raise an exception with the full path in its message and leave the object
// as it was, still pointing at the path that failed, so that the caller can report it and try
// again.
void tst_Vaksys::failedSaveChangesNothing()
{
    copyFixture(QStringLiteral("full.ini"), defaultPath());
    TVakConfig config;
    config.Load();
    const QString missing = m_dir->filePath(QStringLiteral("no-such-folder/settings.ini"));
    config.SettingsFile = missing;
    // Taken after the path is set and before Save, so the comparison covers exactly what Save
    // might change.
    const auto before = config.StoredValues();

    try {
        config.Save();
        // QFAIL returns from the test, so the checks after the try block run only if the exception
        // was raised.
        QFAIL("Save into a missing folder did not raise");
    } catch (const EIniFileException &error) {
        QCOMPARE(error.Message(), "Unable to write to " + missing);
    }
    QCOMPARE(config.StoredValues(), before);
    QCOMPARE(config.SettingsFile, missing);
    // Save does not create the folders of its path.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("no-such-folder"))));
}

// Follows the global AppConfig through its life: null, then created and loaded by
// InitializeSettingsStore, then null again after FinalizeSettingsStore. Code that uses the pointer
// must run between the two calls. The file has to exist beforehand, because initialization is what
// reads it.
void tst_Vaksys::initializeAndFinalize()
{
    QVERIFY(WriteAll(defaultPath(), CrLf({"[TIME]", "Min=5"})));
    QVERIFY(AppConfig == nullptr);
    InitializeSettingsStore();
    QVERIFY(AppConfig != nullptr);
    QCOMPARE(AppConfig->SettingsFile, defaultPath());
    QCOMPARE(AppConfig->Minutes, std::uint16_t(5));
    AppConfig->NumberFont->SetName(QStringLiteral("Serif"));
    QCOMPARE(AppConfig->NumberFont->Name(), QStringLiteral("Serif"));
    FinalizeSettingsStore();
    QVERIFY(AppConfig == nullptr);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below it
// because the class with Q_OBJECT is declared in a source file, and its generated code needs the
// declaration first.
QTEST_GUILESS_MAIN(tst_Vaksys)
#include "tst_vaksys.moc"
