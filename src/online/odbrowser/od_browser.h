#pragma once
// The object-dictionary browser: a page that shows one node's dictionary as a
// tree, lets the user look at each object's attributes and value, edit the
// value, add, delete and resize objects, and read and write the values on the
// live node over SDO. It edits a working copy: each object's device value is
// what the page shows and changes; Apply makes it the configured value.
//
// Any sheet of a node's tools adds it with one call:
//
//     ui::PropertySheet sheet(parent, caption, {.hasHelp = true});
//     VNodeMan* browser = AddObjectBrowserPage(sheet, node);
//     ... further pages, which find the browser through gCurrentBrowserPage ...

#include "master/frames/errorpair.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_sheet.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <wx/treectrl.h>
#include <vector>

class VChannel;
class VNetNode;
class VTreeObject;
class VTOObject;
class wxCommandEvent;
class wxGauge;
class wxTreeCtrl;
class wxTreeEvent;
class wxCloseEvent;
struct CoaEvent;

/// The event types and SDO end codes the browser tells apart (those of the master core).
constexpr uint32_t kBrowserEvStartQuery = 1;
constexpr uint32_t kBrowserEvOtherMaster = 2;
constexpr uint32_t kBrowserEvRunning = 3;
constexpr uint32_t kBrowserEvSdoOpened = 4;
constexpr uint32_t kBrowserEvError = 5;
constexpr uint32_t kBrowserEvGuardStatus = 6;
constexpr uint32_t kBrowserEvStopped = 7;
constexpr uint32_t kBrowserEvSdoDone = 8;
constexpr uint32_t kBrowserEvDriverError = 256;
constexpr uint32_t kBrowserEvEmergency = 257;
constexpr uint32_t kBrowserSdoFailed = 3;
constexpr uint32_t kBrowserSdoAborted = 4;
constexpr uint32_t kBrowserSdoUploadDone = 11;
constexpr uint32_t kBrowserSdoDownloadDone = 12;

/// What the browser reads of an event record of the CAN access object.
struct VBrowserEvent {
    uint32_t type = 0;
    uint32_t subCode = 0;
    uint16_t node = 0;
    uint16_t index = 0;
    uint8_t subIndex = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t errClass = 0;
    uint32_t errCode = 0;
};

/// View styles of the tree.
constexpr int kViewPlain = 1;
constexpr int kViewByArea = 2;
constexpr int kViewByUse = 3;
constexpr int kViewByRelation = 4;
/// The style of the tree; starts by relation and keeps the user's last choice for the run.
extern int gObjectViewStyle;

class VNodeMan;
/// The open browser page (one sheet is open at a time), or null.
extern VNodeMan* gCurrentBrowserPage;

/// What the browser leaves to the tools around it; an empty member does nothing.
struct VBrowserHooks {
    /// Runs the single-object editor of the object (0x1000, 0x1004, PDO parameters and
    /// mappings, 0x1F80); true when the editor changed something.
    std::function<bool(VNodeMan& page, VChannel& object)> mRunSpecialEditor;
    /// After every CAN event the page handled (the state page refreshes its text).
    std::function<void()> mAfterEvent;
};
VBrowserHooks& BrowserHooks();

/// Most items the tree holds.
constexpr size_t kMaxTreeItems = 14999;

/// The browser page.
class VNodeMan : public ui::PropertyPage {
public:
    VNodeMan(ui::PropertySheet& sheet, VNetNode& node);
    ~VNodeMan() override;

    void SetupWindow() override;
    void SetActive() override;
    bool KillActive() override;
    bool Apply() override;
    void Help() override;

    VNetNode& Node() const { return mNode; }
    wxTreeCtrl* Tree() const { return mTree; }

    // ---- what other pages call
    /// The top-level item of the index (an object item that is no sub-object), or null.
    VTOObject* FindObjectItem(uint16_t index) const;
    /// The sub-object item of index and sub-index, or null.
    VTOObject* FindSubObjectItem(uint16_t index, uint8_t subIndex) const;
    /// Opens the node's SDO channel, aborts a transfer on it and refreshes the buttons.
    void Connect();

