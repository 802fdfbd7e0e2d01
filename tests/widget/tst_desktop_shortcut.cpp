// SPDX-License-Identifier: MIT
#include "platform/application.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/shell_link.h"
#include "platform/sysutils.h"
#include "settings/vaksys.h"
#include "setup/Form_CreateDesktopShortcut.h"
#include "setup/Form_Main.h"
#include "setup/controls.h"
#include "tests/common/launcher_readers.h"
#include "tests/common/message_boxes.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const QString kSuccess = QStringLiteral("The desktop shortcut has been created successfully");

// Missing parent folders are made first, so a caller can name a path several levels below the
// temporary root, and a file already there is emptied before writing. QVERIFY2 leaves only this
// helper: after a failed open the test is marked as failed, but its caller runs on.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Comparing the split arguments instead of the raw Exec text lets a test tell one path with a
// blank from two arguments.
QStringList ExecArgv(const QString &launcher)
{
    return ParseExec(LauncherValue(launcher, QStringLiteral("Exec")));
}

/// What one showing of the dialog did when OK was pressed in it.
struct OkOutcome {
    int Result = mrNone;   ///< ShowModal's result
    bool StayedOpen = false; ///< still shown and without a modal result after OK
};

} // namespace

// Each test runs in a temporary root of its own that takes the place of the home, configuration
// and data folders, with a small program file inside it. init() builds that world and cleanup()
// takes it down, also between the rows of a data-driven test. The tests press OK through PressOK()
// or open the dialog from the setup window, then judge by three things: the files on disk, the
// recorded message boxes and AppConfig->SettingsFile.
class tst_DesktopShortcut : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void okWritesSettingsLinkAndLauncher();
    void programPathsReachTheLinkAndTheLauncherWhole_data();
    void programPathsReachTheLinkAndTheLauncherWhole();
    void secondRunReplacesBothFiles();
    void unwritableSettingsFileWritesNoLink();
    void failedLinkSaveKeepsTheSettingsFileWritten();
    void linkObjectFailuresWriteNothing_data();
    void linkObjectFailuresWriteNothing();
    void noDesktopFolderWritesNothing_data();
    void noDesktopFolderWritesNothing();
    void closeBoxWritesNothingButTheSettingsHoldTheControls();

private:
    void UseProgram(const QString &relativePath);
    OkOutcome PressOK();
    QString Desktop() const { return m_root->path() + QStringLiteral("/home/Desktop"); }
    QString LinkPath() const { return Desktop() + QStringLiteral("/Quorvane.lnk"); }
    QString LauncherPath() const { return Desktop() + QStringLiteral("/Quorvane.desktop"); }
    QStringList Errors() const;
    QStringList Plain() const;
    void VerifyNothingWritten(const QString &settingsFileBefore);

    // Owns the folder tree, and the path helpers above dereference it, so they work only between
    // init() and the end of cleanup().
    std::unique_ptr<QTemporaryDir> m_root;
    // Absolute path of the current program file. UseProgram() changes it, so a test that needs the
    // earlier path must copy it first.
    QString m_program;
    // Collects the boxes of the whole test, not of one PressOK(): two successful runs leave two
    // plain entries.
    QList<MessageBoxRequest> m_boxes;
    // Runs parallel to kEnvironment by index. A null entry means that the variable was not set at
    // all.
    QList<QByteArray> m_savedEnvironment;
};

namespace {
// A variable that init() changes has to be listed here, or its temporary value would leak into the
// following tests.
const QList<QByteArray> kEnvironment{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS",
                                     "XDG_RUNTIME_DIR"};
}

void tst_DesktopShortcut::initTestCase()
{
    Application->Initialize();
    InitializeSettingsStore();
}

void tst_DesktopShortcut::cleanupTestCase()
{
    FinalizeSettingsStore();
}

