// SPDX-License-Identifier: MIT
// Interim entry: loads the settings and prints them, until the setup window stands.
#include "settings/vaksys.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InitializeSettingsStore();
    QTextStream out(stdout);
    out << "SettingsFile=" << AppConfig->SettingsFile << '\n';
    for (const auto &[key, value] : AppConfig->StoredValues())
        out << key << '=' << value << '\n';
    out.flush();
    FinalizeSettingsStore();
    return 0;
}
