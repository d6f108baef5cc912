#include "online/objeditors/object_editors.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeman/object_fields.h"
#include "model/nodeman/object_numbers.h"
#include "model/nodeman/startup_fields.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/help/help_dialog.h"

#include <cstdio>
#include <functional>

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

namespace {

void EnableControl(ui::Dialog& dialog, int id, bool on) {
    if (wxWindow* w = dialog.FindControl(id))
        w->Enable(on);
}

/// "0x%02x" of a number.
std::string Format02(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

/// The kinds of transmission in the order of their choice box.
constexpr int kKindTexts[] = {
    kResKindSynchronousAcyclic, kResKindSynchronousCyclic, kResKindRtrSynchronous, kResKindRtrEvent,
    kResKindEventManufacturer,  kResKindEventProfile,      kResKindOther};

/// The editor of a PDO communication parameter.
class VObj1400Dia : public VHelpDialog {
public:
    VObj1400Dia(wxWindow* parent, VNetNode& node, uint16_t index, const VPdoCommFields& fields)
        : VHelpDialog(parent, kDlgPdoCommEditor), mNode(node), mIndex(index), mFields(fields) {
        if (auto* kinds = Control<wxChoice>(kCtlTransmissionKind)) {
            for (int text : kKindTexts)
                kinds->Append(VResStr(text).GetText());
            kinds->SetSelection(static_cast<int>(TransmissionKindOf(mFields.typeText)));
            kinds->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { KindChanged(); });
        }
        SetControlText(kCtlPdoName, mFields.name);
        SetControlText(kCtlPdoCobId, mFields.cobIdText);
        SetControlChecked(kCtlPdoValid, mFields.valid);
        SetControlChecked(kCtlPdoRemote, mFields.remoteAllowed);
        SetControlChecked(kCtlPdoExtended, mFields.extended);
        SetControlText(kCtlPdoTransmissionType, mFields.typeText);
        SetControlText(kCtlPdoInhibitTime, mFields.inhibitText);
        for (int id : {kCtlPdoCobId, kCtlPdoValid, kCtlPdoRemote, kCtlPdoExtended})
            EnableControl(*this, id, mFields.hasCobId && mFields.cobIdEditable);
        EnableControl(*this, kCtlTransmissionKind, mFields.hasType && mFields.typeEditable);
        EnableControl(*this, kCtlPdoInhibitTime, mFields.hasInhibit && mFields.inhibitEditable);
        ApplyKind();
    }

    const VPdoCommFields& Fields() const { return mFields; }

    void CmOk() override {
        Read();
        if (const int refusal = CheckPdoCommFields(mFields)) {
            gMessageBoxOk(0, VResStr(refusal).GetText());
            return;
        }
        if (mFields.hasType && mFields.typeEditable &&
            !mNode.SupportsTransmissionType(PdoCommTransmissionType(mFields),
                                            canopen::IsTxPdoComm(mIndex))) {
            const std::string text =
                std::string(VResStr(kResTransmissionTypeUnsupported).GetText()) +
                VResStr(kResTransmissionTypeKeep).GetText();
            if (gMessageBox(0, text.c_str(), msgbox::kMbYesNo | msgbox::kMbIconQuestion) !=
                msgbox::kIdYes)
                return;
        }
        VHelpDialog::CmOk();
    }

private:
    VTransmissionKind Kind() const {
        auto* kinds = Control<wxChoice>(kCtlTransmissionKind);
        const int at = kinds ? kinds->GetSelection() : -1;
        return at < 0 ? TransmissionKindOf(mFields.typeText) : static_cast<VTransmissionKind>(at);
    }
    void Read() {
        mFields.cobIdText = ControlText(kCtlPdoCobId);
        mFields.valid = ControlChecked(kCtlPdoValid);
        mFields.remoteAllowed = ControlChecked(kCtlPdoRemote);
        mFields.extended = ControlChecked(kCtlPdoExtended);
        mFields.typeText = TransmissionTextFor(Kind(), ControlText(kCtlPdoTransmissionType));
        mFields.inhibitText = ControlText(kCtlPdoInhibitTime);
    }
    void ApplyKind() {
        SetControlText(kCtlPdoTransmissionType, mFields.typeText);
        EnableControl(*this, kCtlPdoTransmissionType,
                      mFields.hasType && mFields.typeEditable && TransmissionTypeTyped(Kind()));
    }
    void KindChanged() {
        Read();
        ApplyKind();
    }

    VNetNode& mNode;
    uint16_t mIndex;
    VPdoCommFields mFields;
};

bool EditPdoCommParameter(wxWindow* parent, VNetNode& node, uint16_t index, bool locked) {
    VPdoCommFields loaded;
    if (!LoadPdoCommFields(node, index, locked, loaded)) {
        gMessageBoxOk(0, VResStr(kResNoPdoCommObject).GetText());
        return true;
    }
    VObj1400Dia dialog(parent, node, index, loaded);
    if (dialog.ShowModal() == ui::kIdOk)
        StorePdoCommFields(node, index, loaded, dialog.Fields());
    return true;
}

/// The editor of one PDO mapping entry.
class VObjDiaMap : public VHelpDialog {
public:
    VObjDiaMap(wxWindow* parent, VNetNode& node, VChannel& entry, const VMapEntryFields& fields)
        : VHelpDialog(parent, kDlgPdoMapEditor), mNode(node), mEntry(entry), mFields(fields) {
        SetControlText(kCtlMapIndex, mFields.index);
        SetControlText(kCtlMapSubIndex, mFields.sub);
        SetControlText(kCtlMapLength, mFields.length);
        ShowTarget(false);
        for (int id : {kCtlMapIndex, kCtlMapSubIndex})
            if (wxWindow* edit = FindControl(id))
                edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
                    event.Skip();
                    AddressChanged();
                });
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Select(); }, ui::WxId(kCtlMapSelect));
    }

    const VMapEntryFields& Fields() const { return mFields; }

    /// Leaving the index or sub-index: the name of the object and its bit length.
    void AddressChanged() {
        Read();
        ShowTarget(true);
    }

    void CmOk() override {
        Read();
        uint32_t value = 0;
        if (const int refusal = CheckMapEntryFields(mFields, value)) {
            gMessageBoxOk(0, VResStr(refusal).GetText());
            return;
        }
        for (int warning : MapEntryWarnings(mNode, mEntry.GetIndex(), value))
            gMessageBoxOk(0, VResStr(warning).GetText());
        VHelpDialog::CmOk();
    }

    /// The choice among the node's mappable objects; the chosen one's address and length.
    void Select() {
        Read();
        VHelpDialog choice(this, kDlgSelectMapped);
        auto* list = choice.Control<wxListBox>(kCtlMappableList);
        if (list) {
            const std::string current = mFields.index + "," + mFields.sub + " ";
            for (const std::string& line : MappableObjectLines(mNode, mEntry.GetIndex())) {
                const int at = list->Append(line);
                if (line.rfind(current, 0) == 0 && list->GetSelection() == wxNOT_FOUND)
                    list->SetSelection(at);
            }
        }
        if (choice.ShowModal() != ui::kIdOk || !list || list->GetSelection() == wxNOT_FOUND)
            return;
        const std::string line = list->GetStringSelection().ToStdString();
        const size_t comma = line.find(',');
        const size_t blank = line.find(' ');
        if (comma == std::string::npos || blank == std::string::npos)
            return;
        mFields.index = line.substr(0, comma);
        mFields.sub = line.substr(comma + 1, blank - comma - 1);
        SetControlText(kCtlMapIndex, mFields.index);
        SetControlText(kCtlMapSubIndex, mFields.sub);
        ShowTarget(true);
    }

