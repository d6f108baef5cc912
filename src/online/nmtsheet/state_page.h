#pragma once
// The NMT state and node-guarding page of the network-management sheet: the
// NMT commands for the node (or all nodes), the node's state as guarding sees
// it, and guarding started with the guard time and life-time factor typed in or
// taken from the node's dictionary.

#include "toolkit/ui/ui_sheet.h"

#include <cstdint>
#include <string>

class VNetNode;

/// The state page.
class VNodeStateDia : public ui::PropertyPage {
public:
    VNodeStateDia(ui::PropertySheet& sheet, VNetNode& node);
    ~VNodeStateDia() override;

    void SetupWindow() override;
    void SetActive() override;
    void Help() override;

    /// The node's state text into the page and the main window's status bar.
    void RefreshState();
    VNetNode& Node() const { return mNode; }

private:
    void SendNmt(uint32_t command);
    void StartGuarding();
    void StopGuarding();
    void FillGuardingValues();
    bool MayAccessNetwork() const;

    VNetNode& mNode;
};

/// The state page that is open, or null (the browser refreshes its state text after events).
extern VNodeStateDia* gCurrentStatePage;

/// Reads the guarding fields: guard time 1..65535 ms and life-time factor 1..255. False
/// (nothing set) for a field that is empty, no number or out of range.
bool ReadGuardingFields(const std::string& guardTime, const std::string& lifeTimeFactor,
                        uint16_t& timeMs, uint8_t& factor);
