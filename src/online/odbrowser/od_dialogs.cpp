// The view-style dialog and the object attribute dialog.

#include "online/odbrowser/od_dialogs.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/typetables/typetables.h"
#include "editor/chnamedlg/channel_name_dlg.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "online/odbrowser/od_browser.h"
#include "online/odbrowser/od_items.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <array>
#include <memory>

namespace {

constexpr std::array<int32_t, 8> kObjectCodes = {0, 2, 5, 6, 7, 8, 9, 255};
constexpr std::array<int32_t, 31> kDataTypes = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                12, 13, 14, 15, 32, 33, 16, 18, 19, 20, 21,
                                                22, 24, 25, 26, 27, 17, 23, 34, 35};
constexpr std::array<int, 4> kStyleButtons = {kCtlViewPlain, kCtlViewByArea, kCtlViewByUse,
                                              kCtlViewByRelation};

void Fill(wxComboBox* box, const std::vector<std::string>& names, const std::string& selected) {
    if (!box)
        return;
    box->Clear();
    for (const std::string& n : names)
        box->Append(wxString::FromUTF8(n));
    box->SetStringSelection(wxString::FromUTF8(selected));
}

} // namespace

int AskViewStyle(wxWindow* parent, int current) {
    VHelpDialog dlg(parent, kDlgViewStyle);
    for (size_t i = 0; i < kStyleButtons.size(); ++i)
        dlg.SetControlChecked(kStyleButtons[i], static_cast<int>(i) + 1 == current);
    if (dlg.ShowModal() != ui::kIdOk)
        return 0;
    for (size_t i = 0; i < kStyleButtons.size(); ++i)
        if (dlg.ControlChecked(kStyleButtons[i]))
            return static_cast<int>(i) + 1;
    return 0;
}

VObjAttrDlg::VObjAttrDlg(wxWindow* parent, VNodeMan* page, VChannel& object, bool isNew)
    : VHelpDialog(parent, kDlgObjectAttributes), mPage(page), mObject(object), mNew(isNew) {
    SetupControls();
    Bind(wxEVT_COMBOBOX, &VObjAttrDlg::EvObjectCode, this, ui::WxId(kCtlAttrObjectCode));
}

void VObjAttrDlg::SetupControls() {
    const VChannelValue& v = mObject.GetValue();
    SetControlText(kCtlAttrAddress, mNew ? "" : ObjectAddressToText(mObject.GetIndexSubIndex()));
    if (wxWindow* w = FindControl(kCtlAttrAddress))
        w->Enable(mNew);
    SetControlText(kCtlAttrName, mObject.GetName());
    std::vector<std::string> names;
    for (int32_t c : kObjectCodes)
        names.push_back(GetObjectCodeName(c));
    Fill(Control<wxComboBox>(kCtlAttrObjectCode), names,
         GetObjectCodeName(static_cast<int32_t>(v.GetObjectType())));
    names.clear();
    for (int32_t t : kDataTypes)
        names.push_back(GetDataTypeName(t));
    Fill(Control<wxComboBox>(kCtlAttrDataType), names,
         GetDataTypeName(static_cast<int32_t>(v.GetDataType())));
    names.clear();
    for (int32_t a = 0; a <= 5; ++a)
        names.push_back(GetAccessTypeName(a));
    Fill(Control<wxComboBox>(kCtlAttrAccess), names, GetAccessTypeName(mObject.GetAccessType()));
    SetControlChecked(kCtlAttrMappable, mObject.GetPdoMapping() != 0);
    SetControlText(kCtlAttrDefault, v.GetDefaultValue());
    SetControlText(kCtlAttrLowLimit, v.GetLowLimit());
    SetControlText(kCtlAttrHighLimit, v.GetHighLimit());
    ApplyObjectCodeRule();
}

void VObjAttrDlg::ApplyObjectCodeRule() {
    const bool fileDomain = GetObjectCodeFromName(ControlText(kCtlAttrObjectCode)) == 255;
    if (fileDomain)
        SetControlText(kCtlAttrDataType, GetDataTypeName(15));
    if (wxWindow* w = FindControl(kCtlAttrDataType))
        w->Enable(!fileDomain);
}

void VObjAttrDlg::EvObjectCode(wxCommandEvent&) {
    ApplyObjectCodeRule();
}

bool VObjAttrDlg::Refuse(const std::string& text) {
    MessageBoxStr(0, text, msgbox::kMbOk);
    return false;
}

