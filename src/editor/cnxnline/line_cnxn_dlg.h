#pragma once
// The connection line dialog: one link of a connection dialog's row, its
// partner node and object, the transmission type with its priority class or
// SYNC count, and the event timer. It edits a working copy of the row that the
// opener takes over after OK; only Delete changes the manager at once.
//
//     VGridLine work = row;
//     VLineCnxnDlg dialog(parent, {&node, &gCnxnMgr}, work, false);
//     if (dialog.ShowModal() == ui::kIdOk) row = work;

#include "base/types/pdo_transmission_type.h"
#include "linking/cnxn/cnxn.h"
#include "uikit/help/help_dialog.h"

#include <string>
#include <vector>

class VChannel;
class VNetNode;

/// The entries of the transmission-type list, in order.
enum class VTypeClass : int {
    kSyncAcyclic = 0,  ///< type 0
    kSyncCyclic = 1,   ///< every n-th SYNC, 1..240
    kSyncRtr = 2,      ///< 252
    kAsyncRtr = 3,     ///< 253
    kAsyncMfr = 4,     ///< 254
    kAsyncProfile = 5, ///< 255
    kOther = 6,        ///< the typed number
};
constexpr int kTypeClassCount = 7;

/// The list entry that shows a type (other types than the named ones show as 255's entry).
VTypeClass TypeClassOf(uint32_t type);
/// The type that the list entry gives with the typed priority, type or SYNC count and timer:
/// a SYNC count outside 1..240 becomes 1, the synchronous entries take priority 2.
VPDOTransmissionType TypeOfClass(VTypeClass typeClass, int priority, int typed,
                                 uint32_t eventTimer);
/// The text of a range check of the priority and type fields for the entry; 0 when both fit.
int CheckTypeFields(VTypeClass typeClass, int priority, int typed);
/// The caption of the dialog for the own object ("Id=5 Node, Out1, 6200H, 1H").
std::string LineCaption(const VChannel& own);

/// The connection line dialog (resource 3060) over a working row.
class VLineCnxnDlg : public VHelpDialog {
public:
    /// With `fixedPartner` the partner cannot be changed and Delete is not offered.
    VLineCnxnDlg(wxWindow* parent, VLineCnxnTransfer transfer, VGridLine& line, bool fixedPartner);

    void CmOk() override;

    VGridLine& Line() { return mLine; }

private:
    void FillPartnerNodes();
    void FillPartnerObjects();
    void ShowValues();
    void ReadControls();
    void EvPartnerNode(wxCommandEvent& event);
    void EvPartnerObject(wxCommandEvent& event);
    void EvTypeClass(wxCommandEvent& event);
    void EvTimer(wxCommandEvent& event);
    void CmDelete(wxCommandEvent& event);
    /// The node that sends the link: the own object's when it produces towards the partner.
    const VNetNode* SendingNode() const;

    VLineCnxnTransfer mTransfer;
    VGridLine& mLine;
    bool mFixedPartner;
    std::vector<VNetNode*> mNodes;
    std::vector<VChannel*> mObjects;

    wxDECLARE_EVENT_TABLE();
};
