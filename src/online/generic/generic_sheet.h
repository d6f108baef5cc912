#pragma once
// The "Generic Access" sheet: raw access to the live bus without project data.
// Its page "SDO/NMT" reads or writes one object of one node with a chosen data
// type and sends the five NMT commands to one node or to all; its page
// "PDO/SYNC" sends one frame of up to eight bytes on an identifier of the
// user's choice and the SYNC frame. Everything goes through the CAN access
// object; no page puts anything on the bus unless the project password grants
// the online right.
//
//     RunGenericAccessSheet(); // modal; the last request is offered again next time

#include "toolkit/ui/ui_sheet.h"

#include <cstdint>
#include <string>

class wxCommandEvent;
class wxUpdateUIEvent;

/// A sheet that closes with OK only: Help, no Apply, no Cancel.
class VOKPropertySheet : public ui::PropertySheet {
public:
    VOKPropertySheet(wxWindow* parent, const std::string& caption);
};

/// True when the project password grants the online right; else the user is told so.
bool MayUseTheBus();

/// The page "SDO/NMT".
class VGenAccDlg : public ui::PropertyPage {
public:
    explicit VGenAccDlg(ui::PropertySheet& sheet);
    /// Unregisters as event window and ends the transfers the page left running.
    ~VGenAccDlg() override;

    void SetupWindow() override;
    void Help() override;

    /// True while one of the page's operations runs (every button is disabled).
    bool Busy() const { return mBusy; }

    /// The deferred start: connects the CAN access object unless it is online.
    void CmStart();
    void CmSdoRead();
    void CmSdoWrite();
    /// Sends NMT `command` (4, 5, 6, 7, 127) to the node of the node field (0: all nodes).
    void SendNmt(uint32_t command);

private:
    void TransferToControls();
    void TransferFromControls();
    void SetBusy(bool busy);
    bool ButtonsMayRun() const;
    void CeButtons(wxUpdateUIEvent& event);
    void EvButton(wxCommandEvent& event);

    bool mBusy = false;
    bool mTouchedNodes[128] = {};
};

/// The page "PDO/SYNC".
class VPDOAccDlg : public ui::PropertyPage {
public:
    explicit VPDOAccDlg(ui::PropertySheet& sheet);
    ~VPDOAccDlg() override;

    void SetupWindow() override;
    void Help() override;

    bool HexMode() const { return mHexMode; }
    void CmSendPdo();
    void CmSendSync();
    void CmHexMode();

private:
    void EvButton(wxCommandEvent& event);

    bool mHexMode = false;
};

/// Runs the "Generic Access" sheet modally over the network window.
void RunGenericAccessSheet();