void VObjAttrDlg::CmOk() {
    VNetNode* node = mObject.GetNode();
    ApplyObjectCodeRule();
    VIndexSubIndex address = mObject.GetIndexSubIndex();
    if (mNew) {
        switch (ObjectAddressFromText(ControlText(kCtlAttrAddress), address)) {
        case VAddressText::Ok:
            break;
        case VAddressText::OutOfRange:
            Refuse(VResStr(kResAddressRange).GetText());
            return;
        default:
            Refuse(VResStr(kResAddressFormat).GetText());
            return;
        }
        const bool shown =
            mPage && (address.HasSubIndex()
                          ? mPage->FindSubObjectItem(address.GetIndex(), address.GetSubIndex())
                          : mPage->FindObjectItem(address.GetIndex())) != nullptr;
        const bool present = node && node->FindObjectAt(address) != nullptr &&
                             (node->FindObjectAt(address)->GetIndexSubIndex() == address);
        if (shown || present) {
            Refuse(VResStr(kResAddressExists).GetText());
            return;
        }
    }
    std::string name = ControlText(kCtlAttrName);
    if (name.empty()) {
        Refuse(VResStr(kResNameMissing).GetText());
        return;
    }
    const std::string typeName = ControlText(kCtlAttrDataType);
    const int32_t dataType = GetDataTypeKey(typeName.c_str());
    if (std::string(GetDataTypeName(dataType)).empty() || typeName.empty()) {
        Refuse(VResStr(kResDataTypeMissing).GetText());
        return;
    }
    const int32_t access = GetAccessTypeFromName(ControlText(kCtlAttrAccess));
    const bool dynamic = VChannel::IsDynamicChannel(&mObject);
    if (dynamic) {
        if (access != kAccessWO && access != kAccessRO && access != kAccessConst) {
            Refuse(VResStr(kResNetVarAccess).GetText());
            return;
        }
        const std::string old = mObject.GetName();
        mObject.SetName(name);
        const bool unique = !node || node->IsNameUnique(&mObject);
        mObject.SetName(old);
        if (!unique) {
            Refuse("\"" + name + "\": " + VResStr(kResNameNotUnique).GetText());
            return;
        }
    }
    const bool mappable = ControlChecked(kCtlAttrMappable);
    if (mappable && access == kAccessRW) {
        Refuse(VResStr(kResMappableReadWrite).GetText());
        return;
    }
    const int32_t code = GetObjectCodeFromName(ControlText(kCtlAttrObjectCode));
    if (node && node->SupportsDynamicChannels() && dynamic) {
        const std::string old = mObject.GetName();
        mObject.SetName(name);
        std::string suggestion;
        const int made = node->MakeIdentifier(&mObject, suggestion);
        if (made != 0) {
            EditChannelName(this, mObject);
            name = mObject.GetName();
        }
        mObject.SetName(old);
    }
    if (mNew)
        mObject.SetIndexSubIndex(address);
    mObject.SetName(name);
    VChannelValue& v = mObject.GetValue();
    const std::string parameter = v.GetParameterValue();
    const std::string device = v.GetDeviceValue();
    v.SetObjectType(static_cast<uint32_t>(code));
    if (code != 255)
        v.SetDataType(static_cast<uint32_t>(dataType));
    v.SetParameterValue(parameter);
    v.SetDeviceValue(device);
    mObject.SetAccessType(access);
    mObject.SetPdoMapping(mappable ? 1 : 0);
    v.SetDefaultValue(ControlText(kCtlAttrDefault));
    v.SetLowLimit(ControlText(kCtlAttrLowLimit));
    v.SetHighLimit(ControlText(kCtlAttrHighLimit));
    EndDialogWith(ui::kIdOk);
}

bool EditObjectAttributes(VNodeMan& page, VTOObject& item) {
    if (!item.GetObject())
        return false;
    VObjAttrDlg dlg(&page, &page, *item.GetObject(), false);
    return dlg.ShowModal() == ui::kIdOk;
}

VChannel* NewObjectDialog(VNodeMan& page) {
    auto object = std::make_unique<VChannel>(&page.Node());
    object->SetObjectType(kOTVar);
    object->SetAccessType(kAccessRW);
    VObjAttrDlg dlg(&page, &page, *object, true);
    if (dlg.ShowModal() != ui::kIdOk)
        return nullptr;
    return object.release();
}
