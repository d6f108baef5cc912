// The group configuration: title, menu and the group's commands.

#include "diagram/group/groupcfg.h"

#include "base/seams/network_window.h"
#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "diagram/grmn/info.h"

int VGroupConfiguration::GetBoxWidth() const {
    ReportAssertion("0", __FILE__, __LINE__);
    return 40;
}

int VGroupConfiguration::GetBoxHeight() const {
    ReportAssertion("0", __FILE__, __LINE__);
    return 25;
}

std::string VGroupConfiguration::GetFirstLineText() const {
    return std::string(VResStr(kResGroupTitle).GetText()).substr(0, kMaxName);
}

bool VGroupConfiguration::NextMenuItem(VMenuItem& item) {
    struct Entry {
        bool separator;
        int index;
        int text;
    };
    static constexpr Entry kEntries[] = {
        {false, 0, kResGroupSettings}, {true, 0, 0},
        {false, 1, kResGroupStart},    {false, 2, kResGroupPreOperational},
        {false, 3, kResGroupReset},    {false, 4, kResGroupDownload},
    };
    if (mMenuCounter < 0 || mMenuCounter >= static_cast<int32_t>(std::size(kEntries)))
        return false;
    const Entry& e = kEntries[mMenuCounter++];
    if (e.separator) {
        item.SetFlags(VMenuItem::kSeparator);
        item.SetText("");
        return true;
    }
    item.SetFlags(static_cast<uint32_t>(e.index) |
                  (GetBusyCount() != 0 ? VMenuItem::kDisabled : 0));
    item.SetText(VResStr(e.text).GetText());
    return true;
}

bool VGroupConfiguration::OnMenuCommand0() {
    if (netwindow::IsHelpModeCommand(kHelpGroupSettings))
        return false;
    const auto& dialog = GroupConfigurationServices().mGroupDialog;
    if (!dialog) {
        TellNotAvailable("The group dialog");
        return false;
    }
    VGroupCfgDlgTransferBuffer buffer{mName, mAddress, mComment};
    if (!dialog(buffer))
        return false;
    SetName(buffer.mName);
    mAddress = buffer.mId;
    mComment = buffer.mComment;
    return true;
}

bool VGroupConfiguration::SelectionHoldsNode() const {
    if (!mSelection.IsEmpty())
        return true;
    gMessageBoxOk(0, VResStr(kResGroupNoValidNode));
    return false;
}

bool VGroupConfiguration::OnMenuCommand1() {
    if (!netwindow::IsHelpModeCommand(kCmStartNodes) && SelectionHoldsNode())
        NetStartNodes(mSelection);
    return false;
}

bool VGroupConfiguration::OnMenuCommand2() {
    if (!netwindow::IsHelpModeCommand(kCmEnterPreOperational) && SelectionHoldsNode())
        NetEnterPreOperational(mSelection);
    return false;
}

bool VGroupConfiguration::OnMenuCommand3() {
    if (!netwindow::IsHelpModeCommand(kCmResetNodes) && SelectionHoldsNode())
        NetResetNodes(mSelection);
    return false;
}

bool VGroupConfiguration::OnMenuCommand4() {
    if (netwindow::IsHelpModeCommand(kCmDownload) || !SelectionHoldsNode())
        return false;
    const int answer = gMessageBox(0, VResStr(kResGroupDownloadQuestion),
                                   msgbox::kMbYesNoCancel | msgbox::kMbIconQuestion);
    if (answer == msgbox::kIdYes || answer == msgbox::kIdOk)
        RunDownloadDialog(&mSelection, 1);
    else if (answer == msgbox::kIdNo)
        RunDownloadDialog(&mSelection, 0);
    return false;
}