// The order matters: the root must exist before a path is built from it, the old environment must
// be saved before it is replaced, and the program file comes last because it lies below the root.
void tst_DesktopShortcut::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // init() also runs for each data row, so the list is emptied to keep one entry per name.
    m_savedEnvironment.clear();
    for (const QByteArray &name : kEnvironment)
        m_savedEnvironment.append(qgetenv(name.constData()));
    // The desktop folder comes from HOME and the user dirs, the icon folder from the data
    // folder; no session bus, so that the launcher's trust mark never reaches the real session.
    qputenv("HOME", QFile::encodeName(m_root->path() + QStringLiteral("/home")));
    // The folder itself is not created, so by default there is no user-dirs.dirs and the desktop
    // is home/Desktop. noDesktopFolderWritesNothing() writes that file here to redirect it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root->path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root->path() + QStringLiteral("/data")));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    // OK is refused when this folder is missing, as noDesktopFolderWritesNothing() checks, so the
    // other tests need it from the start.
    QVERIFY(QDir().mkpath(Desktop()));
    // The blank in the folder name makes even the plain tests depend on correct quoting.
    UseProgram(QStringLiteral("Quorvane Programs/quorvane"));

    m_boxes.clear();
    RecordMessageBoxes(m_boxes);
}

// Runs after a failed test too. That matters for the modal and message box handlers: lambdas
// installed by a test refer to its local variables, which are gone by now.
void tst_DesktopShortcut::cleanup()
{
    TForm::SetModalHandlerForTesting({});
    SetMessageBoxHandlerForTesting({});
    SetShellLinkCreationForTesting(std::nullopt);
    SetFontFamiliesForTesting({});
    SetProgramFilePathForTesting(QString());
    for (qsizetype i = 0; i < kEnvironment.size(); ++i) {
        // Unset and set to an empty text are different states, so a null entry is removed from the
        // environment and not written back as an empty value.
        if (m_savedEnvironment.at(i).isNull())
            qunsetenv(kEnvironment.at(i).constData());
        else
            qputenv(kEnvironment.at(i).constData(), m_savedEnvironment.at(i));
    }
    // Comes after the variables are restored, so none of them still names the deleted tree.
    m_root.reset();
}

// Can be called again within a test to move the program; the earlier file stays on disk.
// SettingsFile is assigned on each call because a successful OK leaves it empty.
void tst_DesktopShortcut::UseProgram(const QString &relativePath)
{
    m_program = m_root->path() + QLatin1Char('/') + relativePath;
    WriteFile(m_program, "#!/bin/sh\n");
    SetProgramFilePathForTesting(m_program);
    AppConfig->SettingsFile = DefaultSettingsPath();
}

// ShowModal() would wait for a user, so the installed handler acts in the user's place and
// supplies the modal result. After a success the outcome is mrOK with StayedOpen false; after a
// refused OK it is mrCancel with StayedOpen true, where mrCancel comes from the handler and not
// from the button.
OkOutcome tst_DesktopShortcut::PressOK()
{
    OkOutcome outcome;
    // Declared before the dialog, so it is destroyed after it. In the other order a parent would
    // delete its child dialog and the unique_ptr would delete it a second time.
    QWidget owner;
    const std::unique_ptr<TfrmCreateDesktopShortcut> dialog(TForm::Create<TfrmCreateDesktopShortcut>(&owner));
    TForm::SetModalHandlerForTesting([&](TForm &form) -> std::optional<int> {
        QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        // The simulated click is handled before mouseClick() returns, so the result of OK is
        // already settled here. It must be read before the handler returns, since that ends the
        // showing.
        outcome.StayedOpen = form.ModalResult() == mrNone && form.isVisible();
        // A dialog left open is then closed with its close box.
        return form.ModalResult() != mrNone ? form.ModalResult() : mrCancel;
    });
    outcome.Result = dialog->ShowModal();
    // The handler holds references to outcome and dialog, so it is removed before they go out of
    // scope.
    TForm::SetModalHandlerForTesting({});
    return outcome;
}

QStringList tst_DesktopShortcut::Errors() const
{
    return TextsOfKind(m_boxes, MessageBoxKind::Error);
}

QStringList tst_DesktopShortcut::Plain() const
{
    return TextsOfKind(m_boxes, MessageBoxKind::Plain);
}