private:
    void Read() {
        mFields.index = ControlText(kCtlMapIndex);
        mFields.sub = ControlText(kCtlMapSubIndex);
        mFields.length = ControlText(kCtlMapLength);
    }
    void ShowTarget(bool takeLength) {
        const VChannel* target = MappedObject(mNode, mFields);
        SetControlText(kCtlMapName, target ? target->GetName() : "");
        if (takeLength && target) {
            mFields.length = std::to_string(GetBitLength(target->GetDataType()));
            SetControlText(kCtlMapLength, mFields.length);
        }
    }

    VNetNode& mNode;
    VChannel& mEntry;
    VMapEntryFields mFields;
};

bool EditPdoMappingEntry(wxWindow* parent, VNetNode& node, VChannel& entry, bool locked) {
    const VMapEntryFields loaded = LoadMapEntryFields(entry);
    VObjDiaMap dialog(parent, node, entry, loaded);
    if (locked)
        for (int id : {kCtlMapIndex, kCtlMapSubIndex, kCtlMapLength})
            EnableControl(dialog, id, false);
    if (dialog.ShowModal() == ui::kIdOk && !locked)
        StoreMapEntryFields(entry, loaded, dialog.Fields());
    return true;
}

/// A dialog whose OK first asks `accept` (false keeps it open).
class VCheckedDialog : public VHelpDialog {
public:
    VCheckedDialog(wxWindow* parent, int resource, std::function<bool(VCheckedDialog&)> accept)
        : VHelpDialog(parent, resource), mAccept(std::move(accept)) {}
    void CmOk() override {
        if (!mAccept || mAccept(*this))
            VHelpDialog::CmOk();
    }

private:
    std::function<bool(VCheckedDialog&)> mAccept;
};

