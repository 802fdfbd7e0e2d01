// SPDX-License-Identifier: MIT
// The program's entry: the command line, then the setup window as the main form.
#include "platform/application.h"
#include "platform/font_configuration.h"
#include "platform/forms.h"
#include "platform/session_bus.h"
#include "platform/sysutils.h"
#include "platform/termination_signals.h"
#include "settings/vaksys.h"
#include "setup/Form_Main.h"
#include "setup/command_line.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

namespace {

/// The program's icon, read as the PNG it is: left to tell the kind itself, Qt's reader loads
/// each of its image plugins to ask whether it reads the file better (1.3 ms of a direct start).
QIcon ProgramIcon()
{
    QImageReader reader(QStringLiteral(":/quorvane.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

/// Records the start mark and the settings file the command line names, as a full path so
/// that a later save goes to that file; loads that file again only if it exists.
void ApplyCommandLine(const CommandLine &line)
{
    AppConfig->StartMinutes = line.StartMinutes;
    AppConfig->StartSeconds = line.StartSeconds;
    if (!line.HasSettingsFile)
        return;
    AppConfig->SettingsFile = AbsoluteSettingsPath(line.SettingsFile, QDir::currentPath());
    if (FileExists(AppConfig->SettingsFile))
        AppConfig->Load();
}

} // namespace

int main(int argc, char *argv[])
{
    // Taken before QApplication removes the options it knows (-style, -display...): every
    // parameter belongs to the command line the program reads.
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters += QString::fromLocal8Bit(argv[i]);
    PreventSessionBusLaunch();
    std::future<void> fontConfiguration = PreloadFontConfiguration();
    QApplication app(argc, argv);
    // A logout, a kill or a service manager's stop closes the clock as Esc does, which gives
    // the screen saver back, and ends the program as closing the setup window does.
    const TerminationSignals terminationSignals([] { Application->CloseAndTerminate(); });
    fontConfiguration.wait();
    SettleSessionBus();
    WidenDisplaySendBuffer();
    // Set when the event loop first runs, the icon is read while a direct start's clock waits
    // for its window.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(ProgramIcon()); });
    InitializeSettingsStore();

    ApplyCommandLine(ParseCommandLine(parameters));
    Application->Initialize();
    Application->ShowMainForm = false;
    Application->CreateForm(frmConfig);
    Application->Run();

    FinalizeSettingsStore();
    return 0;
}