// The caller takes settingsFileBefore ahead of pressing OK, because a run that gets as far as
// saving changes SettingsFile. Errors are left to the caller, as the texts differ. A failing check
// returns from this helper only.
void tst_DesktopShortcut::VerifyNothingWritten(const QString &settingsFileBefore)
{
    QVERIFY(Plain().isEmpty());
    QVERIFY(!QFileInfo::exists(DesktopShortcutSettingsFile()));
    QVERIFY(!QFileInfo::exists(LinkPath()));
    QVERIFY(!QFileInfo::exists(LauncherPath()));
    QCOMPARE(AppConfig->SettingsFile, settingsFileBefore);
}

void tst_DesktopShortcut::okWritesSettingsLinkAndLauncher()
{
    // A text that would not be in the file by default: finding it later shows that the current
    // settings were saved, not merely that a file was made.
    AppConfig->CountdownCaption = QStringLiteral("Shortcut caption");
    const OkOutcome outcome = PressOK();

    QCOMPARE(outcome.Result, mrOK);
    QVERIFY(Errors().isEmpty());
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().Kind, MessageBoxKind::Plain);
    QCOMPARE(m_boxes.first().Text, kSuccess);
    QCOMPARE(m_boxes.first().Caption, QStringLiteral("quorvane"));
    // Later saves of the setup window go to the default file again.
    QCOMPARE(AppConfig->SettingsFile, QString());

    const QString folder = m_root->path() + QStringLiteral("/Quorvane Programs/");
    const QString settings = folder + QStringLiteral("quorvane.ini");
    QCOMPARE(DesktopShortcutSettingsFile(), settings);
    QVERIFY(ReadAll(settings).contains("Shortcut caption"));
    QVERIFY(QFileInfo(LinkPath()).isFile());
    QVERIFY(QFileInfo(LauncherPath()).isFile());
    // The settings path holds a blank from the folder name, yet it has to arrive as one argument,
    // which gives exactly three elements.
    QCOMPARE(ExecArgv(LauncherPath()), (QStringList{m_program, QStringLiteral("1:1"), settings}));
    QCOMPARE(LauncherValue(LauncherPath(), QStringLiteral("Path")), folder);
    // A desktop draws the launcher's icon from an image, never from the program file.
    QImageReader icon(LauncherValue(LauncherPath(), QStringLiteral("Icon")));
    QVERIFY2(icon.canRead(), qPrintable(icon.fileName() + QStringLiteral(": ") + icon.errorString()));
    QCOMPARE(icon.format(), QByteArray("png"));
    // The image lies below the redirected data folder, so it goes away with the temporary root.
    QVERIFY(icon.fileName().startsWith(m_root->path() + QStringLiteral("/data/icons/")));

    const QString report = LnkInfo(LinkPath());
    // The skip stands after the launcher checks, so these still count on a machine without the
    // tool. QSKIP ends the test at once.
    if (report.isNull())
        QSKIP("lnkinfo (Debian package liblnk-utils) is not installed: the written link cannot be read back");
    QCOMPARE(LnkInfoField(report, QStringLiteral("Local path")), m_program);
    // A link stores its arguments as one string, unlike the list compared above, so the path must
    // be wrapped in double quotes to survive its blank.
    QCOMPARE(LnkInfoField(report, QStringLiteral("Command line arguments")),
             QStringLiteral("1:1 \"%1\"").arg(settings));
    QCOMPARE(LnkInfoField(report, QStringLiteral("Working directory")), folder);
    QCOMPARE(LnkInfoField(report, QStringLiteral("Relative path")), folder);
    QCOMPARE(LnkInfoField(report, QStringLiteral("Description")),
             QStringLiteral("Starts Quorvane without setup screen."));
    QCOMPARE(LnkInfoField(report, QStringLiteral("Icon location")), m_program);
}

