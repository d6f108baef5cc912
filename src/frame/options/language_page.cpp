#include "frame/options/language_page.h"

#include "base/gconfig/option_checks.h"
#include "base/lang/resstr.h"
#include "uikit/lang/rcloader.h"

#include <wx/textctrl.h>

#include <cstdio>

VLanguageOption::VLanguageOption(ui::PropertySheet& sheet)
    : VOptionPage(sheet, kDlgLanguagePage, VResStr(kResLanguagePageTitle).GetText()) {
    if (auto* edit = Control<wxTextCtrl>(kCtlLanguageCode))
        edit->SetMaxLength(kLanguageCodeChars);
}

void VLanguageOption::SetupWindow() {
    SetChanged();
    char text[16];
    std::snprintf(text, sizeof text, "%02u", GetCountryCode());
    SetControlText(kCtlLanguageCode, text);
}

bool VLanguageOption::Apply() {
    std::optional<unsigned> code = ParseCountryCode(ControlText(kCtlLanguageCode));
    if (!code)
        return false;
    SetCountryCode(*code);
    return VOptionPage::Apply();
}