/// The additional information of the device type for its profile; true on OK.
bool EditAdditionalInfo(wxWindow* parent, uint32_t profile, uint32_t& info, bool locked) {
    if (profile == 401) {
        VCheckedDialog dialog(parent, kDlgDs401AddInfo, nullptr);
        for (int n = 0; n < 16; ++n) {
            dialog.SetControlChecked(kCtlAddInfoBit0 + n, (info >> n) & 1);
            EnableControl(dialog, kCtlAddInfoBit0 + n, !locked);
        }
        if (dialog.ShowModal() != ui::kIdOk || locked)
            return false;
        uint32_t bits = 0;
        for (int n = 0; n < 16; ++n)
            if (dialog.ControlChecked(kCtlAddInfoBit0 + n))
                bits |= 1u << n;
        info = bits;
        return true;
    }
    uint32_t read = info;
    auto accept = [&](int control) {
        return [&read, control](VCheckedDialog& d) {
            const std::string text = d.ControlText(control);
            if (text.empty()) {
                read = 0;
                return true;
            }
            if (ReadAdditionalInfo(text, read))
                return true;
            gMessageBoxOk(0, VResStr(kResAdditionalInfoOutOfRange).GetText());
            return false;
        };
    };
    const std::vector<std::string> choices = AdditionalInfoChoices(profile);
    const int resource = choices.empty() ? kDlgAdditionalInfo : kDlgDs40xAddInfo;
    const int control = choices.empty() ? kCtlAddInfoText : kCtlAddInfoChoice;
    VCheckedDialog dialog(parent, resource,
                          locked ? std::function<bool(VCheckedDialog&)>() : accept(control));
    if (auto* combo = dialog.Control<wxComboBox>(control))
        for (const std::string& c : choices)
            combo->Append(c);
    if (info != 0)
        dialog.SetControlText(control, Format02(info));
    EnableControl(dialog, control, !locked);
    if (dialog.ShowModal() != ui::kIdOk || locked)
        return false;
    info = read;
    return true;
}

bool EditDeviceTypeObject(wxWindow* parent, VNetNode& node, bool locked) {
    VChannel* object = node.FindObject(canopen::kIdxDeviceType, 0, false);
    if (!object)
        return false;
    const uint32_t value = DeviceNumberOr(object, 0);
    uint32_t profile = value & 0xFFFF;
    uint32_t info = value >> 16;
    auto readProfile = [&](VCheckedDialog& d) {
        const std::string text = d.ControlText(kCtlDeviceProfile);
        if (text.empty()) {
            profile = 0;
            return true;
        }
        if (ReadProfileText(text, profile))
            return true;
        gMessageBoxOk(0, VResStr(kResProfileOutOfRange).GetText());
        return false;
    };
    VCheckedDialog dialog(parent, kDlgDeviceTypeEditor,
                          locked ? nullptr : std::function<bool(VCheckedDialog&)>(readProfile));
    if (auto* combo = dialog.Control<wxComboBox>(kCtlDeviceProfile))
        for (const std::string& c : ProfileChoices())
            combo->Append(c);
    if (profile != 0)
        dialog.SetControlText(kCtlDeviceProfile, DecimalText(profile));
    EnableControl(dialog, kCtlDeviceProfile, !locked);
    dialog.Bind(
        wxEVT_BUTTON,
        [&](wxCommandEvent&) {
            uint32_t shown = profile;
            ReadProfileText(dialog.ControlText(kCtlDeviceProfile), shown);
            EditAdditionalInfo(&dialog, shown, info, locked);
        },
        ui::WxId(kCtlAdditionalInfo));
    if (dialog.ShowModal() == ui::kIdOk && !locked)
        SetDeviceNumber(object, info << 16 | profile);
    return true;
}