// Each row puts characters into the path that some step between the dialog and the started program
// could split, expand or lose.
void tst_DesktopShortcut::programPathsReachTheLinkAndTheLauncherWhole_data()
{
    QTest::addColumn<QString>("program");

    // The two blanks in a row would show up a path that was split at blanks and joined again with
    // single ones.
    QTest::newRow("blanks in folder and name") << QStringLiteral("My  Programs/quor vane");
    QTest::newRow("double quote in the name") << QStringLiteral("bin/quo\"rvane");
    QTest::newRow("double quotes in the folder") << QStringLiteral("My \"Clock\" dir/quorvane");
    QTest::newRow("Latin-1 letters") << QStringLiteral("Programme für Uhren/Quorväne");
    // These characters have no Latin-1 byte, so the path comes back whole only if no step narrows
    // it to that set.
    QTest::newRow("beyond Latin-1") << QStringLiteral("時計/quorvane ⏰");
    // In an Exec line a percent sign starts a field code, while a dollar sign and backquotes are
    // expanded by a shell inside double quotes.
    QTest::newRow("percent, dollar, quote marks") << QStringLiteral("100% $HOME 'x' `y`/quorvane");
}

void tst_DesktopShortcut::programPathsReachTheLinkAndTheLauncherWhole()
{
    QFETCH(QString, program);
    UseProgram(program);

    QCOMPARE(PressOK().Result, mrOK);
    QCOMPARE(Errors(), QStringList());

    const QString folder = QFileInfo(m_program).path() + QLatin1Char('/');
    // The settings file keeps its fixed name whatever the program is called: for Programme für
    // Uhren/Quorväne it is Programme für Uhren/quorvane.ini.
    const QString settings = folder + QStringLiteral("quorvane.ini");
    QVERIFY(QFileInfo(settings).isFile());
    // For the row with a percent sign the list grows to six elements: /bin/sh, -c, the script,
    // then these three. The shell takes the program as $0 and the other two as "$@", so exec
    // starts it with the same arguments as a direct start.
    QStringList argv{m_program, QStringLiteral("1:1"), settings};
    if (m_program.contains(QLatin1Char('%'))) // started by the shell, which the desktop finds
        argv = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\"")} + argv;
    QCOMPARE(ExecArgv(LauncherPath()), argv);
    QCOMPARE(LauncherValue(LauncherPath(), QStringLiteral("Path")), folder);

    const QString report = LnkInfo(LinkPath());
    if (report.isNull())
        QSKIP("lnkinfo (Debian package liblnk-utils) is not installed: the written link cannot be read back");
    // No row's path holds a backslash: only its double quotes are escaped, as \".
    QCOMPARE(LnkInfoField(report, QStringLiteral("Command line arguments")),
             QStringLiteral("1:1 \"%1\"").arg(QString(settings).replace(QLatin1String("\""), QLatin1String("\\\""))));
    // The icon field takes the path as it is: double quotes in it are neither escaped nor wrapped.
    QCOMPARE(LnkInfoField(report, QStringLiteral("Icon location")), m_program);
}

// Starts from stale files that are no valid results, then runs the dialog twice with the program
// moved in between. The files must follow the latest program, with nothing left over beside them.
void tst_DesktopShortcut::secondRunReplacesBothFiles()
{
    WriteFile(LinkPath(), "an old link");
    WriteFile(LauncherPath(), "[Desktop Entry]\nExec=/old/program\n");
    QCOMPARE(PressOK().Result, mrOK);
    // Kept because the next UseProgram() overwrites m_program.
    const QString first = m_program;
    QCOMPARE(ExecArgv(LauncherPath()).value(0), first);

    UseProgram(QStringLiteral("moved/quorvane"));
    QCOMPARE(PressOK().Result, mrOK);
    QCOMPARE(Plain(), (QStringList{kSuccess, kSuccess}));
    QCOMPARE(ExecArgv(LauncherPath()),
             (QStringList{m_program, QStringLiteral("1:1"), DesktopShortcutSettingsFile()}));
    // Hidden files are included so that a temporary file left behind under a dot name would be
    // noticed. The list is sorted by name, which puts the .desktop file first.
    QCOMPARE(QDir(Desktop()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("Quorvane.desktop"), QStringLiteral("Quorvane.lnk")}));
    const QString report = LnkInfo(LinkPath());
    if (report.isNull())
        QSKIP("lnkinfo (Debian package liblnk-utils) is not installed: the written link cannot be read back");
    QCOMPARE(LnkInfoField(report, QStringLiteral("Local path")), m_program);
}