    // ---- the commands of the buttons
    void CmViewStyle();
    void CmUnlock();
    void CmSpecialEditor();
    void CmReadSelected();
    void CmWriteSelected();
    void CmReadAll();
    void CmWriteAll();
    void CmArrayEntries();
    void CmAttributes();
    void CmDelete();
    void CmAdd();

    // ---- tree and value area
    /// Rebuilds the tree in the current style (no item is current afterwards).
    void BuildTree(bool afterStyleChange = false);
    /// Selects the first entry whose text is `text`; false when there is none.
    bool SelectByText(const std::string& text);
    /// Selects the item of the object at the address (sub-index 0 falls back to the object).
    bool SelectObject(uint16_t index, uint8_t subIndex, bool hasSubIndex);
    /// Takes the current item back and shows the selected one.
    void ShowSelected();
    /// The current item copies the value area back; none is current afterwards.
    void TakeBackCurrent();
    VTreeObject* CurrentItem() const { return mCurrent; }
    /// Enables the buttons by the SDO state, the bulk transfers and the rights, and reports
    /// a change to the sheet.
    void Refresh();
    void ReportChanges();
    void HideValueArea();
    void ShowControl(int id, bool show);
    void EnableControl(int id, bool enable);
    /// The tree items, in the order they were made.
    size_t ItemCount() const { return mItems.size(); }
    VTreeObject* Item(size_t i) const { return mItems[i].get(); }

    /// A read-all or write-all runs.
    bool BulkRunning() const { return mBulk != Bulk::None; }
    /// Handles one event record of the CAN access object (and gives it back).
    void OnCanEvent(CoaEvent* record);
    /// Handles what an event record said; `record` goes to the access object's own display.
    void HandleEvent(const VBrowserEvent& event, CoaEvent* record);

private:
    enum class Bulk { None, ReadAll, WriteAll };
    class BulkGuard;

    wxTreeItemId AddItem(std::unique_ptr<VTreeObject> item, wxTreeItemId parent);
    wxTreeItemId AddObjectWithSubs(VChannel* object, wxTreeItemId parent, bool related = false);
    void AddRelated(VChannel* object, wxTreeItemId parent, int depth);
    void BuildStyle(wxTreeItemId root);
    bool WriteObject(VChannel& object, bool& written);
    bool ReadObject(VChannel& object, bool report);
    bool StoreUpload(VChannel& object, const uint8_t* data, uint32_t length);
    bool MayWrite() const;
    void StartProgress(int range);
    void StepProgress();
    void EndProgress();
    void FinishBulk();
    /// A failed transfer's report line; true when it was a time-out (the run stops).
    bool ReportFailure(const std::string& lead, ErrorPair error);
    /// The end of a bulk run: the stop line, the progress bar away, the report shown.
    void EndBulkReport();
    void SelectIndexAgain(uint16_t index);
    /// Selects and shows the first entry that passes the test; false when none does.
    bool SelectFirst(const std::function<bool(const wxTreeItemId&)>& test);

    void EvSelChanged(wxTreeEvent& event);
    void EvSelChanging(wxTreeEvent& event);
    void EvButton(wxCommandEvent& event);
    void EvValueChange(wxCommandEvent& event);
    void EvBaseChange(wxCommandEvent& event);
    void EvRefresh(wxCommandEvent& event);
    void EvCanEvent(wxCommandEvent& event);
    void EvSheetButton(wxCommandEvent& event);
    void EvSheetClose(wxCloseEvent& event);

    VNetNode& mNode;
    wxTreeCtrl* mTree = nullptr;
    wxGauge* mProgress = nullptr;
    std::vector<std::unique_ptr<VTreeObject>> mItems;
    VTreeObject* mCurrent = nullptr;
    bool mTreeBuilt = false;
    bool mTooMany = false;
    Bulk mBulk = Bulk::None;
    bool mStopBulk = false;
    int mPendingButton = 0;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

/// Adds the browser of `node` as the next page of `sheet`.
VNodeMan* AddObjectBrowserPage(ui::PropertySheet& sheet, VNetNode& node);

/// The browser in a sheet of its own for the node, without the other pages of the
/// network-management sheet. The sheet's answer (kIdOk after OK).
int RunObjectBrowserSheet(VNetNode& node, wxWindow* parent = nullptr);
