#pragma once
// The network settings dialog (command 401): bit rate, network number and name,
// SYNC timing, the tool's own node id, the master node and the comment. Thin: the
// lists and checks are those of net_settings.h.

#include "res/res_ids.h"

class wxWindow;
class VGlobalNetConfig;

/// Modal dialog kDlgNetworkSettings of the language resources over the network settings.
class VGlobalNetDlg {
public:
    VGlobalNetDlg(wxWindow* parent, VGlobalNetConfig& config) : mParent(parent), mConfig(config) {}
    /// Runs the dialog; on OK the settings are taken over (and the CAN access disconnected
    /// when the bit rate or the own node id changed while online). True on OK.
    bool Execute();

private:
    wxWindow* mParent;
    VGlobalNetConfig& mConfig;
};
