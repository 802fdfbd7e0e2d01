// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TForm;

/// The dialog font rule: on Windows 6 or later, where "Segoe UI" is installed, a form whose font
/// is not already "Segoe UI" gets that face one point larger. Controls with fonts of their own
/// keep them; the others follow the form.
void UseVistaDialogFont(TForm *form);

/// True when the system's major version is 6 or later.
bool IsVistaOrLater();

/// Equal texts when the letters A to Z are compared without regard to case; every other
/// character must match exactly.
bool SameTextAsciiCaseBlind(const QString &a, const QString &b);
