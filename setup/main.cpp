// SPDX-License-Identifier: MIT
// The program's entry: the command line, then the setup window as the main form.
#include "platform/application.h"
#include "platform/font_configuration.h"
#include "platform/forms.h"
#include "platform/run_ahead.h"
#include "platform/session_bus.h"
#include "platform/sysutils.h"
#include "platform/termination_signals.h"
#include "settings/vaksys.h"
#include "setup/Form_Main.h"
#include "setup/command_line.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <future>

namespace {

/// The settings file the command line names, as a full path, so that a later save goes to
/// that file; empty where it names none.
QString NamedSettingsFile(const CommandLine &line)
{
    return line.HasSettingsFile ? AbsoluteSettingsPath(line.SettingsFile, QDir::currentPath()) : QString();
}

/// Records the start mark and the named settings file; loads that file again only if it exists.
void ApplyCommandLine(const CommandLine &line, const QString &settingsFile)
{
    AppConfig->StartMinutes = line.StartMinutes;
    AppConfig->StartSeconds = line.StartSeconds;
    if (!line.HasSettingsFile)
        return;
    AppConfig->SettingsFile = settingsFile;
    if (FileExists(AppConfig->SettingsFile))
        AppConfig->Load();
}

/// The icon is the program's first image read, which looks up Qt's image and icon plugins:
/// read on a thread of its own while the windows are built, it no longer holds up the first
/// frame of a direct start.
std::future<QImage> ReadIconAhead()
{
    return RunAhead([] { return QImage(QStringLiteral(":/quorvane.png")); });
}

} // namespace

int main(int argc, char *argv[])
{
    // Taken before QApplication removes the options it knows (-style, -display...): every
    // parameter belongs to the command line the program reads.
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters += QString::fromLocal8Bit(argv[i]);
    // fontconfig reads its configuration while Qt starts, and a direct start's picture
    // decodes, each on a core of its own: the clock's creation would wait for them.
    std::future<void> fontConfiguration = PreloadFontConfiguration();
    const CommandLine line = ParseCommandLine(parameters);
    const QString settingsFile = NamedSettingsFile(line);
    QApplication app(argc, argv);
    // A logout, a kill or a service manager's stop closes the clock as Esc does, which gives
    // the screen saver back, and ends the program as closing the setup window does.
    const TerminationSignals terminationSignals([] { Application->CloseAndTerminate(); });
    fontConfiguration.wait();
    WidenDisplaySendBuffer();
    const std::future<void> sessionBus = ConnectSessionBusAhead();
    std::future<QImage> icon = ReadIconAhead();
    QTimer::singleShot(0, [&icon] { QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon.get()))); });
    InitializeSettingsStore();

    ApplyCommandLine(line, settingsFile);
    Application->Initialize();
    Application->ShowMainForm = false;
    Application->CreateForm(frmConfig);
    Application->Run();

    FinalizeSettingsStore();
    return 0;
}
