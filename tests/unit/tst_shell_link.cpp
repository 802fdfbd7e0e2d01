// SPDX-License-Identifier: MIT
#include "platform/shell.h"
#include "platform/shell_link.h"
#include "platform/sysutils.h"
#include "tests/common/launcher_readers.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>

#include <sys/resource.h>

#include <unistd.h>

namespace {

// launcherEntry repeats several of these values as literals (Comment=, Path=, Icon=), so a change
// here has to be made there too. SampleFolder keeps its closing slash, and the tests expect that
// slash in the link's fields and in the launcher's Path.
const QString SampleTarget = QStringLiteral("/opt/Tools/Clock/clock");
const QString SampleFolder = QStringLiteral("/opt/Tools/Clock/");
const QString SampleArguments = QStringLiteral("1:1 \"/opt/Tools/Clock/quorvane.ini\"");
const QString SampleDescription = QStringLiteral("Starts Quorvane without setup screen.");

// Gives two views of one new object: the link as the result, to be filled in, and its file
// interface through `file`, which saves what was set on the link. The result is null when the
// object refuses either interface. A creation that fails does not get this far, since
// CreateShellLink raises EOleSysError.
std::shared_ptr<IShellLinkA> NewLink(std::shared_ptr<IPersistFile> &file)
{
    std::shared_ptr<ShellLinkObject> object = CreateShellLink();
    std::shared_ptr<IShellLinkA> link;
    // If the first query fails the second is not made, and `file` stays as the caller passed it.
    if (Failed(object->QueryShellLink(link)) || Failed(object->QueryPersistFile(file)))
        return nullptr;
    return link;
}

// The desktop's own steps: the program's fields, each call checked.
HRESULT SaveSample(const QString &fileName, const QString &target = SampleTarget,
                   const QString &arguments = SampleArguments)
{
    std::shared_ptr<IPersistFile> file;
    const std::shared_ptr<IShellLinkA> link = NewLink(file);
    if (!link)
        return E_NOINTERFACE;
    // The braces run all six setters, in the order written, before the loop looks at any result. A
    // failure therefore does not stop the later setters; it only stops the save, and the first
    // failing code is the one returned. The target goes in between double quotes, which SetPath
    // removes, while the icon location is passed bare.
    for (HRESULT step : {link->SetPath(QLatin1Char('"') + target + QLatin1Char('"')), link->SetArguments(arguments),
                         link->SetRelativePath(SampleFolder, 0), link->SetWorkingDirectory(SampleFolder),
                         link->SetDescription(SampleDescription), link->SetIconLocation(target, 0)}) {
        if (Failed(step))
            return step;
    }
    // A save to Quorvane.lnk writes Quorvane.desktop beside it as well, and the launcher tests
    // read that second file.
    return file->Save(fileName, false);
}

// Reads four bytes, lowest first, whatever the byte order of the machine. There is no bounds
// check, so the bytes must reach at least to offset + 4.
quint32 U32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The same Exec value through a POSIX shell, whose double-quote rules the Exec key's are
// modelled on: a second, independent reading of the quoting.
QStringList ShellSplit(const QString &value)
{
    // Two layers of the launcher format come off before the shell sees the text: a doubled
    // backslash becomes one, and "%%" becomes "%". No other escape is undone here, so a value that
    // needs one cannot be compared this way.
    QString text = value;
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    text.replace(QLatin1String("%%"), QLatin1String("%"));
    QProcess process;
    // The text is joined to the command unquoted on purpose, so that the shell does the splitting.
    // printf repeats its format for each argument, which puts each on a line of its own; an
    // argument holding a line break would come out as two.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + text});
    process.waitForFinished(-1);
    QStringList argv = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The output ends in a line break, so the split leaves an empty last item: "a\nb\n" gives "a",
    // "b" and "". Even empty output splits into one empty item, so there is something to remove.
    argv.removeLast();
    return argv;
}

} // namespace

