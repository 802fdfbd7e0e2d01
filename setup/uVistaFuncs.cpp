// SPDX-License-Identifier: MIT
#include "setup/uVistaFuncs.h"

#include "platform/font.h"
#include "platform/forms.h"
#include "platform/screen.h"
#include "platform/windows.h"

#include <QFont>

#include <algorithm>

namespace {

constexpr const char *kVistaFontName = "Segoe UI";

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool FamilyInstalled(const QString &family)
{
    const QStringList families = Screen().Fonts();
    return std::any_of(families.begin(), families.end(),
                       [&](const QString &installed) { return SameTextAsciiCaseBlind(installed, family); });
}

/// The form's font as the framework's font object sees it: face and height at the screen's
/// pixels per inch, so that its size in points follows the framework's rounding.
TFont FontOfForm(const QFont &font)
{
    TFont result;
    result.SetName(font.family());
    if (font.pixelSize() > 0)
        result.SetHeight(-font.pixelSize());
    else if (font.pointSize() > 0)
        result.SetSize(font.pointSize());
    return result;
}

} // namespace

bool SameTextAsciiCaseBlind(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (AsciiLower(a.at(i).unicode()) != AsciiLower(b.at(i).unicode()))
            return false;
    }
    return true;
}

bool IsVistaOrLater()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return GetVersionExA(&info) != 0 && info.dwMajorVersion >= 6;
}

void UseVistaDialogFont(TForm *form)
{
    if (!IsVistaOrLater())
        return;
    const QString vistaName = QString::fromLatin1(kVistaFontName);
    // A form that already has the face never gets the larger size a second time.
    if (SameTextAsciiCaseBlind(form->font().family(), vistaName))
        return;
    if (!FamilyInstalled(vistaName))
        return;
    TFont font = FontOfForm(form->font());
    font.SetSize(font.Size() + 1);
    font.SetName(vistaName);
    QFont result = form->font();
    result.setPixelSize(-font.Height());
    result.setFamily(font.Name());
    form->setFont(result);
}
