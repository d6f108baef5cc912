#pragma once
// The "LSS" sheet: the layer setting services of the CAN access object. Its
// page "Baudrate" switches the bit rate of all nodes on the bus at once; its
// page "Node-ID" gives the node of one LSS address a new node id, and reads
// that address from the identity object of a node that already has an id.
// Success and failure of the LSS sequences reach the user through the CAN
// access object's events; a sequence that cannot start is told at once.
//
//     RunLssSheet(); // modal; the switch delay is offered again next time

#include "toolkit/ui/ui_sheet.h"

class wxCommandEvent;

/// The page "Baudrate".
class VLMTDialog : public ui::PropertyPage {
public:
    explicit VLMTDialog(ui::PropertySheet& sheet);

    void SetupWindow() override;
    /// OK keeps a valid switch delay for the next opening.
    bool Apply() override;
    void Help() override;

    void CmConfigureBitRate();

private:
    void EvConfigure(wxCommandEvent& event);
};

/// The page "Node-ID".
class VLMTIDDialog : public ui::PropertyPage {
public:
    explicit VLMTIDDialog(ui::PropertySheet& sheet);

    void SetupWindow() override;
    void Help() override;

    void CmReadIdentity();
    void CmConfigureNodeId();

private:
    void EvButton(wxCommandEvent& event);
};

/// Runs the "LSS" sheet modally over the network window.
void RunLssSheet();
