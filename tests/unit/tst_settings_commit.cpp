// SPDX-License-Identifier: MIT
// Save as it meets faults in a real process: a file size limit, a full file system, a folder
// that takes no new file, kill -9 at any moment, two processes saving at once. Each Save
// leaves the old file or the new one, byte for byte, and no temporary file.
#include "tests/common/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString kSaver = QStringLiteral(SETTINGS_SAVER);
const QString kFixture = QStringLiteral(QUORVANE_TEST_DATA "/settings/full.ini");
const QString kSettingsName = QStringLiteral("quorvane.ini");
const QString kLeftOver = QStringLiteral(".quorvane.ini.saving");
constexpr uid_t kNobody = 65534;

struct SaverRun {
    int exitCode = -1;
    QString error;
};

// One run of the saver; `asNobody` runs it as a user who may write the file but not its folder.
SaverRun RunSaver(const QStringList &arguments, bool asNobody = false)
{
    QProcess saver;
    saver.setProgram(kSaver);
    saver.setArguments(arguments);
    if (asNobody) {
        saver.setChildProcessModifier([] {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(3);
        });
    }
    saver.start();
    if (!saver.waitForFinished(30000))
        return {};
    return {saver.exitStatus() == QProcess::NormalExit ? saver.exitCode() : -1,
            QString::fromUtf8(saver.readAllStandardError()).trimmed()};
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The process's own mount namespace, once, so that what the tests mount is theirs alone.
bool OwnMountNamespace()
{
    static const bool own = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

// A small tmpfs at `folder`, filled after `keep` is copied in until `freePages` pages are left.
QString MountFullFileSystem(const QString &folder, const QString &keep, int freePages)
{
    if (!OwnMountNamespace())
        return QStringLiteral("cannot make a mount namespace here (%1)").arg(qt_error_string(errno));
    const QByteArray where = QFile::encodeName(folder);
    if (mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        return QStringLiteral("cannot mount a tmpfs here (%1)").arg(qt_error_string(errno));
    if (!QFile::copy(keep, folder + QLatin1Char('/') + kSettingsName))
        return QStringLiteral("cannot copy the settings into the tmpfs");
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("cannot fill the tmpfs");
    const QByteArray page(4096, 'f');
    while (filler.write(page) == page.size()) {
    }
    filler.resize(filler.size() - (filler.size() % 4096) - 4096 * freePages);
    return {};
}

} // namespace

class tst_SettingsCommit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedSaveLeavesTheOldFile_data();
    void failedSaveLeavesTheOldFile();
    void killedSavesLeaveOneSaveEach_data();
    void killedSavesLeaveOneSaveEach();
    void killedShortcutSavesLeaveWholeFiles();
    void syncedBeforeAndAfterTheRename();

private:
    QString settings() const { return m_folder + QLatin1Char('/') + kSettingsName; }
    QByteArray SavedBytes(const QStringList &options, const QString &which);
    void KillLoop(const QStringList &arguments, int runs, const std::function<QString()> &check);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void tst_SettingsCommit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Other users may pass through, so that a saver run as one reaches its folder.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther));
    m_folder = m_dir->filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkdir(m_folder));
}

void tst_SettingsCommit::cleanup()
{
    umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dir.reset();
}

// What one Save of `which` over the fixture leaves, in a folder of its own.
QByteArray tst_SettingsCommit::SavedBytes(const QStringList &options, const QString &which)
{
    const QString path = m_dir->filePath(QStringLiteral("expected-") + which + QStringLiteral(".ini"));
    QFile::remove(path);
    if (!QFile::copy(kFixture, path) || RunSaver(options + QStringList{which, path}).exitCode != 0)
        return {};
    return ReadAll(path);
}

