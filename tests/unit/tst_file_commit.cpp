// SPDX-License-Identifier: MIT
#include "platform/file_commit.h"
#include "tests/common/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Commits files with CommitFiles inside a temporary folder made anew for each test row, then
// checks the content, the permission bits and the list of names left in the folder. CommitFiles
// hands back a failure or nothing, so a negated call states success. One switch shared by the
// process chooses named or unnamed temporary files; tests set it before they commit and cleanup
// sets it back.
mode_t ModeOf(const QString &path)
{
    struct stat info {};
    // The mask 07777 drops the file type and keeps the permission, set-id and sticky bits. A path
    // that stat cannot reach gives 0.
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// The umask can only be read by setting it, so it is 0 for the whole process between the two
// calls.
mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

class tst_FileCommit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mode_data();
    void mode();
    void followsSymbolicLinks();
    void leftOverTemporaryIsRemoved_data();
    void leftOverTemporaryIsRemoved();
    void failureChangesNoFile();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QStringList entries() const
    {
        // Hidden is needed because the temporary name starts with a dot; without it a left-over
        // file would go unnoticed.
        return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FileCommit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_FileCommit::cleanup()
{
    // Runs after a failed test too, so a test that set the switch cannot pass it on to the next
    // one.
    SetNamedTemporaryFilesForTesting(false);
    m_dir.reset();
}

void tst_FileCommit::mode_data()
{
    QTest::addColumn<int>("oldMode"); // 0: no old file
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("expected"); // -1: 0666 less the umask
    QTest::addColumn<bool>("named");
    QTest::newRow("new file") << 0 << 0 << -1 << false;
    QTest::newRow("new file, named temporary") << 0 << 0 << -1 << true;
    QTest::newRow("old file's mode kept") << 0640 << 0 << 0640 << false;
    QTest::newRow("old file's mode kept, named temporary") << 0604 << 0 << 0604 << true;
    // 0755 has execute bits that neither the old 0600 nor a plain 0666 would give, so only the
    // given mode explains the result.
    QTest::newRow("mode given") << 0600 << 0755 << 0755 << false;
}

void tst_FileCommit::mode()
{
    QFETCH(int, oldMode);
    QFETCH(int, given);
    QFETCH(int, expected);
    QFETCH(bool, named);
    SetNamedTemporaryFilesForTesting(named);
    const QString file = path(QStringLiteral("f"));
    if (oldMode != 0) {
        QVERIFY(WriteAll(file, "old"));
        QCOMPARE(chmod(QFile::encodeName(file).constData(), mode_t(oldMode)), 0);
    }
    QVERIFY(!CommitFiles({TFileContent{file, "new", mode_t(given)}}));
    QCOMPARE(ReadAll(file), QByteArray("new"));
    // With a umask of 022 a new file is expected at 0644.
    QCOMPARE(int(ModeOf(file)), expected >= 0 ? expected : int(0666 & ~CurrentUmask()));
    QCOMPARE(entries(), QStringList{"f"});
}

void tst_FileCommit::followsSymbolicLinks()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    const QString target = path(QStringLiteral("real/settings.ini"));
    QVERIFY(WriteAll(target, "old"));
    QVERIFY(QFile::link(target, path(QStringLiteral("link.ini"))));
    QVERIFY(!CommitFiles({TFileContent{path(QStringLiteral("link.ini")), "new"}}));
    // Renaming onto the link's own path would have turned the link into a plain file and left the
    // target old.
    QVERIFY(QFileInfo(path(QStringLiteral("link.ini"))).isSymLink());
    QCOMPARE(ReadAll(target), QByteArray("new"));
    QCOMPARE(QDir(path(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

void tst_FileCommit::leftOverTemporaryIsRemoved_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("unnamed temporary") << false;
    QTest::newRow("named temporary") << true;
}

void tst_FileCommit::leftOverTemporaryIsRemoved()
{
    // What a commit killed between naming its new file and renaming it leaves behind.
    QFETCH(bool, named);
    SetNamedTemporaryFilesForTesting(named);
    const QString file = path(QStringLiteral("settings.ini"));
    QCOMPARE(CommitTemporaryPath(file), path(QStringLiteral(".settings.ini.saving")));
    QVERIFY(WriteAll(CommitTemporaryPath(file), "half a save"));
    // The temporary name is fixed, so the left-over file stands just where a named temporary has
    // to go.
    QVERIFY(!CommitFiles({TFileContent{file, "whole"}}));
    QCOMPARE(ReadAll(file), QByteArray("whole"));
    QCOMPARE(entries(), QStringList{"settings.ini"});
}

void tst_FileCommit::failureChangesNoFile()
{
    // The second file cannot be written: the first one, written already, stays old too.
    const QString first = path(QStringLiteral("first"));
    QVERIFY(WriteAll(first, "old"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("second")));
    const std::optional<TCommitFailure> failure
        = CommitFiles({TFileContent{first, "new"}, TFileContent{path(QStringLiteral("second")), "new"}});
    QVERIFY(failure);
    QCOMPARE(failure->step, TCommitFailure::Create);
    QCOMPARE(failure->error, EISDIR);
    QCOMPARE(ReadAll(first), QByteArray("old"));
    QCOMPARE(entries(), (QStringList{"first", "second"}));
}

QTEST_GUILESS_MAIN(tst_FileCommit)
#include "tst_file_commit.moc"
