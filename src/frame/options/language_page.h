#pragma once
// The language page: the country code of the language archive for the next start
// (product INI [Language] "Country"). The archive in use is not changed.

#include "frame/options/option_page.h"

constexpr int kDlgLanguagePage = 3110;
constexpr int kCtlLanguageCode = 3111;
constexpr int kResLanguagePageTitle = 3767;
/// Longest text of the code edit.
constexpr int kLanguageCodeChars = 19;

/// The language page (`VLanguageOption`).
class VLanguageOption : public VOptionPage {
public:
    explicit VLanguageOption(ui::PropertySheet& sheet);
    void SetupWindow() override;
    /// Refuses, without a message, a text that is not a country code (ParseCountryCode).
    bool Apply() override;
};
