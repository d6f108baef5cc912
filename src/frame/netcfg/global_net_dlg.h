#pragma once
// The network settings dialog (command 401): bit rate, network number and name,
// SYNC timing, the tool's own node id, the master node and the comment. Thin: the
// lists and checks are those of net_settings.h.

class wxWindow;
class VGlobalNetConfig;

/// Modal dialog 5004 over the network settings.
class VGlobalNetDlg {
public:
    static constexpr int kDialogId = 5004;
    static constexpr int kBaudrateId = 2600;
    static constexpr int kComCycleId = 2601;
    static constexpr int kSyncWindowId = 2602;
    static constexpr int kNetNumberId = 2603;
    static constexpr int kSyncId = 2604;
    static constexpr int kCommentId = 2605;
    static constexpr int kFirstSyncLabelId = 2606;
    static constexpr int kLastSyncLabelId = 2609;
    static constexpr int kMasterId = 2610;
    static constexpr int kConfigManagerId = 2611;
    static constexpr int kOwnNodeId = 2612;
    static constexpr int kOwnNodeLabelId = 2613;
    static constexpr int kNameId = 2614;

    VGlobalNetDlg(wxWindow* parent, VGlobalNetConfig& config) : mParent(parent), mConfig(config) {}
    /// Runs the dialog; on OK the settings are taken over (and the CAN access disconnected
    /// when the bit rate or the own node id changed while online). True on OK.
    bool Execute();

private:
    wxWindow* mParent;
    VGlobalNetConfig& mConfig;
};