bool EditPdoCountObject(wxWindow* parent, VNetNode& node, bool locked) {
    const VPdoCountFields loaded = LoadPdoCountFields(node, locked);
    VPdoCountFields edited = loaded;
    constexpr int kUpper[3] = {kCtlPdoCountUpper0, kCtlPdoCountUpper1, kCtlPdoCountUpper2};
    constexpr int kLower[3] = {kCtlPdoCountLower0, kCtlPdoCountLower1, kCtlPdoCountLower2};
    VCheckedDialog dialog(parent, kDlgPdoCountEditor, [&](VCheckedDialog& d) {
        for (int i = 0; i < 3; ++i) {
            edited.upper[i] = d.ControlText(kUpper[i]);
            edited.lower[i] = d.ControlText(kLower[i]);
        }
        if (const int refusal = CheckPdoCountFields(edited)) {
            gMessageBoxOk(0, VResStr(refusal).GetText());
            return false;
        }
        return true;
    });
    for (int i = 0; i < 3; ++i) {
        dialog.SetControlText(kUpper[i], loaded.upper[i]);
        dialog.SetControlText(kLower[i], loaded.lower[i]);
        EnableControl(dialog, kUpper[i], loaded.present[i] && loaded.editable[i]);
        EnableControl(dialog, kLower[i], loaded.present[i] && loaded.editable[i]);
    }
    if (dialog.ShowModal() == ui::kIdOk)
        StorePdoCountFields(node, loaded, edited);
    return true;
}

std::vector<uint16_t> ProjectNodeIds() {
    std::vector<uint16_t> ids;
    ForEachNetNode([&](VNetNode* n) {
        if (n && n->GetNodeId().GetId() != 0)
            ids.push_back(n->GetNodeId().GetId());
    });
    return ids;
}

bool EditNmtStartupObject(wxWindow* parent, VNetNode& node, bool locked) {
    VChannel* startup = node.FindObject(canopen::kIdxNmtStartup, 0, false);
    if (!startup)
        return false;
    const uint16_t own = node.GetNodeId().GetId();
    const std::vector<uint16_t> ids = ProjectNodeIds();
    const VStartupFields loaded = LoadStartupFields(*startup, own, ids);
    VStartupFields edited = loaded;
    VCheckedDialog dialog(parent, kDlgStartupEditor, [&](VCheckedDialog& d) {
        edited.startSelf = d.ControlChecked(kCtlStartupSelf);
        edited.sameGuarding = d.ControlChecked(kCtlStartupSameGuarding);
        edited.guardTime = d.ControlText(kCtlStartupGuardTime);
        edited.lifeTimeFactor = d.ControlText(kCtlStartupLifeTimeFactor);
        if (const int refusal = CheckStartupFields(edited)) {
            gMessageBoxOk(0, VResStr(refusal).GetText());
            return false;
        }
        return true;
    });
    dialog.SetControlChecked(kCtlStartupMaster, loaded.master);
    dialog.SetControlChecked(kCtlStartupSelf, loaded.startSelf);
    dialog.SetControlChecked(kCtlStartupSameGuarding, loaded.sameGuarding);
    dialog.SetControlText(kCtlStartupGuardTime, loaded.guardTime);
    dialog.SetControlText(kCtlStartupLifeTimeFactor, loaded.lifeTimeFactor);
    EnableControl(dialog, kCtlStartupMaster, false);
    for (int id : {kCtlStartupSelf, kCtlStartupSameGuarding, kCtlStartupGuardTime,
                   kCtlStartupLifeTimeFactor})
        EnableControl(dialog, id, loaded.master && !locked);
    if (dialog.ShowModal() == ui::kIdOk && !locked)
        StoreStartupFields(*startup, own, ids, loaded, edited);
    return true;
}

bool IsProgrammableDevice(const VNetNode& node) {
    return canopen::DeviceProfileOf(node.GetDeviceProfile()) == canopen::kProfileProgrammable;
}

} // namespace

bool HasObjectEditor(const VNetNode& node, uint16_t index, uint8_t subIndex) {
    if (index == canopen::kIdxDeviceType || index == canopen::kIdxNumberOfPdos)
        return true;
    if (index == canopen::kIdxNmtStartup)
        return IsProgrammableDevice(node);
    if (canopen::IsPdoComm(index))
        return true;
    return canopen::IsPdoMap(index) && subIndex != 0 && node.FindObject(index, subIndex, true);
}

bool RunObjectEditor(wxWindow* parent, VNetNode& node, uint16_t index, uint8_t subIndex,
                     bool locked) {
    if (index == canopen::kIdxDeviceType)
        return EditDeviceTypeObject(parent, node, locked);
    if (index == canopen::kIdxNumberOfPdos)
        return EditPdoCountObject(parent, node, locked);
    if (index == canopen::kIdxNmtStartup)
        return IsProgrammableDevice(node) && EditNmtStartupObject(parent, node, locked);
    if (canopen::IsPdoComm(index))
        return EditPdoCommParameter(parent, node, index, locked);
    if (canopen::IsPdoMap(index) && subIndex != 0)
        if (VChannel* entry = node.FindObject(index, subIndex, true))
            return EditPdoMappingEntry(parent, node, *entry, locked);
    return false;
}
