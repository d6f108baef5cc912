#include "frame/options/option_page.h"

#include "uikit/help/help_dialog.h"

VOptionPage::VOptionPage(ui::PropertySheet& sheet, int resourceId, const std::string& title,
                         int helpTopic)
    : PropertyPage(sheet, resourceId, title), mHelpTopic(helpTopic ? helpTopic : resourceId) {}

void VOptionPage::Help() {
    ShowDialogHelp(mHelpTopic, this);
}
