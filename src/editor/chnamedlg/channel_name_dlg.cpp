// The channel name and connection pair dialogs.

#include "editor/chnamedlg/channel_name_dlg.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/typetables/typetables.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/combobox.h>

namespace {

constexpr int32_t kPairTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 18, 19, 20, 21, 22, 24, 25, 26, 27};

std::string Limited(std::string text) {
    if (text.size() > 254)
        text.resize(254);
    return text;
}

/// The test of a name for a temporary object of the node.
VNameTest TestTemporaryName(const VNetNode& node, const std::string& name) {
    VNameTest t;
    std::string probe = name;
    node.MakeUniqueName(probe);
    if (probe == name)
        return t;
    // A changed name: no identifier when the typed one is not made of identifier
    // characters, else one that another object uses.
    bool identifier = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name)
        identifier = identifier && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    t.result = identifier ? 2 : 1;
    t.suggestion = probe;
    return t;
}

} // namespace

bool SettleName(const std::string& typed, const VNameTest& test,
                const std::function<void(const std::string&)>& apply) {
    if (test.result == 0)
        return true;
    const bool noIdentifier = test.result == 1;
    if (!test.suggestion.empty()) {
        const std::string question =
            "\"" + typed + "\"" +
            VResStr(noIdentifier ? kResNameNoIdentifier : kResNameUsed).GetText() + "\"" +
            test.suggestion + "\"" +
            VResStr(noIdentifier ? kResNameNoIdentifierEnd : kResNameUsedEnd).GetText();
        if (MessageBoxStr(0, question, msgbox::kMbYesNo | msgbox::kMbIconQuestion) ==
            msgbox::kIdYes)
            apply(Limited(test.suggestion));
        return false;
    }
    MessageBoxStr(0, VResStr(noIdentifier ? kResNameNoIdentifierNone : kResNameNotUnique).GetText(),
                  msgbox::kMbOk);
    return false;
}

VEditChDlg::VEditChDlg(wxWindow* parent, VChannel& object)
    : VHelpDialog(parent, kDlgChannelName), mObject(object) {
    SetControlText(kCtlChannelName, Limited(object.GetName()));
}

void VEditChDlg::CmOk() {
    const std::string typed = Limited(ControlText(kCtlChannelName));
    if (typed.empty()) {
        MessageBoxStr(0, VResStr(kResChannelNameEmpty).GetText(), msgbox::kMbOk);
        return;
    }
    VNameTest test;
    if (VNetNode* node = mObject.GetNode()) {
        const std::string old = mObject.GetName();
        mObject.SetName(typed);
        test.result = node->MakeIdentifier(&mObject, test.suggestion);
        mObject.SetName(old);
    }
    if (!SettleName(typed, test,
                    [this](const std::string& s) { SetControlText(kCtlChannelName, s); }))
        return;
    mName = typed;
    EndDialogWith(ui::kIdOk);
}

bool EditChannelName(wxWindow* parent, VChannel& object) {
    VEditChDlg dlg(parent, object);
    if (dlg.ShowModal() != ui::kIdOk)
        return false;
    object.SetName(dlg.Name());
    return true;
}

VCnxnPairDlg::VCnxnPairDlg(wxWindow* parent, VNetNode& first, VNetNode& second,
                           VCnxnPairTransfer& pair)
    : VHelpDialog(parent, kDlgCnxnPair), mFirst(first), mSecond(second), mPair(pair) {
    SetControlText(kCtlPairName, Limited(pair.name));
    if (auto* types = Control<wxComboBox>(kCtlPairDataType)) {
        for (int32_t t : kPairTypes)
            types->Append(wxString::FromUTF8(GetDataTypeName(t)));
        types->SetSelection(4);
    }
    if (auto* nodes = Control<wxComboBox>(kCtlPairNode)) {
        for (VNetNode* n : {&first, &second})
            nodes->Append(wxString::FromUTF8(n->GetNodeId().GetText() + ": " + n->GetName()));
        nodes->SetSelection(0);
    }
}

void VCnxnPairDlg::CmOk() {
    const std::string typed = Limited(ControlText(kCtlPairName));
    if (typed.empty()) {
        MessageBoxStr(0, VResStr(kResChannelNameEmpty).GetText(), msgbox::kMbOk);
        return;
    }
    auto* nodes = Control<wxComboBox>(kCtlPairNode);
    VNetNode* owner = nodes && nodes->GetSelection() > 0 ? &mSecond : &mFirst;
    uint32_t type = 5;
    if (auto* types = Control<wxComboBox>(kCtlPairDataType); types && types->GetSelection() >= 0) {
        std::string name = types->GetStringSelection().utf8_string();
        if (name.size() > 29)
            name.resize(29);
        if (!name.empty())
            type = static_cast<uint32_t>(GetDataTypeKey(name.c_str()));
    }
    VNameTest test = TestTemporaryName(mFirst, typed);
    if (test.result == 0) {
        const VNameTest second = TestTemporaryName(mSecond, typed);
        if (second.result != 0)
            test = VNameTest{second.result, {}};
    } else if (!test.suggestion.empty() &&
               TestTemporaryName(mSecond, test.suggestion).result != 0) {
        test.suggestion.clear();
    }
    if (!SettleName(typed, test, [this](const std::string& s) { SetControlText(kCtlPairName, s); }))
        return;
    mPair.name = typed;
    mPair.dataType = type;
    mPair.owner = owner;
    EndDialogWith(ui::kIdOk);
}

bool AskCnxnPair(wxWindow* parent, VNetNode& first, VNetNode& second, VCnxnPairTransfer& pair) {
    VCnxnPairDlg dlg(parent, first, second, pair);
    return dlg.ShowModal() == ui::kIdOk;
}