void tst_SettingsCommit::failedSaveLeavesTheOldFile_data()
{
    QTest::addColumn<int>("room");    // bytes a size limit leaves beyond the old file; 0: none
    QTest::addColumn<int>("freePages"); // a full file system with that room; -1: none
    QTest::addColumn<bool>("inPlace"); // the folder takes no new file, the file may be written
    QTest::addColumn<bool>("named");   // no unnamed temporary files
    // The new file is some 5 KB: the old one and the first few keys fit, the whole does not.
    QTest::newRow("size limit") << 100 << -1 << false << false;
    QTest::newRow("size limit, named temporary") << 100 << -1 << false << true;
    QTest::newRow("size limit, written in place") << 100 << -1 << true << false;
    // A page for a new file as large as the old one, not for the whole new one.
    QTest::newRow("full file system") << 0 << 1 << false << false;
    QTest::newRow("full file system, named temporary") << 0 << 1 << false << true;
    // The old file's page is all there is.
    QTest::newRow("full file system, written in place") << 0 << 0 << true << false;
}

void tst_SettingsCommit::failedSaveLeavesTheOldFile()
{
    QFETCH(int, room);
    QFETCH(int, freePages);
    QFETCH(bool, inPlace);
    QFETCH(bool, named);
    if (freePages >= 0) {
        const QString unmountable = MountFullFileSystem(m_folder, kFixture, freePages);
        if (!unmountable.isEmpty())
            QSKIP(qPrintable(unmountable));
    } else {
        QVERIFY(QFile::copy(kFixture, settings()));
    }
    const bool asNobody = inPlace && geteuid() == 0;
    if (asNobody)
        QCOMPARE(chown(QFile::encodeName(settings()).constData(), kNobody, kNobody), 0);
    else if (inPlace)
        QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray before = ReadAll(settings());
    const QStringList entries = Entries(m_folder);

    QStringList arguments;
    if (room > 0)
        arguments << QStringLiteral("--limit") << QString::number(before.size() + room);
    if (named)
        arguments << QStringLiteral("--named-temporary");
    const SaverRun run = RunSaver(arguments + QStringList{QStringLiteral("b"), settings()}, asNobody);

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.error, QStringLiteral("Unable to write to ") + settings());
    QCOMPARE(ReadAll(settings()), before);
    QCOMPARE(Entries(m_folder), entries);
}

void tst_SettingsCommit::killedSavesLeaveOneSaveEach_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("unnamed temporary") << false;
    QTest::newRow("named temporary") << true;
}

// Two processes save by turns into one folder and are killed at a random moment, `runs` times;
// after each kill `check` tells what is wrong, if anything. How often a kill left a commit's
// temporary name, which the next commit removes, is told at the end.
void tst_SettingsCommit::KillLoop(const QStringList &arguments, int runs, const std::function<QString()> &check)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int leftOvers = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess savers[2];
        for (QProcess &saver : savers)
            saver.start(kSaver, arguments);
        for (QProcess &saver : savers) {
            if (!saver.waitForReadyRead(30000)) {
                QTest::qFail("a saver did not start", __FILE__, __LINE__);
                return;
            }
        }
        usleep(random.bounded(20000));
        for (QProcess &saver : savers) {
            saver.kill();
            saver.waitForFinished();
        }
        for (const QString &entry : Entries(m_folder))
            leftOvers += entry.endsWith(QLatin1String(".saving")) ? 1 : 0;
        const QString wrong = check();
        if (!wrong.isEmpty()) {
            const QString message = QStringLiteral("run %1 (seed %2): %3").arg(run).arg(seed).arg(wrong);
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
            return;
        }
    }
    qInfo("%d of %d kills left a temporary name for the next commit", leftOvers, runs);
}