// Most tests here save a link into one temporary folder and read back the two files that come of
// it: the .lnk by its raw bytes or through lnkinfo, the .desktop through ParseExec, a POSIX shell
// or gio. The others check argument quoting, error texts and the answers of ShellExecuteA. The
// folder and the replaceable hooks are shared by all tests, so a test that sets a hook, an
// environment variable or a process limit has to put it back; init and cleanup reset only the link
// creation hook and the folder.
class tst_ShellLink : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and, where there is a data table, before every
    // row of it.
    void init()
    {
        SetShellLinkCreationForTesting(std::nullopt);
        QVERIFY(m_dir.isValid());
    }

    void sampleLinkReadsBackWithLnkinfo()
    {
        // The caller joins the desktop folder and the name with a backslash.
        QCOMPARE(SaveSample(m_dir.path() + QStringLiteral("\\Quorvane.lnk")), S_OK);
        // The save was given a backslash before the name. Finding the file under a slash shows
        // that this backslash was read as a separator and did not become part of the file name.
        const QString link = m_dir.filePath(QStringLiteral("Quorvane.lnk"));
        QVERIFY(QFile::exists(link));
        const QString report = LnkInfo(link);
        // A null report stands for a tool that is not there. The save and the existence of the
        // file are already checked by now, so they count even where the rest is skipped.
        if (report.isNull())
            QSKIP("lnkinfo (Debian package liblnk-utils) is not installed: the link cannot be read back");
        qInfo().noquote() << report;
        // SaveSample passed this path between double quotes; it has to come back without them.
        QCOMPARE(LnkInfoField(report, QStringLiteral("Local path")), SampleTarget);
        QCOMPARE(LnkInfoField(report, QStringLiteral("Description")), SampleDescription);
        QCOMPARE(LnkInfoField(report, QStringLiteral("Relative path")), SampleFolder);
        QCOMPARE(LnkInfoField(report, QStringLiteral("Working directory")), SampleFolder);
        QCOMPARE(LnkInfoField(report, QStringLiteral("Command line arguments")), SampleArguments);
        QCOMPARE(LnkInfoField(report, QStringLiteral("Icon location")), SampleTarget);
        QCOMPARE(LnkInfoField(report, QStringLiteral("Drive type")), QStringLiteral("Fixed (3)"));
    }

    void nonAsciiTargetReadsBackWithLnkinfo()
    {
        const QString target = QStringLiteral("/opt/Uhr für Jürgen/時計");
        QCOMPARE(SaveSample(m_dir.filePath(QStringLiteral("Quorvane.lnk")), target), S_OK);
        const QString link = m_dir.filePath(QStringLiteral("Quorvane.lnk"));
        const QByteArray bytes = ReadAll(link);
        // The main header is 0x4C bytes long and no target ID list follows it, so LinkInfo starts
        // at 0x4C with its total size, and its own header size comes four bytes later. An ASCII
        // target gives 0x1C there, as header() checks. This runs before the lookup of lnkinfo and
        // so does not depend on that tool.
        QCOMPARE(U32At(bytes, 0x4C + 4), 0x24u); // the LinkInfo header with Unicode offsets
        const QString report = LnkInfo(link);
        if (report.isNull())
            QSKIP("lnkinfo (Debian package liblnk-utils) is not installed: the link cannot be read back");
        QCOMPARE(LnkInfoField(report, QStringLiteral("Local path")), target);
        QCOMPARE(LnkInfoField(report, QStringLiteral("Icon location")), target);
    }

    void header_data()
    {
        QTest::addColumn<bool>("allFields");
        QTest::addColumn<quint32>("flags");
        // HasLinkInfo 02, HasName 04, HasRelativePath 08, HasWorkingDir 10, HasArguments 20,
        // HasIconLocation 40, IsUnicode 80.
        QTest::newRow("every field") << true << 0xFEu;
        // 02 + 20 + 80 = A2. The icon location is set in this case too, but with an empty path,
        // and that must not raise the 40 flag.
        QTest::newRow("target and arguments only") << false << 0xA2u;
    }
    void header()
    {
        QFETCH(bool, allFields);
        QFETCH(quint32, flags);
        const QString path = m_dir.filePath(QStringLiteral("Quorvane.lnk"));
        if (allFields) {
            QCOMPARE(SaveSample(path), S_OK);
        } else {
            std::shared_ptr<IPersistFile> file;
            const auto link = NewLink(file);
            link->SetPath(SampleTarget);
            link->SetArguments(QStringLiteral("x"));
            // The index is stored even though the path is empty. A value other than 0 is needed
            // here, or the check at offset 56 could not tell a stored index from a field left
            // blank.
            link->SetIconLocation(QString(), 7);
            QCOMPARE(file->Save(path, false), S_OK);
        }
        const QByteArray bytes = ReadAll(path);
        QVERIFY(bytes.size() > 0x4C + 4);
        QCOMPARE(U32At(bytes, 0), 0x4Cu);
        QCOMPARE(bytes.mid(4, 16).toHex(), QByteArray("0114020000000000c000000000000046"));
        QCOMPARE(U32At(bytes, 20), flags);
        QCOMPARE(bytes.mid(28, 24), QByteArray(24, '\0')); // the three times
        QCOMPARE(U32At(bytes, 56), allFields ? 0u : 7u); // icon index
        QCOMPARE(U32At(bytes, 60), 1u);                   // SW_SHOWNORMAL
        QCOMPARE(bytes.mid(64, 2), QByteArray(2, '\0'));  // no hot key
        QCOMPARE(U32At(bytes, 0x4C + 4), 0x1Cu);          // ASCII target: the short LinkInfo header
        QCOMPARE(bytes.right(4), QByteArray(4, '\0'));    // terminal block
        // LinkInfo's first field is its size, and that size counts the field itself, so 0x4C plus
        // this value is the first byte after the block.
        const quint32 linkInfoSize = U32At(bytes, 0x4C);
        // Past the LinkInfo, the StringData: the description first, counted in UTF-16 units.
        if (allFields) {
            // Each string starts with a 16-bit count of its units. The description comes first
            // only when it is present; in the other case the arguments would stand here, so the
            // check is made for the full link alone.
            const qsizetype name = 0x4C + linkInfoSize;
            QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + name), quint16(SampleDescription.size()));
        }
    }

    void launcherExec_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("argv");

        QTest::newRow("sample") << SampleTarget << SampleArguments
                                << QStringList{SampleTarget, "1:1", "/opt/Tools/Clock/quorvane.ini"};
        QTest::newRow("blanks in both") << "/opt/my clock/quorvane" << "1:1 \"/opt/my clock/quorvane.ini\""
                                        << QStringList{"/opt/my clock/quorvane", "1:1", "/opt/my clock/quorvane.ini"};
        // SaveSample adds an outer pair of quotes and SetPath takes off just that pair, so the
        // quotes inside the name reach the launcher.
        QTest::newRow("double quote in the target") << "/opt/say \"hi\"/clock" << "1:1"
                                                    << QStringList{"/opt/say \"hi\"/clock", "1:1"};
        // Quotes group text without ending the argument: a"b c"d is the single argument "ab cd".
        // An empty pair standing alone gives no argument at all, so "e" comes straight after.
        QTest::newRow("quotes group inside an argument") << SampleTarget << "a\"b c\"d  \"\"  e"
                                                         << QStringList{SampleTarget, "ab cd", "e"};
        // A backslash that no quote follows is an ordinary character, and the path keeps its
        // single backslashes.
        QTest::newRow("backslash") << "/opt/back\\slash/clock" << "\"C:\\Tools\\x.ini\""
                                   << QStringList{"/opt/back\\slash/clock", "C:\\Tools\\x.ini"};
        QTest::newRow("shell characters") << "/opt/$HOME `id` &;|<>~*?#()'/clock" << "\"$1 `x`\""
                                          << QStringList{"/opt/$HOME `id` &;|<>~*?#()'/clock", "$1 `x`"};
        // Percent signs in the arguments have to reach the program as typed. Here "%f" is plain
        // text and not a field code to be replaced by a file name.
        QTest::newRow("percent") << SampleTarget << "%f \"50% off\"" << QStringList{SampleTarget, "%f", "50% off"};
        // Started by the shell: GLib would look for the program before reading "%%" as "%".
        QTest::newRow("percent in the target")
            << "/opt/100%/clock" << "1:1"
            << QStringList{"/bin/sh", "-c", "exec \"$0\" \"$@\"", "/opt/100%/clock", "1:1"};
        QTest::newRow("non-ASCII") << "/opt/Uhr für Jürgen/時計" << "1:1 \"/home/zoë/Bureau/quorvane.ini\""
                                   << QStringList{"/opt/Uhr für Jürgen/時計", "1:1", "/home/zoë/Bureau/quorvane.ini"};
        QTest::newRow("tab inside quotes") << SampleTarget << "\"a\tb\""
                                           << QStringList{SampleTarget, "a\tb"};
        QTest::newRow("escaped quotes in a folder")
            << SampleTarget << "1:1 \"/tmp/x/My \\\"Clock\\\" dir/quorvane.ini\""
            << QStringList{SampleTarget, "1:1", "/tmp/x/My \"Clock\" dir/quorvane.ini"};
        // 2n backslashes and a quote: n backslashes, the quote groups; 2n+1: the quote is literal.
        QTest::newRow("backslashes before quotes") << SampleTarget << "\"a\\\\\" b\\\"c x\\\\\\\"y \\\\\\\\"
                                                   << QStringList{SampleTarget, "a\\", "b\"c", "x\\\"y", "\\\\\\\\"};
    }
    // Saves a link and compares the Exec line of its launcher with the expected argument list. In
    // the last row, "a\\" is two backslashes and a quote, which give one backslash and close the
    // group; b\"c keeps its quote; x\\\"y keeps one backslash and the quote; the four backslashes
    // at the end meet no quote and stay four.
    void launcherExec()
    {
        QFETCH(QString, target);
        QFETCH(QString, arguments);
        QFETCH(QStringList, argv);
        QCOMPARE(SaveSample(m_dir.filePath(QStringLiteral("Quorvane.lnk")), target, arguments), S_OK);
        const QString exec = LauncherValue(m_dir.filePath(QStringLiteral("Quorvane.desktop")), QStringLiteral("Exec"));
        QVERIFY(!exec.isEmpty());
        QCOMPARE(ParseExec(exec), argv);
        // ShellSplit undoes only doubled backslashes and percent signs, so the row with a tab is
        // judged by ParseExec alone.
        if (!arguments.contains(QLatin1Char('\t')))
            QCOMPARE(ShellSplit(exec), argv);
    }

    // The launcher as the desktop starts it: GLib's own reading of it, through gio.
    void launcherStartsTheProgramThroughGio_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("blanks and quotes") << QStringLiteral("my \"clock\" $HOME");
        // The percent sign is in the program's own path here, so this row also proves in practice
        // the start by way of /bin/sh that launcherExec expects for such a target.
        QTest::newRow("percent") << QStringLiteral("100% sure %f");
        QTest::newRow("non-ASCII and a backslash") << QStringLiteral("Uhr f\u00fcr J\u00fcrgen \\ 時計");
    }
    void launcherStartsTheProgramThroughGio()
    {
        QFETCH(QString, folder);
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty())
            QSKIP("gio (Debian package libglib2.0-bin) is not installed: the launcher cannot be started");
        const QString programFolder = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(programFolder));
        const QString program = programFolder + QStringLiteral("/clock");
        const QString record = m_dir.filePath(QStringLiteral("arguments.txt"));
        // The script writes its arguments to a ".part" file and then renames it. The record thus
        // appears under its final name only when complete, and the wait below cannot catch it half
        // written.
        QVERIFY(WriteAll(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$QUORVANE_RECORD.part\"\n"
                                  "mv \"$QUORVANE_RECORD.part\" \"$QUORVANE_RECORD\"\n"));
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString settings = programFolder + QStringLiteral("/quorvane.ini");
        std::shared_ptr<IPersistFile> file;
        // SaveSample is not used here, because its fixed folder need not exist, while this
        // launcher is really started and needs a working directory that does.
        const std::shared_ptr<IShellLinkA> link = NewLink(file);
        QVERIFY(link && file);
        QCOMPARE(link->SetPath(QLatin1Char('"') + program + QLatin1Char('"')), S_OK);
        // The folder names hold blanks, quotes and a backslash, so the settings path must be
        // quoted to arrive as one argument after the "1:1" mark.
        QCOMPARE(link->SetArguments(QStringLiteral("1:1 ") + QuoteCommandLineArgument(settings)), S_OK);
        QCOMPARE(link->SetWorkingDirectory(programFolder), S_OK);
        QCOMPARE(file->Save(m_dir.filePath(QStringLiteral("Quorvane.lnk")), false), S_OK);

        QProcess launch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The record's path travels in the environment, which leaves the argument list free to be
        // exactly what is under test.
        environment.insert(QStringLiteral("QUORVANE_RECORD"), record);
        launch.setProcessEnvironment(environment);
        launch.start(gio, {QStringLiteral("launch"), m_dir.filePath(QStringLiteral("Quorvane.desktop"))});
        QVERIFY(launch.waitForFinished(30000));
        QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
        // gio may exit before the program it started has finished, so its exit code says nothing
        // yet about the record.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 30000);
        QCOMPARE(QString::fromUtf8(ReadAll(record)), QStringLiteral("1:1\n") + settings + QLatin1Char('\n'));
    }

    void quoteCommandLineArgument_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/opt/Tools/Clock/quorvane.ini" << "\"/opt/Tools/Clock/quorvane.ini\"";
        QTest::newRow("blanks") << "/opt/my  clock/quorvane.ini" << "\"/opt/my  clock/quorvane.ini\"";
        QTest::newRow("embedded quote") << "/tmp/x/My \"Clock\" dir/quorvane.ini"
                                        << "\"/tmp/x/My \\\"Clock\\\" dir/quorvane.ini\"";
        // The quote is escaped and the whole is wrapped, which gives four characters: quote,
        // backslash, quote, quote.
        QTest::newRow("lone quote") << "\"" << "\"\\\"\"";
        QTest::newRow("backslashes stay single") << "C:\\Tools\\x.ini" << "\"C:\\Tools\\x.ini\"";
        // The last backslash is doubled because it now stands before the closing quote. Left
        // single, it would turn that quote into a literal one and the argument would not end
        // there.
        QTest::newRow("trailing backslash") << "C:\\Tools\\" << "\"C:\\Tools\\\\\"";
        // Backslashes before a quote are doubled and one more escapes the quote: one becomes
        // three, two become five. The two at the end stand before the closing quote and are only
        // doubled, to four.
        QTest::newRow("backslashes before a quote")
            << "a\\\"b\\\\\"c\\\\" << "\"a\\\\\\\"b\\\\\\\\\\\"c\\\\\\\\\"";
        QTest::newRow("non-ASCII") << "/home/zoë/時計 \"Uhr\"/quorvane.ini"
                                   << "\"/home/zoë/時計 \\\"Uhr\\\"/quorvane.ini\"";
    }
    void quoteCommandLineArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(QuoteCommandLineArgument(argument), quoted);
        // The round trip matters as much as the exact text: SplitCommandLine must give back the
        // one argument unchanged.
        QCOMPARE(SplitCommandLine(quoted), QStringList{argument});
        // Beside the start mark, as the desktop shortcut writes it.
        QCOMPARE(SplitCommandLine(QStringLiteral("1:1 ") + quoted), (QStringList{QStringLiteral("1:1"), argument}));
    }

    void launcherEntry()
    {
        QCOMPARE(SaveSample(m_dir.filePath(QStringLiteral("Quorvane.lnk"))), S_OK);
        const QString launcher = m_dir.filePath(QStringLiteral("Quorvane.desktop"));
        const QStringList lines = QString::fromUtf8(ReadAll(launcher)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
        // Only the group header has a fixed place; these keys may come in any order. Icon is the
        // plain target path because the sample target is not the running program's own path;
        // launcherIconIsAnImage covers the case where it is.
        for (const QString expected : {"Type=Application", "Name=Quorvane", "Terminal=false",
                                       "Comment=Starts Quorvane without setup screen.", "Path=/opt/Tools/Clock/",
                                       "Icon=/opt/Tools/Clock/clock"})
            QVERIFY2(lines.contains(expected), qPrintable(expected));
        // The owner, group and other bits; Qt's "user" bits repeat the owner's.
        QCOMPARE(QFile::permissions(launcher) & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }

    void launcherIconIsAnImage_data()
    {
        QTest::addColumn<bool>("iconFolderWritable");
        QTest::newRow("the program's own icon, installed") << true;
        QTest::newRow("a file in the icon folder's way: no icon") << false;
    }
    void launcherIconIsAnImage()
    {
        QFETCH(bool, iconFolderWritable);
        const QString data = m_dir.filePath(QStringLiteral("data"));
        // A plain file at the path of the data folder keeps any folder from being made below it,
        // even for root, which a permission bit would not do.
        if (!iconFolderWritable) {
            QFile inTheWay(data);
            QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        }
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        // The link's icon location is the program itself, as the desktop shortcut sets it.
        SetProgramFilePathForTesting(SampleTarget);
        // The result is only kept here and compared after the program path and the variable are
        // put back. A failing QCOMPARE leaves the function at once, and later tests would then run
        // with these overrides.
        const HRESULT saved = SaveSample(m_dir.filePath(QStringLiteral("Quorvane.lnk")));
        SetProgramFilePathForTesting({});
        qputenv("XDG_DATA_HOME", dataHome);
        QCOMPARE(saved, S_OK);

        const QString icon = LauncherValue(m_dir.filePath(QStringLiteral("Quorvane.desktop")), QStringLiteral("Icon"));
        if (!iconFolderWritable) {
            // The save itself still returned S_OK: an icon that cannot be installed leaves the
            // launcher without one but does not fail the shortcut.
            QCOMPARE(icon, QStringLiteral("<no Icon>"));
            return;
        }
        QCOMPARE(icon, data + QStringLiteral("/icons/hicolor/256x256/apps/quorvane.png"));
        QImageReader reader(icon);
        QCOMPARE(reader.format(), QByteArray("png"));
        // The size has to agree with the 256x256 folder the icon was installed in.
        QCOMPARE(reader.size(), QSize(256, 256));
    }

    void secondSaveReplacesBoth()
    {
        const QString path = m_dir.filePath(QStringLiteral("Quorvane.lnk"));
        QCOMPARE(SaveSample(path, QStringLiteral("/opt/first/clock")), S_OK);
        const QByteArray firstLink = ReadAll(path);
        QCOMPARE(SaveSample(path, QStringLiteral("/opt/second/clock")), S_OK);
        // The two targets differ, so equal bytes would mean that the second save had not replaced
        // the first link.
        QVERIFY(ReadAll(path) != firstLink);
        QVERIFY(ReadAll(path).contains("/opt/second/clock"));
        QCOMPARE(ParseExec(LauncherValue(m_dir.filePath(QStringLiteral("Quorvane.desktop")), QStringLiteral("Exec"))).value(0),
                 QStringLiteral("/opt/second/clock"));
        // No temporary is left beside them.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"Quorvane.desktop", "Quorvane.lnk"}));
    }

    void saveFailure_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<HRESULT>("result");
        QTest::newRow("missing folder") << "missing" << false << E_PATHNOTFOUND;
        // A file standing where the folder should be gives the same code as a folder that does not
        // exist.
        QTest::newRow("folder is a file") << "plain-file" << false << E_PATHNOTFOUND;
        QTest::newRow("read-only folder") << "locked" << true << E_ACCESSDENIED;
    }
    void saveFailure()
    {
        QFETCH(QString, folder);
        QFETCH(bool, readOnly);
        QFETCH(HRESULT, result);
        if (readOnly && geteuid() == 0)
            QSKIP("running as root: a read-only folder can still be written");
        // This file is made in every row, not just in the one that uses it as a folder, so the
        // listing of the temporary folder at the end is the same for all rows.
        QFile plain(m_dir.filePath(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        if (readOnly) {
            QVERIFY(QDir(m_dir.path()).mkdir(folder));
            QFile::setPermissions(m_dir.filePath(folder), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const HRESULT saved = SaveSample(m_dir.filePath(folder) + QStringLiteral("/Quorvane.lnk"));
        QCOMPARE(saved, result);
        QVERIFY(Failed(saved));
        // For a folder that is missing or is a file this list is empty in any case; it tells
        // something in the read-only row, where a leftover could be seen.
        QCOMPARE(QDir(m_dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"plain-file"});
        // With write permission back, cleanup can delete whatever the folder holds.
        if (readOnly)
            QFile::setPermissions(m_dir.filePath(folder), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                               | QFileDevice::ExeOwner);
    }

    void setPathStripsQuotes_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        QTest::newRow("quoted") << "\"/opt/my clock/clock\"" << "/opt/my clock/clock";
        QTest::newRow("plain") << "/opt/clock" << "/opt/clock";
        // Quotes come off only as a pair around the whole path. One at the start alone belongs to
        // the name and stays.
        QTest::newRow("opening quote only") << "\"/opt/clock" << "\"/opt/clock";
        // This single character is both the first and the last of the string, so a test of the two
        // ends alone would take it for a pair.
        QTest::newRow("one quote") << "\"" << "\"";
        QTest::newRow("inner quotes stay") << "/opt/\"x\"/clock" << "/opt/\"x\"/clock";
    }
    void setPathStripsQuotes()
    {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        std::shared_ptr<IPersistFile> file;
        const auto link = NewLink(file);
        QCOMPARE(link->SetPath(given), S_OK);
        QCOMPARE(link->Path(), kept);
    }

    void oleErrorText_data()
    {
        QTest::addColumn<HRESULT>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("access denied") << E_ACCESSDENIED << "Access is denied.";
        QTest::newRow("path not found") << E_PATHNOTFOUND << "The system cannot find the path specified.";
        QTest::newRow("no interface") << E_NOINTERFACE << "No such interface supported";
        QTest::newRow("invalid argument") << E_INVALIDARG << "The parameter is incorrect.";
        QTest::newRow("E_FAIL has no text") << E_FAIL << "OLE error 80004005";
        // The code is shown as eight hexadecimal digits, filled with zeros on the left: ABCD
        // becomes 0000abcd.
        QTest::newRow("leading zeros kept") << HRESULT(0x0000ABCD) << "OLE error 0000abcd";
        QTest::newRow("lower-case digits") << HRESULT(0x8ABCDEF0) << "OLE error 8abcdef0";
    }
    void oleErrorText()
    {
        QFETCH(HRESULT, code);
        QFETCH(QString, text);
        // The same text must come out by three ways: the function, the general system message and
        // the exception, which also has to keep the code itself.
        QCOMPARE(OleErrorText(code), text);
        QCOMPARE(SysErrorMessage(code), text);
        QCOMPARE(EOleSysError(code).Message(), text);
        QCOMPARE(EOleSysError(code).ErrorCode(), code);
    }

    void creationFailures()
    {
        // The three values are the result of the creation, whether the object then gives its link
        // interface, and whether it gives its file interface. With E_FAIL first the other two do
        // not matter, as there is no object to ask.
        SetShellLinkCreationForTesting(ShellLinkCreationForTesting{E_FAIL, true, true});
        std::shared_ptr<ShellLinkObject> object;
        QCOMPARE(CoCreateShellLink(object), E_FAIL);
        QVERIFY(!object);
        try {
            // The same failure that CoCreateShellLink returns as a code is raised here as an
            // exception carrying that code.
            CreateShellLink();
            QFAIL("a failed creation must raise");
        } catch (const EOleSysError &e) {
            QCOMPARE(e.ErrorCode(), E_FAIL);
            QCOMPARE(e.Message(), QStringLiteral("OLE error 80004005"));
        }

        SetShellLinkCreationForTesting(ShellLinkCreationForTesting{S_OK, true, false});
        object = CreateShellLink();
        std::shared_ptr<IShellLinkA> link;
        std::shared_ptr<IPersistFile> file;
        QCOMPARE(object->QueryShellLink(link), S_OK);
        QCOMPARE(object->QueryPersistFile(file), E_NOINTERFACE);
        QVERIFY(!file);

        SetShellLinkCreationForTesting(ShellLinkCreationForTesting{S_OK, false, true});
        // `link` still holds the interface from the successful query above, so the check after
        // this one shows that a refused query empties the pointer and does not leave the old one
        // in place.
        QCOMPARE(CreateShellLink()->QueryShellLink(link), E_NOINTERFACE);
        QVERIFY(!link);
    }

    // Only answers that start nothing: a test never opens a browser.
    void shellExecuteFailures_data()
    {
        // As with the Windows call of this name, results up to 32 are errors: 2 is a file not
        // found, 31 a file or verb with nothing to handle it.
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("result");
        QTest::newRow("missing file") << QByteArray("open") << "/nonexistent/quorvane/readme.txt" << 2;
        QTest::newRow("empty name") << QByteArray("open") << "" << 2;
        QTest::newRow("unsupported verb") << QByteArray("print") << "https://example.org/" << 31;
        // This row depends on QTEST_GUILESS_MAIN at the end, which creates no GUI application.
        // Under a GUI main the same call might open the address.
        QTest::newRow("no GUI application") << QByteArray("open") << "https://example.org/" << 31;
    }
    void shellExecuteFailures()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, file);
        QFETCH(int, result);
        QCOMPARE(ShellExecuteA(nullptr, verb.constData(), file, QString(), QString(), SW_SHOWNORMAL), result);
    }

    void shellExecuteSeam()
    {
        QList<ShellExecuteCall> calls;
        // The function put in place records the call and starts nothing. It holds a reference to
        // the local list, so it must not stay set once this test is over. Its 42 is above 32,
        // which counts as success, and the caller must get that number back unchanged.
        SetShellExecuteForTesting([&calls](const ShellExecuteCall &call) {
            calls += call;
            return 42;
        });
        QCOMPARE(ShellExecuteA(nullptr, "open", QStringLiteral("https://quorvane.example.org/"), QString(), QString(),
                               SW_SHOWNORMAL),
                 42);
        SetShellExecuteForTesting(nullptr);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].Verb, QStringLiteral("open"));
        QCOMPARE(calls[0].File, QStringLiteral("https://quorvane.example.org/"));
        QCOMPARE(calls[0].ShowCommand, SW_SHOWNORMAL);
    }

    void backslashInAFolderNameIsKept_data()
    {
        QTest::addColumn<QString>("join");
        QTest::newRow("joined with a slash") << QStringLiteral("/");
        QTest::newRow("joined with a backslash") << QStringLiteral("\\");
    }

    void backslashInAFolderNameIsKept()
    {
        QFETCH(QString, join);
        // A desktop folder "A\B" beside a folder "A" holding "B": the link goes to the first.
        const QString desktop = m_dir.filePath(QStringLiteral("A\\B"));
        QVERIFY(QDir().mkpath(desktop));
        // This second folder makes a wrong conversion visible: if every backslash became a slash,
        // the save would still succeed but land here, and the last check would find the folder not
        // empty.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("A/B"))));
        QCOMPARE(SaveSample(desktop + join + QStringLiteral("Quorvane.lnk")), S_OK);
        QCOMPARE(QDir(desktop).entryList(QDir::Files), (QStringList{"Quorvane.desktop", "Quorvane.lnk"}));
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("A/B"))).isEmpty());
    }

    void aShortWriteFailsTheSaveAndLeavesNoFile()
    {
        // A file size limit cuts the writes short, even for root; its signal is ignored so
        // that the write reports it instead.
        rlimit oldLimit{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        // The signal is ignored before the limit is lowered, since its default action would end
        // the test process at the first write that is too long. Both are put back in the reverse
        // order.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = oldLimit;
        // Only the soft limit is lowered. The hard one stays, so the old value can be restored
        // without privileges. At 64 bytes not even the link's 76-byte header fits.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The result is checked after the limit is lifted, so that a failing check can neither
        // leave the process limited nor write its report under the limit.
        const HRESULT result = SaveSample(m_dir.filePath(QStringLiteral("Quorvane.lnk")));
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);

        // Either code is a correct report of a write cut short; what counts is that the save fails
        // and the folder is as empty as before.
        QVERIFY(result == E_DISKFULL || result == STG_E_WRITEFAULT);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void cleanup()
    {
        SetShellLinkCreationForTesting(std::nullopt);
        // Removing the folder with its contents and making it again at the same path gives the
        // next row an empty one, while m_dir goes on naming that path.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

private:
    // One folder serves the whole run and is deleted with the test object.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(tst_ShellLink)
#include "tst_shell_link.moc"
