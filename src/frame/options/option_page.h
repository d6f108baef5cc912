#pragma once
// The base of the option pages: a property page of the language archive whose
// Help shows the help topic of its dialog resource number.

#include "toolkit/ui/ui_sheet.h"

#include <string>

/// A property page of the option sheets.
class VOptionPage : public ui::PropertyPage {
public:
    /// Page `resourceId` titled `title`; Help shows `helpTopic` (0: the resource number).
    VOptionPage(ui::PropertySheet& sheet, int resourceId, const std::string& title,
                int helpTopic = 0);

    void Help() override;
    int HelpTopic() const { return mHelpTopic; }

private:
    int mHelpTopic;
};
