// SPDX-License-Identifier: MIT
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Spelled with a capital S inside the second name. Lookups ignore case, which the first row of
// otherValuesGiveTheDefault checks.
const QString ExplorerKey = QStringLiteral("Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer");
}

// Checks that the desktop folder is taken from the XDG user-dirs.dirs file, and that the
// registry-style read returns the same folder. HOME and XDG_CONFIG_HOME belong to the whole
// process, so they are saved once, changed by the tests, and put back at the end.
class tst_Registry : public QObject {
    Q_OBJECT

private slots:
    // Runs before all tests. HOME moves to a temporary folder first, because desktopFolder deletes
    // configuration folders below it, .config among them.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_savedHome = qgetenv("HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_home.path().toUtf8());
    }
    void cleanupTestCase()
    {
        qputenv("HOME", m_savedHome);
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing. Testing for null keeps the two apart, so an unset variable ends up unset again.
        if (m_savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_savedConfig);
    }

    // Each row is one file content and the folder it must give. Lines that cannot be used do not
    // raise an error: the answer falls back to Desktop in the home folder.
    void desktopFolder_data()
    {
        QTest::addColumn<QString>("configHome"); // "" = unset: ~/.config
        QTest::addColumn<QByteArray>("userDirs"); // null = no file
        QTest::addColumn<QString>("desktop");    // "~" stands for $HOME

        QTest::newRow("no file") << "custom" << QByteArray() << "~/Desktop";
        QTest::newRow("$HOME relative") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n")
                                        << "~/Schreibtisch";
        QTest::newRow("absolute in quotes") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"/srv/desk top\"\n")
                                            << "/srv/desk top";
        QTest::newRow("written by xdg-user-dirs-update")
            << "custom"
            << QByteArray("# This file is written by xdg-user-dirs-update\n"
                          "# If you want to change or add directories, just edit the line you're\n"
                          "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                          "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n")
            << "~/Bureau";
        // Once C++ has removed its own escapes, the file holds $HOME/a \"b\" \$c\\d. Each
        // remaining backslash stands before a character to be taken literally, which gives a "b"
        // $c\d.
        QTest::newRow("escaped characters") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/a \\\"b\\\" \\$c\\\\d\"\n")
                                            << "~/a \"b\" $c\\d";
        QTest::newRow("non-ASCII") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n")
                                   << "~/Рабочий стол";
        QTest::newRow("trailing slash dropped") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desk/\"\n")
                                                << "~/Desk";
        // $HOME may be followed by a slash or by the closing quote. The $HOMEX row further down
        // shows that another letter there makes it a different name.
        QTest::newRow("$HOME alone is home") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOME\"\n") << "~";
        QTest::newRow("last assignment wins")
            << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/one\"\nXDG_DESKTOP_DIR=\"$HOME/two\"\n") << "~/two";
        QTest::newRow("other keys only") << "custom" << QByteArray("XDG_MUSIC_DIR=\"$HOME/Music\"\n") << "~/Desktop";
        QTest::newRow("commented out") << "custom" << QByteArray("#XDG_DESKTOP_DIR=\"/srv/x\"\n") << "~/Desktop";
        QTest::newRow("relative path ignored") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"Desk\"\n")
                                               << "~/Desktop";
        QTest::newRow("$HOMEX is no home") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOMEX/d\"\n") << "~/Desktop";
        QTest::newRow("unquoted ignored") << "custom" << QByteArray("XDG_DESKTOP_DIR=/srv/x\n") << "~/Desktop";
        QTest::newRow("unterminated ignored") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"/srv/x\n") << "~/Desktop";
        // The carriage return stays at the end of the line after splitting at the line feed. It
        // must neither hide the closing quote nor end up in the path.
        QTest::newRow("CR LF") << "custom" << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Desk\"\r\n") << "~/Desk";
        QTest::newRow("default config home") << "" << QByteArray("XDG_DESKTOP_DIR=\"/srv/default\"\n")
                                             << "/srv/default";
    }
    void desktopFolder()
    {
        QFETCH(QString, configHome);
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, desktop);

        // An empty name leaves XDG_CONFIG_HOME unset, and the file then goes to .config below
        // HOME, the default that the XDG standard sets.
        const QString configDir =
            configHome.isEmpty() ? m_home.filePath(QStringLiteral(".config")) : m_home.filePath(configHome);
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configDir.toUtf8());
        // Most rows share the folder "custom". Clearing it first matters because a failed
        // comparison returns before the removal at the end, and the "no file" row would then find
        // an older file.
        QDir(configDir).removeRecursively();
        QVERIFY(QDir().mkpath(configDir));
        // Null means no file at all, which an empty file would not test.
        if (!userDirs.isNull()) {
            // The file lives only in this block, so its destructor closes it and writes it out
            // before the lookup reads it.
            QFile file(configDir + QStringLiteral("/user-dirs.dirs"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userDirs);
        }
        // The home folder's name is not known until the test runs, so rows write "~". Only that
        // character is replaced: "~/Desk" becomes the home path plus "/Desk", and "~" alone the
        // home path.
        if (desktop.startsWith(QLatin1Char('~')))
            desktop = m_home.path() + desktop.mid(1);

        QCOMPARE(UserDesktopFolder(), desktop);
        // The default "none" is never an expected folder, so a lookup that missed the value could
        // not pass by accident.
        QCOMPARE(TRegIniFile(ExplorerKey).ReadString(QStringLiteral("Shell Folders"), QStringLiteral("Desktop"),
                                                     QStringLiteral("none")),
                 desktop);
        QDir(configDir).removeRecursively();
    }

    // Only the exact key, section and value name may lead to the desktop folder, apart from upper
    // and lower case. Anything else returns the caller's default.
    void otherValuesGiveTheDefault_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ident");
        QTest::addColumn<bool>("desktop");

        QTest::newRow("names are case-blind")
            << "software\\microsoft\\WINDOWS\\currentversion\\explorer" << "shell folders" << "DESKTOP" << true;
        QTest::newRow("other value") << ExplorerKey << "Shell Folders" << "Personal" << false;
        // Contains the right section name as its ending, so the names must be compared whole.
        QTest::newRow("other section") << ExplorerKey << "User Shell Folders" << "Desktop" << false;
        QTest::newRow("other key") << "Software\\Quorvane" << "Shell Folders" << "Desktop" << false;
        QTest::newRow("empty key") << "" << "Shell Folders" << "Desktop" << false;
    }
    void otherValuesGiveTheDefault()
    {
        QFETCH(QString, key);
        QFETCH(QString, section);
        QFETCH(QString, ident);
        QFETCH(bool, desktop);
        // This folder does not exist, so there is no user-dirs.dirs to read and the desktop is the
        // plain fallback below HOME.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("nothing-here")).toUtf8());
        const QString read = TRegIniFile(key).ReadString(section, ident, QStringLiteral("fallback"));
        QCOMPARE(read, desktop ? m_home.path() + QStringLiteral("/Desktop") : QStringLiteral("fallback"));
    }

private:
    // Created with the test object and deleted with it, so it lasts through all rows and through
    // cleanupTestCase.
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
};

QTEST_GUILESS_MAIN(tst_Registry)
#include "tst_registry.moc"