void tst_DesktopShortcut::unwritableSettingsFileWritesNoLink()
{
    const QString settings = DesktopShortcutSettingsFile();
    // A folder at the file's own path makes opening it for writing fail even for root, whom
    // missing permissions would not stop.
    QVERIFY(QDir().mkpath(settings));

    const OkOutcome outcome = PressOK();

    QVERIFY(outcome.StayedOpen);
    QCOMPARE(outcome.Result, mrCancel);
    QCOMPARE(Errors(), QStringList{QStringLiteral("Unable to write to %1.").arg(settings)});
    QVERIFY(Plain().isEmpty());
    QVERIFY(!QFileInfo::exists(LinkPath()));
    QVERIFY(!QFileInfo::exists(LauncherPath()));
    // The setup window's next save targets the shortcut's settings file.
    QCOMPARE(AppConfig->SettingsFile, settings);
}

void tst_DesktopShortcut::failedLinkSaveKeepsTheSettingsFileWritten()
{
    // A folder where the link should go: the shell's save fails with access denied.
    QVERIFY(QDir().mkpath(LinkPath()));

    const OkOutcome outcome = PressOK();

    QVERIFY(outcome.StayedOpen);
    QCOMPARE(Errors(), QStringList{OleErrorText(E_ACCESSDENIED)});
    QVERIFY(Plain().isEmpty());
    // Shows the order of the work: the settings are written first, then the link, then the
    // launcher. A failing link therefore leaves the settings file in place and no launcher.
    QVERIFY(QFileInfo(DesktopShortcutSettingsFile()).isFile());
    QVERIFY(!QFileInfo::exists(LauncherPath()));
    // Already cleared although the link failed, unlike after a failed write of the settings, where
    // it still names the shortcut's file.
    QCOMPARE(AppConfig->SettingsFile, QString());
}

// The first two rows make the creation itself fail. The last two let it succeed with S_OK but take
// away one of the interfaces that are needed afterwards.
void tst_DesktopShortcut::linkObjectFailuresWriteNothing_data()
{
    QTest::addColumn<HRESULT>("createResult");
    QTest::addColumn<bool>("hasShellLink");
    QTest::addColumn<bool>("hasPersistFile");
    QTest::addColumn<QString>("error");

    QTest::newRow("class not registered") << REGDB_E_CLASSNOTREG << true << true
                                          << QStringLiteral("Class not registered.");
    // The value does not fit a signed 32-bit literal, hence the cast. With no system text to show,
    // the message falls back to the code in hexadecimal.
    QTest::newRow("code without a system text") << HRESULT(0x80041234) << true << true
                                                << QStringLiteral("OLE error 80041234.");
    QTest::newRow("no IShellLinkA") << S_OK << false << true << QStringLiteral("Interface not supported.");
    QTest::newRow("no IPersistFile") << S_OK << true << false << QStringLiteral("Interface not supported.");
}

void tst_DesktopShortcut::linkObjectFailuresWriteNothing()
{
    QFETCH(HRESULT, createResult);
    QFETCH(bool, hasShellLink);
    QFETCH(bool, hasPersistFile);
    QFETCH(QString, error);
    SetShellLinkCreationForTesting(ShellLinkCreationForTesting{createResult, hasShellLink, hasPersistFile});
    const QString before = AppConfig->SettingsFile;

    const OkOutcome outcome = PressOK();

    QVERIFY(outcome.StayedOpen);
    QCOMPARE(Errors(), QStringList{error});
    // Not even the settings file exists, so the link object must be obtained before anything is
    // written. Only a failure in the later save leaves that file behind.
    VerifyNothingWritten(before);
}