void tst_SettingsCommit::killedSavesLeaveOneSaveEach()
{
    QFETCH(bool, named);
    const QStringList options = named ? QStringList{QStringLiteral("--named-temporary")} : QStringList{};
    const QByteArray fixture = ReadAll(kFixture);
    const QByteArray savedA = SavedBytes(options, QStringLiteral("a"));
    const QByteArray savedB = SavedBytes(options, QStringLiteral("b"));
    QVERIFY(!savedA.isEmpty() && !savedB.isEmpty() && savedA != savedB);
    QVERIFY(QFile::copy(kFixture, settings()));

    KillLoop(options + QStringList{QStringLiteral("loop"), settings()}, 200, [&] {
        const QByteArray after = ReadAll(settings());
        if (after != fixture && after != savedA && after != savedB)
            return QStringLiteral("a file of %1 bytes that no Save wrote").arg(after.size());
        QStringList entries = Entries(m_folder);
        entries.removeAll(kLeftOver);
        return entries == QStringList{kSettingsName} ? QString() : QStringLiteral("left ") + entries.join(' ');
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(RunSaver(options + QStringList{QStringLiteral("a"), settings()}).exitCode, 0);
    QCOMPARE(ReadAll(settings()), savedA);
    QCOMPARE(Entries(m_folder), QStringList{kSettingsName});
}

void tst_SettingsCommit::killedShortcutSavesLeaveWholeFiles()
{
    // The link and its launcher, each one save's whole, though not always the same save's.
    const QString link = m_folder + QStringLiteral("/Quorvane.lnk");
    const QString launcher = m_folder + QStringLiteral("/Quorvane.desktop");
    QList<QByteArray> links{QByteArray()};
    QList<QByteArray> launchers{QByteArray()};
    for (const QString &which : {QStringLiteral("link-a"), QStringLiteral("link-b")}) {
        QCOMPARE(RunSaver({which, link}).exitCode, 0);
        links << ReadAll(link);
        launchers << ReadAll(launcher);
    }
    QVERIFY(links[1] != links[2] && launchers[1] != launchers[2]);
    QVERIFY(QFile::remove(link) && QFile::remove(launcher));

    const QStringList files{QStringLiteral("Quorvane.desktop"), QStringLiteral("Quorvane.lnk")};
    KillLoop({QStringLiteral("link-loop"), link}, 100, [&] {
        if (!links.contains(ReadAll(link)) || !launchers.contains(ReadAll(launcher)))
            return QStringLiteral("a link or launcher that no save wrote");
        QStringList entries = Entries(m_folder);
        entries.removeIf([](const QString &entry) { return entry.endsWith(QLatin1String(".saving")); });
        return entries.isEmpty() || entries == files ? QString() : QStringLiteral("left ") + entries.join(' ');
    });
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(RunSaver({QStringLiteral("link-a"), link}).exitCode, 0);
    QCOMPARE(Entries(m_folder), files);
}

void tst_SettingsCommit::syncedBeforeAndAfterTheRename()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    QVERIFY(QFile::copy(kFixture, settings()));
    const QString log = m_dir->filePath(QStringLiteral("calls.log"));
    QProcess traced;
    traced.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log,
                          QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2"),
                          kSaver, QStringLiteral("b"), settings()});
    QVERIFY(traced.waitForFinished(30000));
    if (traced.exitCode() != 0 && ReadAll(log).isEmpty())
        QSKIP("strace cannot trace here");
    QCOMPARE(traced.exitCode(), 0);

    // One Save, one rename onto the file: its data synced before, the folder after.
    QStringList calls;
    for (const QByteArray &line : ReadAll(log).split('\n')) {
        const QByteArray name = kSettingsName.toUtf8() + '"';
        const bool ontoTheFile = line.contains('/' + name) || line.contains('"' + name);
        if (line.contains("rename") && ontoTheFile)
            calls << QStringLiteral("rename");
        else if (line.contains("sync("))
            calls << QStringLiteral("sync");
    }
    QCOMPARE(calls.count(QStringLiteral("rename")), 1);
    const qsizetype rename = calls.indexOf(QStringLiteral("rename"));
    QVERIFY2(calls.mid(0, rename).contains(QStringLiteral("sync")), qPrintable(calls.join(' ')));
    QVERIFY2(calls.mid(rename + 1).contains(QStringLiteral("sync")), qPrintable(calls.join(' ')));
}

QTEST_GUILESS_MAIN(tst_SettingsCommit)
#include "tst_settings_commit.moc"
