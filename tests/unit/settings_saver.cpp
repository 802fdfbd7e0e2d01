// SPDX-License-Identifier: MIT
// A process that saves the settings the way the setup window's Save does, or a desktop
// shortcut the way its dialog does, for the tests that fail, limit and kill it:
// settings_saver [--limit BYTES] [--named-temporary] COMMAND FILE
//   a, b            one Save of that set of values into FILE; exit 0, or 1 with the error on stderr
//   loop            "ready" on stdout, then Saves of a and b by turns into FILE until it is killed
//   link-a, link-b  one save of a shortcut with that target as FILE (a .lnk, its launcher beside it)
//   link-loop       "ready", then such saves by turns until it is killed
// --limit: a file size limit, its signal ignored, so that a write past it fails.
#include "platform/file_commit.h"
#include "platform/ini_file.h"
#include "platform/pixels_per_inch.h"
#include "platform/shell_link.h"
#include "settings/vaksys.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Two sets of values that differ in the first key saved and in the length of a late one, so
// that a file mixing them, or cut short, shows.
void SetValues(TVakConfig &config, char which)
{
    const bool a = which == 'a';
    config.Minutes = a ? 1111 : 2222;
    config.CountdownCaption = a ? QStringLiteral("values a") : QStringLiteral("values b");
    config.SoundFile = QLatin1Char('/') + QString(a ? 3000 : 4000, QLatin1Char(which));
    config.QuitShortcut = a ? QStringLiteral("Alt+A") : QStringLiteral("Alt+B");
    config.MonitorNumber = a ? 1 : 2;
}

bool Save(TVakConfig &config, const QString &file, char which)
{
    SetValues(config, which);
    config.SettingsFile = file;
    try {
        config.Save();
        return true;
    } catch (const EIniFileException &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return false;
    }
}

bool SaveLink(const QString &file, char which)
{
    const std::shared_ptr<ShellLinkObject> object = CreateShellLink();
    std::shared_ptr<IShellLinkA> link;
    std::shared_ptr<IPersistFile> persist;
    object->QueryShellLink(link);
    object->QueryPersistFile(persist);
    link->SetPath(QStringLiteral("/opt/") + QLatin1Char(which) + QStringLiteral("/quorvane"));
    link->SetArguments(QStringLiteral("1:1 \"/opt/") + QLatin1Char(which) + QStringLiteral("/quorvane.ini\""));
    link->SetDescription(QStringLiteral("Starts Quorvane without setup screen."));
    const HRESULT result = persist->Save(file, false);
    if (Failed(result))
        std::fprintf(stderr, "%s\n", qPrintable(OleErrorText(result)));
    return Succeeded(result);
}

template <class SaveOne>
int SaveByTurns(SaveOne save)
{
    std::printf("ready\n");
    std::fflush(stdout);
    for (char which = 'a';; which = which == 'a' ? 'b' : 'a') {
        if (!save(which))
            return 1;
    }
}

void LimitFileSize(qulonglong bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetPixelsPerInchForTesting(96);
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty() && args.constFirst().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--limit") && !args.isEmpty())
            LimitFileSize(args.takeFirst().toULongLong());
        else if (option == QLatin1String("--named-temporary"))
            SetNamedTemporaryFilesForTesting(true);
    }
    if (args.size() != 2)
        return 2;
    const QString command = args[0];
    const QString file = args[1];

    TVakConfig config;
    if (command == QLatin1String("a") || command == QLatin1String("b"))
        return Save(config, file, command[0].toLatin1()) ? 0 : 1;
    if (command == QLatin1String("loop"))
        return SaveByTurns([&](char which) { return Save(config, file, which); });
    if (command == QLatin1String("link-a") || command == QLatin1String("link-b"))
        return SaveLink(file, command.back().toLatin1()) ? 0 : 1;
    if (command == QLatin1String("link-loop"))
        return SaveByTurns([&](char which) { return SaveLink(file, which); });
    return 2;
}