void tst_DesktopShortcut::noDesktopFolderWritesNothing_data()
{
    QTest::addColumn<QString>("userDirs");   // the user dirs file's content; empty: no file
    QTest::addColumn<QString>("desktop");    // below the temporary root
    QTest::addColumn<bool>("fileInItsPlace");

    QTest::newRow("default desktop missing") << QString() << QStringLiteral("/home/Desktop") << false;
    // $HOME stands for home below the temporary root, so the error has to name home/Schreibtisch
    // and not the default folder, which is missing as well.
    QTest::newRow("user dirs name a missing folder")
        << QStringLiteral("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << QStringLiteral("/home/Schreibtisch") << false;
    QTest::newRow("a file where the folder should be") << QString() << QStringLiteral("/home/Desktop") << true;
}

void tst_DesktopShortcut::noDesktopFolderWritesNothing()
{
    QFETCH(QString, userDirs);
    QFETCH(QString, desktop);
    QFETCH(bool, fileInItsPlace);
    // init() has created the default desktop, so it is removed for all rows.
    QVERIFY(QDir(Desktop()).removeRecursively());
    if (!userDirs.isEmpty())
        WriteFile(m_root->path() + QStringLiteral("/config/user-dirs.dirs"), userDirs.toUtf8());
    const QString folder = m_root->path() + desktop;
    // Here the path does exist, so a check for mere existence would let it pass; it has to be a
    // folder.
    if (fileInItsPlace)
        WriteFile(folder, "not a folder");
    const QString before = AppConfig->SettingsFile;

    const OkOutcome outcome = PressOK();

    QVERIFY(outcome.StayedOpen);
    QCOMPARE(Errors(), QStringList{QStringLiteral("The desktop folder \"%1\" does not exist.").arg(folder)});
    VerifyNothingWritten(before);
    // VerifyNothingWritten() looks only in home/Desktop, so the redirected folder of the second
    // row needs this check of its own.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Quorvane.lnk")));
}

// Opens the dialog from the setup window's menu instead of creating it directly, which also covers
// its parent, its font and its release after closing.
void tst_DesktopShortcut::closeBoxWritesNothingButTheSettingsHoldTheControls()
{
    // With the newer dialog face installed, the dialog receives the dialog font rule.
    SetFontFamiliesForTesting({QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")});
    const std::unique_ptr<TfrmConfig> setup(TForm::Create<TfrmConfig>());
    setup->edtCountdownCaption->setText(QStringLiteral("Typed, never saved"));
    // Set to the opposite of the stored value, so that a control whose state is not taken over
    // cannot pass by chance.
    setup->ckbShowSeconds->setChecked(!AppConfig->ShowSeconds);
    const bool showSeconds = setup->ckbShowSeconds->isChecked();
    const QString before = AppConfig->SettingsFile;

    // Becomes null when the dialog is deleted, which lets the test see the release without
    // touching freed memory.
    QPointer<TForm> shown;
    QString family;
    int pixelSize = 0;
    TForm::SetModalHandlerForTesting([&](TForm &form) -> std::optional<int> {
        shown = &form;
        // Any other form, or one with another parent, is aborted at once; family then stays empty
        // and the comparison below fails.
        if (!qobject_cast<TfrmCreateDesktopShortcut *>(&form) || form.parentWidget() != setup.get())
            return mrAbort;
        family = form.font().family();
        pixelSize = form.font().pixelSize();
        form.Close(); // the close box
        // No result of the handler's own: the outcome is left to the Close() just called.
        return std::nullopt;
    });
    // Runs the whole showing before it returns, so the captured values can be checked directly
    // afterwards.
    setup->mnCreateDesktopShortcut->trigger();

    QVERIFY(Errors().isEmpty());
    QVERIFY(shown.isNull()); // freed once its modal showing returned
    QCOMPARE(family, QStringLiteral("Segoe UI"));
    // 11 * 96 / 72 is 14.67, which rounds to 15.
    QCOMPARE(pixelSize, 15); // 11 points at 96 pixels per inch
    VerifyNothingWritten(before);
    // The typed values are in AppConfig, as checked next, but only in memory: opening the dialog
    // took them over without saving them.
    QVERIFY(!QFileInfo::exists(DefaultSettingsPath()));
    QCOMPARE(QString(AppConfig->CountdownCaption), QStringLiteral("Typed, never saved"));
    QCOMPARE(AppConfig->ShowSeconds, showSeconds);
}

QTEST_MAIN(tst_DesktopShortcut)
#include "tst_desktop_shortcut.moc"
