// SPDX-License-Identifier: MIT
// Shows the clock window with the settings a user starts with, for a look or a screenshot:
//   clock_preview [--quit-after SECONDS] [SETTINGS.ini]
// It lives beside the program in the build folder, so it finds the shipped pictures.
#include "clock/Form_Clock.h"
#include "platform/application.h"
#include "platform/sysutils.h"
#include "settings/vaksys.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitializeSettingsStore();
    QStringList args = QApplication::arguments().mid(1);
    int quitAfter = 0;
    if (args.size() >= 2 && args.first() == QLatin1String("--quit-after")) {
        quitAfter = args.at(1).toInt();
        args = args.mid(2);
    }
    if (!args.isEmpty()) {
        AppConfig->SettingsFile = QDir::current().absoluteFilePath(args.first());
        AppConfig->Load();
    }
    Application->Initialize();

    TfrmClock *clock = TForm::Create<TfrmClock>(nullptr);
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter * 1000, clock, &TfrmClock::Close);
    const int result = clock->ShowModal();
    delete clock;
    FinalizeSettingsStore();
    return result == mrCancel ? 0 : 1;
}
