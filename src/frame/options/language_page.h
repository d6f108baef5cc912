#pragma once
// The language page: the country code of the language archive for the next start
// (product INI [Language] "Country"). The archive in use is not changed.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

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
