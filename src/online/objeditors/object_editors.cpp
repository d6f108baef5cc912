#include "online/objeditors/object_editors.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeman/object_fields.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/help/help_dialog.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {

void EnableControl(ui::Dialog& dialog, int id, bool on) {
    if (wxWindow* w = dialog.FindControl(id))
        w->Enable(on);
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

} // namespace

bool HasObjectEditor(const VNetNode& node, uint16_t index, uint8_t subIndex) {
    if (canopen::IsPdoComm(index))
        return true;
    return canopen::IsPdoMap(index) && subIndex != 0 && node.FindObject(index, subIndex, true);
}

bool RunObjectEditor(wxWindow* parent, VNetNode& node, uint16_t index, uint8_t subIndex,
                     bool locked) {
    if (canopen::IsPdoComm(index))
        return EditPdoCommParameter(parent, node, index, locked);
    if (canopen::IsPdoMap(index) && subIndex != 0)
        if (VChannel* entry = node.FindObject(index, subIndex, true))
            return EditPdoMappingEntry(parent, node, *entry, locked);
    return false;
}
