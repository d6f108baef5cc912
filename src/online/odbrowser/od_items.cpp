// The items of the object browser's tree.

#include "online/odbrowser/od_items.h"

#include "base/lang/resstr.h"
#include "base/typetables/typetables.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/objtexts/object_names.h"
#include "model/objtexts/value_texts.h"
#include "online/odbrowser/od_browser.h"
#include "res/res_ids.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

void VTreeObject::Show(VNodeMan& page) {
    page.HideValueArea();
}

void VTreeObject::TakeBack(VNodeMan& page) {
    page.HideValueArea();
}

void VTODirectory::Show(VNodeMan& page) {
    page.HideValueArea();
    page.SetControlText(kCtlObjectInfo, mInformation);
    page.ShowControl(kCtlObjectInfo, true);
}

VTOObject::VTOObject(VChannel* object, bool related)
    : mObject(object),
      mImage(related ? kImageRelated
             : (object && object->GetElements() && object->GetElements()->GetCount() > 0)
                 ? kImageObjectWithSubs
                 : kImageObject) {}

std::string VTOObject::GetText() const {
    if (!mObject)
        return "?";
    return ObjectAddressToText(mObject->GetIndexSubIndex()) + " " + mObject->GetName();
}

bool VTOObject::IsSubObject() const {
    return mObject && mObject->HasSubIndex();
}
uint16_t VTOObject::GetIndex() const {
    return mObject ? mObject->GetIndex() : 0;
}
uint8_t VTOObject::GetSubIndex() const {
    return mObject ? mObject->GetSubIndex() : 0;
}
bool VTOObject::HasSubObjects() const {
    return mObject && mObject->GetElements() && mObject->GetElements()->GetCount() > 0;
}
bool VTOObject::IsReadOnly() const {
    return !HasSubObjects() && IsLocked();
}
bool VTOObject::IsLocked() const {
    return !mUnlocked && mObject && !mObject->IsWritable();
}
bool VTOObject::CanShowBase() const {
    return mObject && !HasSubObjects() && ::CanShowBase(mObject->GetDataType());
}

bool VTOObject::HasSpecialEditor() const {
    if (!mObject)
        return false;
    const uint16_t index = mObject->GetIndex();
    if (index == 0x1000 || index == 0x1004)
        return true;
    if ((index >= 0x1400 && index <= 0x15FF) || (index >= 0x1800 && index <= 0x19FF))
        return true;
    if ((index >= 0x1600 && index <= 0x17FF) || (index >= 0x1A00 && index <= 0x1BFF))
        return mObject->GetSubIndex() != 0;
    if (index == 0x1F80) {
        const VNetNode* node = mObject->GetNode();
        return node && (node->GetDeviceProfile() & 0xFFFF) == 302 && HasSubObjects() &&
               !IsSubObject();
    }
    return false;
}

std::string VTOObject::InformationText() const {
    if (!mObject)
        return "?";
    const VChannelValue& v = mObject->GetValue();
    std::string text = mObject->GetName() + "\r\r";
    text += std::string(VResStr(kResInfoObjectCode).GetText()) +
            GetObjectCodeName(static_cast<int32_t>(v.GetObjectType())) + "\r";
    text += std::string(VResStr(kResInfoDataType).GetText()) +
            GetDataTypeName(static_cast<int32_t>(v.GetDataType())) + "\r";
    text += std::string(VResStr(kResInfoAccess).GetText()) +
            GetAccessTypeName(mObject->GetAccessType());
    if (!HasSubObjects()) {
        if (mObject->GetPdoMapping())
            text += ", PDO";
        text += "\r";
        text += "Default:   \t" + v.GetDefaultValue() + "\r";
        if (!v.GetLowLimit().empty())
            text += std::string(VResStr(kResInfoLowLimit).GetText()) + v.GetLowLimit() + "\r";
        if (!v.GetHighLimit().empty())
            text += std::string(VResStr(kResInfoHighLimit).GetText()) + v.GetHighLimit();
    }
    return text;
}

void VTOObject::Show(VNodeMan& page) {
    page.HideValueArea();
    page.SetControlText(kCtlObjectInfo, InformationText());
    page.ShowControl(kCtlObjectInfo, true);
    page.ShowControl(kCtlUnlockValue, true);
    page.ShowControl(kCtlSpecialEditor, true);
    page.EnableControl(kCtlUnlockValue, false);
    page.EnableControl(kCtlSpecialEditor, HasSpecialEditor());

    auto* edit = page.Control<wxTextCtrl>(kCtlObjectValue);
    page.ShowControl(kCtlObjectValue, true);
    if (edit) {
        if (HasSubObjects() || !mObject) {
            edit->ChangeValue("");
            edit->Enable(false);
        } else {
            edit->Enable(true);
            edit->SetEditable(!IsReadOnly());
            const VChannelValue& v = mObject->GetValue();
            edit->ChangeValue(wxString::FromUTF8(
                FormatValueText(v.GetDataType(), v.GetDisplayBase(), v.GetDeviceValue())));
            if (IsReadOnly())
                page.EnableControl(kCtlUnlockValue, true);
        }
    }
    page.ShowControl(kCtlArrayEntries, true);
    page.EnableControl(kCtlArrayEntries,
                       IsSubObject() && GetSubIndex() == 0 && GetIndex() != 0x1004);

    page.ShowControl(kCtlValueBase, true);
    if (auto* base = page.Control<wxComboBox>(kCtlValueBase)) {
        base->Clear();
        if (CanShowBase()) {
            base->Append("dec");
            base->Append("hex");
            base->SetSelection(mObject->GetValue().GetDisplayBase() == kDisplayHex ? 1 : 0);
            base->Enable(true);
        } else {
            base->Enable(false);
        }
    }
    for (int id : {kCtlValueLabel, kCtlObjectAttributes, kCtlDeleteObject, kCtlAddObject,
                   kCtlValueLine, kCtlValueHint})
        page.ShowControl(id, true);
    page.EnableControl(kCtlObjectAttributes, true);
    page.EnableControl(kCtlDeleteObject, true);
}

void VTOObject::TakeBack(VNodeMan& page) {
    if (mObject && CanShowBase()) {
        if (auto* base = page.Control<wxComboBox>(kCtlValueBase)) {
            const int sel = base->GetSelection();
            if (sel == 0 || sel == 1)
                mObject->GetValue().SetDisplayBase(sel);
        }
    }
    if (mObject && !HasSubObjects()) {
        if (auto* edit = page.Control<wxTextCtrl>(kCtlObjectValue)) {
            std::string text = edit->GetValue().utf8_string();
            if (text.size() > 254)
                text.resize(254);
            mObject->GetValue().SetDeviceValue(text);
        }
    }
    page.HideValueArea();
}
