// The object-dictionary browser page.

#include "online/odbrowser/od_browser.h"

#include "base/diag/assertion.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/reports/report.h"
#include "base/seams/msgbox.h"
#include "base/typetables/typetables.h"
#include "master/frames/errorpair.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/modobjects/module_objects.h"
#include "model/node/netnode.h"
#include "base/seams/online_services.h"
#include "model/nodeiter/node_iter.h"
#include "model/objtexts/value_texts.h"
#include "online/access/co_master.h"
#include "online/odbrowser/od_dialogs.h"
#include "online/odbrowser/od_items.h"
#include "exports/concise/concise_list.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/help/help_dialog.h"

#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <set>

int gObjectViewStyle = kViewByRelation;
VNodeMan* gCurrentBrowserPage = nullptr;

VBrowserHooks& BrowserHooks() {
    static VBrowserHooks hooks;
    return hooks;
}

namespace {

/// The tree entry's link to its item.
class VTreeItem : public wxTreeItemData {
public:
    explicit VTreeItem(VTreeObject* object) : mObject(object) {}
    VTreeObject* Object() const { return mObject; }

private:
    VTreeObject* mObject;
};

constexpr int kButtons[] = {kCtlViewStyle,        kCtlUnlockValue,  kCtlSpecialEditor,
                            kCtlBrowserConnect,   kCtlReadObject,   kCtlWriteObject,
                            kCtlReadAll,          kCtlWriteAll,     kCtlArrayEntries,
                            kCtlObjectAttributes, kCtlDeleteObject, kCtlAddObject};

int Message(const std::string& text, unsigned style = msgbox::kMbOk) {
    return MessageBoxStr(0, text, style);
}

std::string Res(int id) {
    return VResStr(id).GetText();
}

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", v);
    return buf;
}

/// The creation mark of objects this sheet adds: OK keeps them, Cancel drops them.
constexpr uint32_t kMarkAddedHere = 2;

/// Drops every PDO link and every object link of the node that names the object or one of
/// its sub-objects, so that nothing points at it once it is gone.
void ForgetLinksTo(VNetNode& node, VChannel& object) {
    std::vector<VChannel*> going{&object};
    ForEachEntry(object.GetElements(), [&](VChannel* c) { going.push_back(c); });
    for (VChannel* c : going) {
        VCnxn* link = nullptr;
        while (gCnxnMgr.GetPartner(&node, c, 1, &link) && link)
            if (gCnxnMgr.Remove(link) == 0)
                break;
    }
    const VIndexSubIndex key = object.GetIndexSubIndex();
    ForEachEntry(node.GetObjects(), [&](VChannel* o) {
        VObjectLinks& links = o->GetLinks();
        VObjectLinks kept;
        kept.SetSize(links.GetSize());
        bool named = false;
        for (size_t i = 0; i < links.GetSize(); ++i) {
            const VIndexSubIndex& l = links.Get(i);
            const bool hit =
                l.IsValid() && l.GetIndex() == key.GetIndex() && (!key.HasSubIndex() || l == key);
            named = named || hit;
            if (l.IsValid() && !hit)
                kept.Add(l);
        }
        if (named)
            links = kept;
    });
}

uint8_t NodeIdOf(const VNetNode& node) {
    return static_cast<uint8_t>(node.GetNodeId().GetId());
}

/// The objects an object names in the view by relation: its own links, else the default
/// ones (0x1001 names 0x1002 and 0x1003, 0x1004 every PDO communication object, 0x1008
/// 0x1009 and 0x100A, a PDO communication object its mapping). The defaults are only
/// shown, never stored on the object (they would go into a DCF written from scratch).
std::vector<VIndexSubIndex> LinksOf(const VChannel& object) {
    std::vector<VIndexSubIndex> keys;
    const VObjectLinks& links = object.GetLinks();
    for (size_t i = 0; i < links.GetSize(); ++i)
        if (links.Get(i).IsValid())
            keys.push_back(links.Get(i));
    if (links.GetUsed() > 0)
        return keys;
    const uint16_t index = object.GetIndex();
    auto add = [&](uint32_t i) { keys.emplace_back(static_cast<uint16_t>(i), 0, false); };
    if (index == 0x1001) {
        add(0x1002);
        add(0x1003);
    } else if (index == 0x1004) {
        for (uint32_t i = 0x1400; i <= 0x15FF; ++i)
            add(i);
        for (uint32_t i = 0x1800; i <= 0x19FF; ++i)
            add(i);
    } else if (index == 0x1008) {
        add(0x1009);
        add(0x100A);
    } else if ((index >= 0x1400 && index <= 0x15FF) || (index >= 0x1800 && index <= 0x19FF)) {
        add(index + 0x200u);
    }
    return keys;
}

} // namespace

/// Marks a bulk transfer as running for its lifetime and raises the busy count.
class VNodeMan::BulkGuard {
public:
    BulkGuard(VNodeMan& page, Bulk kind) : mPage(page), mAlive(page.mAlive) {
        page.mBulk = kind;
        page.mStopBulk = false;
        page.mPendingButton = 0;
    }
    ~BulkGuard() {
        if (*mAlive) {
            mPage.mBulk = Bulk::None;
            mPage.FinishBulk();
        }
    }
    /// False once the page is gone or the user asked to stop.
    bool Continue() const { return *mAlive && !mPage.mStopBulk; }
    bool Alive() const { return *mAlive; }

private:
    VNodeMan& mPage;
    std::shared_ptr<bool> mAlive;
};

VNodeMan::VNodeMan(ui::PropertySheet& sheet, VNetNode& node)
    : ui::PropertyPage(sheet, kDlgObjectBrowser, Res(kResBrowserTitle)), mNode(node) {
    gCurrentBrowserPage = this;
    mTree = Control<wxTreeCtrl>(kCtlObjectTree);
    Bind(wxEVT_TREE_SEL_CHANGED, &VNodeMan::EvSelChanged, this, ui::WxId(kCtlObjectTree));
    Bind(wxEVT_TREE_SEL_CHANGING, &VNodeMan::EvSelChanging, this, ui::WxId(kCtlObjectTree));
    for (int id : kButtons)
        Bind(wxEVT_BUTTON, &VNodeMan::EvButton, this, ui::WxId(id));
    Bind(wxEVT_TEXT, &VNodeMan::EvValueChange, this, ui::WxId(kCtlObjectValue));
    Bind(wxEVT_COMBOBOX, &VNodeMan::EvBaseChange, this, ui::WxId(kCtlValueBase));
    Bind(wxEVT_MENU, &VNodeMan::EvCanEvent, this, ui::WxId(kCmCanEvent));
    // Seen before the sheet's own handlers: OK, Cancel and closing wait for a bulk run.
    // The sheet may outlive the page (and is half gone when it deletes its pages): the
    // handlers ask whether the page still lives.
    std::weak_ptr<bool> alive = mAlive;
    sheet.Bind(wxEVT_BUTTON, [this, alive](wxCommandEvent& event) {
        if (auto a = alive.lock(); a && *a)
            EvSheetButton(event);
        else
            event.Skip();
    });
    sheet.Bind(wxEVT_CLOSE_WINDOW, [this, alive](wxCloseEvent& event) {
        if (auto a = alive.lock(); a && *a)
            EvSheetClose(event);
        else
            event.Skip();
    });
}

VNodeMan::~VNodeMan() {
    *mAlive = false;
    mStopBulk = true;
    GetCanAccess()->SetEventWindow(nullptr, 0);
    mTreeBuilt = false;
    TakeBackCurrent();
    if (mTree)
        mTree->DeleteAllItems();
    mItems.clear();
    // Objects this sheet added and did not keep with OK go; the device values return to
    // the configured ones.
    mNode.CommitObjectChanges();
    if (gCurrentBrowserPage == this)
        gCurrentBrowserPage = nullptr;
}

void VNodeMan::SetupWindow() {
    if (mTree) {
        auto* images = new wxImageList(16, 16, true, 5);
        for (const char* art : {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_NORMAL_FILE,
                                wxART_REPORT_VIEW, wxART_GO_FORWARD})
            images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16)));
        mTree->AssignImageList(images);
    }
    if (auto* base = Control<wxComboBox>(kCtlValueBase))
        base->Clear();
    HideValueArea();
    mNode.CommitObjectChanges();
    BuildTree();
    GetCanAccess()->SetEventWindow(this, kCmCanEvent);
    Refresh();
    if (GetCanAccess()->IsOnline())
        Connect();
}

void VNodeMan::SetActive() {
    mCurrent = nullptr;
    ShowSelected();
}

bool VNodeMan::KillActive() {
    if (BulkRunning())
        return false;
    ShowSelected();
    return true;
}

bool VNodeMan::Apply() {
    if (BulkRunning())
        return false;
    TakeBackCurrent();
    mNode.RevertObjectChanges();
    Sheet().CancelToClose();
    const bool ok = ui::PropertyPage::Apply();
    ShowSelected();
    return ok;
}

void VNodeMan::Help() {
    ShowDialogHelp(kDlgObjectBrowser, this);
}

// ---- items and tree

wxTreeItemId VNodeMan::AddItem(std::unique_ptr<VTreeObject> item, wxTreeItemId parent) {
    if (mTooMany || !mTree)
        return {};
    if (mItems.size() >= kMaxTreeItems) {
        mTooMany = true;
        Message(Res(kResTooManyObjects));
        return {};
    }
    VTreeObject* object = item.get();
    mItems.push_back(std::move(item));
    const wxString text = wxString::FromUTF8(object->GetText());
    auto* data = new VTreeItem(object);
    if (!parent.IsOk())
        return mTree->AddRoot(text, object->Image(), object->SelectedImage(), data);
    return mTree->AppendItem(parent, text, object->Image(), object->SelectedImage(), data);
}

wxTreeItemId VNodeMan::AddObjectWithSubs(VChannel* object, wxTreeItemId parent, bool related) {
    wxTreeItemId id = AddItem(std::make_unique<VTOObject>(object, related), parent);
    if (!id.IsOk() || !object->GetElements())
        return id;
    VChannelListIter subs(object->GetElements(), false, false, false, false);
    while (VChannel* sub = subs.Next())
        AddItem(std::make_unique<VTOObject>(sub), id);
    return id;
}

void VNodeMan::AddRelated(VChannel* object, wxTreeItemId parent, int depth) {
    if (depth > 30 || mTooMany)
        return;
    for (const VIndexSubIndex& key : LinksOf(*object)) {
        VChannel* linked = mNode.FindObjectAt(key);
        if (!linked || linked == object)
            continue;
        wxTreeItemId id = AddObjectWithSubs(linked, parent, true);
        if (id.IsOk())
            AddRelated(linked, id, depth + 1);
    }
}

void VNodeMan::BuildStyle(wxTreeItemId root) {
    VChannelList* list = mNode.GetObjects();
    if (!list)
        return;
    auto dir = [&](int textId, const char* key, wxTreeItemId parent) {
        return AddItem(std::make_unique<VTODirectory>(key, Res(textId)), parent);
    };
    auto areaOf = [](uint16_t index) { return index <= 0x1FFF ? 0 : index <= 0x5FFF ? 2 : 1; };

    switch (gObjectViewStyle) {
    case kViewPlain: {
        VChannelListIter it(list, false, false, false, true);
        while (VChannel* o = it.Next())
            AddObjectWithSubs(o, root);
        break;
    }
    case kViewByArea: {
        const wxTreeItemId areas[3] = {
            dir(kResAreaCommunication, "Communication Area", root),
            dir(kResAreaProfile, "Profile Area", root),
            dir(kResAreaManufacturer, "Manufacturer Specific Area", root)};
        VChannelListIter it(list, false, false, false, true);
        while (VChannel* o = it.Next())
            AddObjectWithSubs(o, areas[areaOf(o->GetIndex())]);
        break;
    }
    case kViewByUse: {
        const wxTreeItemId process = dir(kResUseProcessData, "Process Data", root);
        const wxTreeItemId standard = dir(kResUseStandard, "Standard", process);
        const wxTreeItemId netvars = dir(kResUseNetVars, "Net Variables", process);
        const wxTreeItemId category[3] = {dir(kResUseUnresolved, "Unresolved", netvars),
                                          dir(kResUseTypeMismatch, "Type Mismatch", netvars),
                                          dir(kResUseUnused, "Unused", netvars)};
        const wxTreeItemId config = dir(kResUseConfiguration, "Configuration", root);
        const wxTreeItemId areas[3] = {
            dir(kResAreaCommunication, "Communication Area", config),
            dir(kResAreaProfile, "Profile Area", config),
            dir(kResAreaManufacturer, "Manufacturer Specific Area", config)};
        VChannelListIter mappable(list, false, true, true, false);
        while (VChannel* o = mappable.Next()) {
            if (VChannel::IsDynamicChannel(o)) {
                bool any = false;
                for (int bit = 0; bit < 3; ++bit)
                    if (o->IsInViewCategory(1u << bit)) {
                        AddItem(std::make_unique<VTOObject>(o), category[bit]);
                        any = true;
                    }
                if (!any)
                    AddItem(std::make_unique<VTOObject>(o), netvars);
            } else {
                AddItem(std::make_unique<VTOObject>(o), standard);
            }
        }
        VChannelListIter all(list, false, true, false, true);
        while (VChannel* o = all.Next())
            if (!o->GetPdoMapping())
                AddItem(std::make_unique<VTOObject>(o), areas[areaOf(o->GetIndex())]);
        break;
    }
    default: {
        // The objects some other object names stand below it, not at the top.
        std::set<uint32_t> named;
        VChannelListIter each(list, false, false, false, true);
        while (VChannel* o = each.Next())
            for (const VIndexSubIndex& key : LinksOf(*o))
                if (key.GetIndex() != o->GetIndex())
                    named.insert(key.GetIndex());
        VChannelListIter top(list, false, false, false, true);
        while (VChannel* o = top.Next()) {
            if (named.count(o->GetIndex()))
                continue;
            wxTreeItemId id = AddObjectWithSubs(o, root);
            if (id.IsOk())
                AddRelated(o, id, 1);
        }
        // Objects that only name each other in a circle stand at the top too.
        std::set<const VChannel*> shown;
        for (const auto& item : mItems)
            shown.insert(item->GetObject());
        VChannelListIter rest(list, false, false, false, true);
        while (VChannel* o = rest.Next())
            if (!shown.count(o)) {
                wxTreeItemId id = AddObjectWithSubs(o, root);
                if (id.IsOk())
                    AddRelated(o, id, 1);
                for (size_t i = 0; i < mItems.size(); ++i)
                    shown.insert(mItems[i]->GetObject());
            }
        break;
    }
    }
}

void VNodeMan::BuildTree(bool afterStyleChange) {
    TakeBackCurrent();
    mTreeBuilt = false;
    mTooMany = false;
    if (mTree)
        mTree->DeleteAllItems();
    mItems.clear();
    if (!mTree)
        return;
    mTree->Freeze();
    const VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    std::string info = "NodeID      \t" + mNode.GetNodeId().GetText() + "\r";
    info += "Name        \t" + mNode.GetName() + "\r";
    info += "Baudrate    \t" + std::to_string(net.GetBaudrate()) + "\r";
    info += "NetNumber   \t" + std::to_string(net.GetNetNumber()) + "\r";
    info += "NetworkName \t" + gGetProjectName();
    const wxTreeItemId root =
        AddItem(std::make_unique<VTODirectory>("Device " + mNode.GetName(), info), {});
    BuildStyle(root);
    if (root.IsOk())
        mTree->Expand(root);
    mTree->Thaw();
    mTreeBuilt = true;
    if (!afterStyleChange) {
        std::weak_ptr<bool> alive = mAlive;
        CallAfter([this, alive] {
            if (auto a = alive.lock(); a && *a)
                Refresh();
        });
        if (GetCanAccess()->IsOnline())
            Connect();
    }
}

VTOObject* VNodeMan::FindObjectItem(uint16_t index) const {
    for (const auto& item : mItems)
        if (item->IsObjectItem() && !item->IsSubObject() && item->GetIndex() == index)
            return static_cast<VTOObject*>(item.get());
    return nullptr;
}

VTOObject* VNodeMan::FindSubObjectItem(uint16_t index, uint8_t subIndex) const {
    for (const auto& item : mItems)
        if (item->IsObjectItem() && item->IsSubObject() && item->GetIndex() == index &&
            item->GetSubIndex() == subIndex)
            return static_cast<VTOObject*>(item.get());
    return nullptr;
}

namespace {
/// The first tree entry below (and including) `from` that passes the test.
wxTreeItemId FindEntry(wxTreeCtrl& tree, wxTreeItemId from,
                       const std::function<bool(const wxTreeItemId&)>& test) {
    if (!from.IsOk())
        return {};
    if (test(from))
        return from;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(from, cookie); c.IsOk();
         c = tree.GetNextChild(from, cookie))
        if (wxTreeItemId found = FindEntry(tree, c, test); found.IsOk())
            return found;
    return {};
}
} // namespace

bool VNodeMan::SelectByText(const std::string& text) {
    if (!mTree)
        return false;
    const wxString wanted = wxString::FromUTF8(text);
    return SelectFirst([&](const wxTreeItemId& i) { return mTree->GetItemText(i) == wanted; });
}

bool VNodeMan::SelectFirst(const std::function<bool(const wxTreeItemId&)>& test) {
    const wxTreeItemId id = FindEntry(*mTree, mTree->GetRootItem(), test);
    if (!id.IsOk())
        return false;
    mTree->EnsureVisible(id);
    mTree->SelectItem(id);
    ShowSelected();
    return true;
}

bool VNodeMan::SelectObject(uint16_t index, uint8_t subIndex, bool hasSubIndex) {
    if (!mTree)
        return false;
    VTreeObject* wanted = hasSubIndex ? FindSubObjectItem(index, subIndex) : nullptr;
    if (!wanted && (!hasSubIndex || subIndex == 0))
        wanted = FindObjectItem(index);
    if (!wanted)
        return false;
    return SelectFirst([&](const wxTreeItemId& i) {
        auto* data = static_cast<VTreeItem*>(mTree->GetItemData(i));
        return data && data->Object() == wanted;
    });
}

void VNodeMan::SelectIndexAgain(uint16_t index) {
    if (!SelectObject(index, 0, true))
        SelectObject(index, 0, false);
}

void VNodeMan::ShowSelected() {
    if (!mTreeBuilt || !mTree)
        return;
    TakeBackCurrent();
    const wxTreeItemId id = mTree->GetSelection();
    auto* data = id.IsOk() ? static_cast<VTreeItem*>(mTree->GetItemData(id)) : nullptr;
    mCurrent = data ? data->Object() : nullptr;
    if (mCurrent)
        mCurrent->Show(*this);
    Refresh();
}

void VNodeMan::TakeBackCurrent() {
    if (mCurrent)
        mCurrent->TakeBack(*this);
    mCurrent = nullptr;
}

void VNodeMan::ShowControl(int id, bool show) {
    if (wxWindow* w = FindControl(id))
        w->Show(show);
}

void VNodeMan::EnableControl(int id, bool enable) {
    if (wxWindow* w = FindControl(id))
        w->Enable(enable);
}

void VNodeMan::HideValueArea() {
    ShowControl(kCtlObjectInfo, false);
    ShowControl(kCtlObjectValue, false);
    if (auto* edit = Control<wxTextCtrl>(kCtlObjectValue))
        edit->SetEditable(true);
    for (int id :
         {kCtlUnlockValue, kCtlSpecialEditor, kCtlValueBase, kCtlValueLabel, kCtlValueLine})
        ShowControl(id, false);
    for (int id : {kCtlArrayEntries, kCtlObjectAttributes, kCtlDeleteObject})
        EnableControl(id, false);
}

// ---- refresh and events

bool VNodeMan::MayWrite() const {
    return gGlobalConfiguration->GetPassword().MayGoOnline();
}

void VNodeMan::Refresh() {
    const int state = GetCanAccess()->GetSdoState(NodeIdOf(mNode));
    const bool object = mCurrent && mCurrent->IsObjectItem();
    const bool bulk = BulkRunning();
    EnableControl(kCtlBrowserConnect, state == 0);
    EnableControl(kCtlReadObject, state == 1 && object && !bulk);
    EnableControl(kCtlWriteObject, state == 1 && object && !bulk && MayWrite());
    EnableControl(kCtlReadAll, state == 1 && !bulk);
    EnableControl(kCtlWriteAll, state == 1 && !bulk && MayWrite());
    for (int id : {kCtlUnlockValue, kCtlSpecialEditor, kCtlArrayEntries, kCtlAddObject,
                   kCtlObjectAttributes, kCtlDeleteObject, kCtlViewStyle})
        if (bulk)
            EnableControl(id, false);
    if (!bulk) {
        EnableControl(kCtlAddObject, true);
        EnableControl(kCtlViewStyle, true);
    }
    ReportChanges();
}

void VNodeMan::ReportChanges() {
    if (mNode.HasObjectChanges())
        SetChanged(true);
}

void VNodeMan::Connect() {
    VCOMaster* can = GetCanAccess();
    const uint8_t id = NodeIdOf(mNode);
    if (can->OpenSdoChannel(id))
        can->AbortSdo(id);
    Refresh();
}

void VNodeMan::EvSelChanged(wxTreeEvent&) {
    if (mTreeBuilt)
        ShowSelected();
}

void VNodeMan::EvSelChanging(wxTreeEvent&) {
    if (mTreeBuilt)
        TakeBackCurrent();
}

void VNodeMan::EvValueChange(wxCommandEvent& event) {
    event.Skip();
    ReportChanges();
}

void VNodeMan::EvBaseChange(wxCommandEvent&) {
    ShowSelected();
}

void VNodeMan::EvButton(wxCommandEvent& event) {
    switch (ui::PartId(event.GetId())) {
    case kCtlViewStyle:
        return CmViewStyle();
    case kCtlUnlockValue:
        return CmUnlock();
    case kCtlSpecialEditor:
        return CmSpecialEditor();
    case kCtlBrowserConnect:
        return Connect();
    case kCtlReadObject:
        return CmReadSelected();
    case kCtlWriteObject:
        return CmWriteSelected();
    case kCtlReadAll:
        return CmReadAll();
    case kCtlWriteAll:
        return CmWriteAll();
    case kCtlArrayEntries:
        return CmArrayEntries();
    case kCtlObjectAttributes:
        return CmAttributes();
    case kCtlDeleteObject:
        return CmDelete();
    case kCtlAddObject:
        return CmAdd();
    default:
        event.Skip();
    }
}

void VNodeMan::EvSheetButton(wxCommandEvent& event) {
    const int id = ui::PartId(event.GetId());
    if (BulkRunning() && (id == ui::kIdOk || id == ui::kIdCancel || id == ui::kIdApplyNow)) {
        // The run stops at its next object; the press is carried out after it.
        mStopBulk = true;
        mPendingButton = id;
        return;
    }
    event.Skip();
}

void VNodeMan::EvSheetClose(wxCloseEvent& event) {
    if (BulkRunning() && event.CanVeto()) {
        mStopBulk = true;
        mPendingButton = ui::kIdCancel;
        event.Veto();
        return;
    }
    event.Skip();
}

void VNodeMan::FinishBulk() {
    Refresh();
    if (const int pending = mPendingButton; pending != 0) {
        mPendingButton = 0;
        ui::PropertySheet* sheet = &Sheet();
        CallAfter([sheet, pending] { sheet->PressButton(pending); });
    }
}

void VNodeMan::EvCanEvent(wxCommandEvent& event) {
    auto* record = static_cast<CoaEvent*>(event.GetClientData());
    if (!record) {
        ReportAssertion("ev", __FILE__, __LINE__);
        return;
    }
    OnCanEvent(record);
}

void VNodeMan::HandleEvent(const VBrowserEvent& ev, CoaEvent* record) {
    VCOMaster* can = GetCanAccess();
    std::shared_ptr<bool> alive = mAlive;
    Refresh();
    switch (ev.type) {
    case kBrowserEvOtherMaster:
        can->SetStatusText(Res(kResOtherMasterLog));
        Message(Res(kResOtherMaster));
        break;
    case kBrowserEvRunning:
        can->SetStatusText(Res(kResMasterRunning));
        break;
    case kBrowserEvSdoOpened:
        can->SetStatusText(Res(kResStatusNode) + std::to_string(ev.node));
        break;
    case kBrowserEvError:
        can->ReportErrorPair({ev.errClass, ev.errCode});
        break;
    case kBrowserEvGuardStatus:
    case kBrowserEvEmergency:
        can->ShowEvent(record);
        break;
    case kBrowserEvStopped:
        can->SetStatusText(Res(kResMasterStopped));
        break;
    case kBrowserEvDriverError:
        can->ShowEvent(record);
        if (ev.subCode == 102)
            can->Disconnect();
        break;
    case kBrowserEvSdoDone:
        switch (ev.subCode) {
        case kBrowserSdoFailed:
            if (!BulkRunning())
                Message(Res(kResSdoFailed) + can->GetErrorText(1200, ev.errCode));
            break;
        case kBrowserSdoAborted:
            if (!BulkRunning())
                Message(Res(kResSdoAbortedByNode) +
                        can->GetErrorPairText({ev.errClass, ev.errCode}));
            break;
        case kBrowserSdoUploadDone:
            if (ev.node == NodeIdOf(mNode)) {
                const uint16_t index = ev.index;
                const uint8_t sub = ev.subIndex;
                VChannel* object = mNode.FindObject(index, sub, true);
                if (!object && sub == 0)
                    object = mNode.FindObject(index, 0, false);
                VTreeObject* item = FindSubObjectItem(index, sub);
                if (!item) {
                    if (FindSubObjectItem(index, 0)) {
                        if (!(VDynaMappings::IsDynamic(mNode) &&
                              VDynaMappings::IsMappingIndex(index)))
                            Message(Res(kResNoItemOfSub) + std::to_string(sub) +
                                    Res(kResNoItemOfSubIndex) + Hex(index));
                    } else {
                        item = FindObjectItem(index);
                    }
                }
                const bool current = item && item == mCurrent;
                if (current)
                    TakeBackCurrent();
                if (object)
                    StoreUpload(*object, ev.data, ev.length);
                if (current && mTree) {
                    // The selected entry shows the new value.
                    mCurrent = item;
                    item->Show(*this);
                }
                if (mBulk != Bulk::ReadAll && object && VDynaMappings::TrimMapping(*object, true)) {
                    BuildTree();
                    SelectIndexAgain(index);
                }
                Refresh();
            }
            break;
        case kBrowserSdoDownloadDone:
            if (mBulk != Bulk::WriteAll)
                Refresh();
            break;
        default:
            if (ev.subCode >= 13)
                Message("Unknown SDO event");
        }
        break;
    default:
        Message("Unknown event");
    }
    if (*alive && BrowserHooks().mAfterEvent)
        BrowserHooks().mAfterEvent();
}

// ---- transfers

bool VNodeMan::StoreUpload(VChannel& object, const uint8_t* data, uint32_t length) {
    VChannelValue& value = object.GetValue();
    if (value.GetObjectType() == kOTFileDomain) {
        SdoData upload;
        upload.mData = data;
        upload.mLength = length;
        return VChannel::StoreUploadedValue(&object, upload, true);
    }
    const std::string before = value.GetDeviceValue();
    value.SetDeviceValue(
        DecodeValueBytes(value.GetDataType(), data, length, value.GetDisplayBase()));
    return before != value.GetDeviceValue();
}

bool VNodeMan::WriteObject(VChannel& object, bool& written) {
    written = false;
    VCOMaster* can = GetCanAccess();
    const VChannelValue& value = object.GetValue();
    if (value.GetObjectType() == kOTFileDomain) {
        VValueDownloadOptions options;
        options.fromDeviceValue = true;
        options.wait = true;
        written = VChannel::DownloadValue(&object, options).sent;
        return written;
    }
    std::vector<uint8_t> bytes;
    if (!EncodeValueText(value.GetDataType(), value.GetDeviceValue(), bytes))
        return false;
    written = can->SdoDownload(NodeIdOf(mNode), object.GetIndex(), object.GetSubIndex(),
                               bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    return written;
}

void VNodeMan::CmReadSelected() {
    if (BulkRunning())
        return;
    ShowSelected();
    if (!mCurrent || !mCurrent->IsObjectItem())
        return;
    VCOMaster* can = GetCanAccess();
    if (!can->StartSdoUpload(NodeIdOf(mNode), mCurrent->GetIndex(), mCurrent->GetSubIndex())) {
        const ErrorPair e = can->GetLastError();
        Message(can->GetErrorPairText(e));
    }
}

void VNodeMan::CmWriteSelected() {
    if (BulkRunning())
        return;
    ShowSelected();
    if (!mCurrent || !mCurrent->IsObjectItem() || !mCurrent->GetObject())
        return;
    if (!MayWrite()) {
        Message(Res(kResNoOnlineRight));
        return;
    }
    VChannel& object = *mCurrent->GetObject();
    if (object.GetValue().GetObjectType() != kOTFileDomain) {
        std::vector<uint8_t> bytes;
        if (!EncodeValueText(object.GetDataType(), object.GetValue().GetDeviceValue(), bytes)) {
            Message(Res(kResValueUnreadable) + object.GetValue().GetDeviceValue());
            return;
        }
    }
    std::shared_ptr<bool> alive = mAlive;
    bool written = false;
    if (!WriteObject(object, written)) {
        if (!*alive)
            return;
        VCOMaster* can = GetCanAccess();
        Message(can->GetErrorPairText(can->GetLastError()));
    }
    if (!*alive)
        return;
    const uint16_t index = object.GetIndex();
    if (written && VDynaMappings::TrimMapping(object, true)) {
        BuildTree();
        SelectIndexAgain(index);
    }
    Refresh();
}

void VNodeMan::StartProgress(int range) {
    if (!mTree)
        return;
    const wxRect r = mTree->GetRect();
    const int h = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this) > 0
                      ? wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this) - 1
                      : 12;
    mProgress = new wxGauge(this, wxID_ANY, range > 0 ? range : 1, wxPoint(r.x, r.GetBottom() - h),
                            wxSize(r.width, h));
    mProgress->Raise();
}

void VNodeMan::StepProgress() {
    if (mProgress && mProgress->GetValue() < mProgress->GetRange())
        mProgress->SetValue(mProgress->GetValue() + 1);
}

void VNodeMan::EndProgress() {
    if (mProgress)
        mProgress->Destroy();
    mProgress = nullptr;
}

bool VNodeMan::ReportFailure(const std::string& lead, ErrorPair error) {
    gReport.Add(1, lead + GetCanAccess()->GetErrorPairText(error));
    gReport.NewLine();
    if (error.code != kErrTimeout)
        return false;
    // A node that does not answer answers none of the rest either.
    gReport.Add(0, Res(kResNodeSilent));
    gReport.NewLine();
    return true;
}

void VNodeMan::EndBulkReport() {
    if (mStopBulk) {
        gReport.Add(0, Res(kResBrowserStopped));
        gReport.NewLine();
    }
    EndProgress();
    // A run the user stopped by closing the sheet shows nothing more.
    if (!mStopBulk)
        gReport.Show(false);
}

void VNodeMan::CmReadAll() {
    if (BulkRunning())
        return;
    const uint16_t currentIndex = mCurrent ? mCurrent->GetIndex() : 0;
    TakeBackCurrent();
    bool changed = VDynaMappings::CreateDefaultPdos(mNode);
    MarkModulePdos(mNode);
    if (changed)
        BuildTree();
    // The objects to read, fixed before the first transfer: nothing below changes the
    // dictionary while the run pumps messages.
    std::vector<VChannel*> objects;
    {
        VChannelListIter it(mNode.GetObjects(), false, true, false, false);
        while (VChannel* o = it.Next())
            if (o->GetAccessType() != kAccessWO && !(o->GetObjFlags() & 0x2u))
                objects.push_back(o);
    }
    gReport.Clear();
    BulkGuard guard(*this, Bulk::ReadAll);
    Refresh();
    StartProgress(static_cast<int>(objects.size()));
    VCOMaster* can = GetCanAccess();
    const uint8_t id = NodeIdOf(mNode);
    for (VChannel* o : objects) {
        if (!guard.Continue())
            break;
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        const bool ok = can->SdoUpload(id, o->GetIndex(), o->GetSubIndex(), &data, &length, false);
        if (!guard.Alive())
            return;
        if (ok) {
            StoreUpload(*o, data, length);
        } else if (!VDynaMappings::IsBeyondMappedCount(mNode, o->GetIndexSubIndex(), true)) {
            const ErrorPair e = can->GetLastError();
            gReport.AddIndexSubIndex(o->GetIndexSubIndex());
            if (ReportFailure(" ", e))
                break;
        }
        StepProgress();
    }
    EndBulkReport();
    if (VDynaMappings::CheckNodePdos(mNode, true) || changed) {
        BuildTree();
        if (currentIndex)
            SelectIndexAgain(currentIndex);
    } else if (mTree) {
        ShowSelected();
    }
}

void VNodeMan::CmWriteAll() {
    if (BulkRunning())
        return;
    if (!MayWrite()) {
        Message(Res(kResNoOnlineRight));
        return;
    }
    const uint16_t currentIndex = mCurrent ? mCurrent->GetIndex() : 0;
    TakeBackCurrent();
    if (VDynaMappings::CheckNodePdos(mNode, true) && currentIndex) {
        BuildTree();
        SelectIndexAgain(currentIndex);
        TakeBackCurrent();
    }
    // The values the user sees: the device values of the working copy.
    VNetNodeSortedDownloadIterator list(
        mNode, VDownloadOptions(gGlobalConfiguration->GetConciseOptions()), true);
    gReport.Clear();
    BulkGuard guard(*this, Bulk::WriteAll);
    Refresh();
    StartProgress(static_cast<int>(list.GetCount()));
    VCOMaster* can = GetCanAccess();
    const uint8_t id = NodeIdOf(mNode);
    while (const VConciseEntry* e = list.Next()) {
        if (!guard.Continue())
            break;
        bool written = false, readable = true;
        if (e->IsExplicit()) {
            uint8_t bytes[4];
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<uint8_t>(e->GetValue() >> (8 * i));
            written =
                can->SdoDownload(id, e->GetIndex(), e->GetSubIndex(), bytes, e->GetLength(), false);
        } else if (VChannel* o = const_cast<VChannel*>(e->GetObject())) {
            std::vector<uint8_t> probe;
            readable = o->GetValue().GetObjectType() == kOTFileDomain ||
                       EncodeValueText(o->GetDataType(), o->GetValue().GetDeviceValue(), probe);
            if (readable)
                WriteObject(*o, written);
        }
        if (!guard.Alive())
            return;
        if (!written) {
            std::string line = Hex(e->GetIndex()) + "H," + Hex(e->GetSubIndex()) + "H: ";
            if (readable) {
                if (ReportFailure(line, can->GetLastError()))
                    break;
            } else {
                const std::string value = e->GetValueText(true);
                gReport.Add(1, line + GetDataTypeName(static_cast<int32_t>(e->GetDataType())) +
                                   "?: <" + (value.empty() ? Res(kResDownloadEmptyValue) : value) +
                                   ">\n");
            }
        }
        StepProgress();
    }
    EndBulkReport();
    ShowSelected();
}

// ---- structure commands

void VNodeMan::CmViewStyle() {
    if (BulkRunning())
        return;
    const int style = AskViewStyle(this, gObjectViewStyle);
    if (style != 0 && style != gObjectViewStyle) {
        gObjectViewStyle = style;
        BuildTree(true);
        Refresh();
    }
}

void VNodeMan::CmUnlock() {
    EnableControl(kCtlUnlockValue, false);
    if (auto* edit = Control<wxTextCtrl>(kCtlObjectValue)) {
        edit->SetEditable(true);
        edit->Enable(true);
    }
    if (mCurrent)
        mCurrent->Unlock();
    ReportChanges();
}

void VNodeMan::CmSpecialEditor() {
    if (BulkRunning() || !mCurrent || !mCurrent->HasSpecialEditor() || !mCurrent->GetObject())
        return;
    VTreeObject* item = mCurrent;
    TakeBackCurrent();
    if (BrowserHooks().mRunSpecialEditor)
        BrowserHooks().mRunSpecialEditor(*this, *item->GetObject());
    else
        TellNotAvailable("The single-object editor");
    ShowSelected();
    ReportChanges();
}

void VNodeMan::CmAttributes() {
    if (BulkRunning() || !mCurrent || !mCurrent->IsObjectItem())
        return;
    auto* item = static_cast<VTOObject*>(mCurrent);
    TakeBackCurrent();
    if (EditObjectAttributes(*this, *item)) {
        if (mTree) {
            const wxTreeItemId id = mTree->GetSelection();
            if (id.IsOk())
                mTree->SetItemText(id, wxString::FromUTF8(item->GetText()));
        }
    }
    ShowSelected();
}

void VNodeMan::CmDelete() {
    if (BulkRunning())
        return;
    if (!mCurrent || !mCurrent->IsObjectItem() || !mCurrent->GetObject() || !mTree) {
        wxBell();
        return;
    }
    VChannel* object = mCurrent->GetObject();
    const bool withSubs = mCurrent->HasSubObjects();
    if (Message(Res(withSubs ? kResAskDeleteWithSubs : kResAskDeleteObject),
                msgbox::kMbYesNo | msgbox::kMbIconQuestion) != msgbox::kIdYes)
        return;
    std::string previous;
    const wxTreeItemId id = mTree->GetSelection();
    wxTreeItemId before = id.IsOk() ? mTree->GetPrevSibling(id) : wxTreeItemId();
    if (!before.IsOk() && id.IsOk())
        before = mTree->GetItemParent(id);
    if (before.IsOk())
        previous = mTree->GetItemText(before).utf8_string();
    const bool dynamicSub = mNode.SupportsDynamicChannels() && object->HasSubIndex() &&
                            VChannel::IsDynamicChannel(object);
    const uint16_t index = object->GetIndex();
    mCurrent = nullptr; // the value area belongs to the object that goes
    HideValueArea();
    ForgetLinksTo(mNode, *object);
    mTreeBuilt = false;
    mTree->DeleteAllItems();
    mItems.clear();
    mNode.RemoveObject(object, true);
    if (dynamicSub)
        if (VChannel* array = mNode.FindObject(index, 0, false))
            mNode.UpdateNrOfElements(*array);
    BuildTree();
    if (!previous.empty())
        SelectByText(previous);
    ReportChanges();
}

void VNodeMan::CmArrayEntries() {
    if (BulkRunning() || !mCurrent || !mCurrent->IsSubObject() || mCurrent->GetSubIndex() != 0 ||
        mCurrent->GetIndex() == 0x1004)
        return;
    const uint16_t index = mCurrent->GetIndex();
    VTOObject* top = FindObjectItem(index);
    if (!top || !top->GetObject())
        return;
    TakeBackCurrent();
    VChannel* array = top->GetObject();
    int highest = -1;
    for (int s = 254; s >= 0; --s)
        if (FindSubObjectItem(index, static_cast<uint8_t>(s))) {
            highest = s;
            break;
        }
    VChannel* count = mNode.FindObject(index, 0, true);
    bool ok = false;
    int wanted = count ? count->GetValue().GetDeviceValueAsInt(ok) : 0;
    if (!ok || wanted < 0) {
        Message(Res(kResValueUnreadable) + (count ? count->GetValue().GetDeviceValue() : ""));
        SelectIndexAgain(index);
        return;
    }
    wanted = std::min(wanted, 254);
    if (wanted == highest) {
        SelectIndexAgain(index);
        return;
    }
    if (wanted < highest) {
        const std::string question = Res(kResShrinkAskFirst) + std::to_string(highest) +
                                     Res(kResShrinkAskMiddle) + std::to_string(wanted) +
                                     Res(kResShrinkAskLast);
        if (Message(question, msgbox::kMbYesNo | msgbox::kMbIconQuestion) != msgbox::kIdYes) {
            SelectIndexAgain(index);
            return;
        }
        mTreeBuilt = false;
        mTree->DeleteAllItems();
        mItems.clear();
        for (int s = highest; s > wanted; --s)
            if (VChannel* sub = mNode.FindObject(index, static_cast<uint8_t>(s), true)) {
                ForgetLinksTo(mNode, *sub);
                mNode.RemoveObject(sub, true);
            }
    } else {
        VChannel* model = nullptr;
        for (int s = wanted; s >= 1 && !model; --s)
            model = mNode.FindObject(index, static_cast<uint8_t>(s), true);
        const bool mapping = VDynaMappings::IsMappingIndex(index);
        for (int s = highest + 1; s <= wanted; ++s) {
            if (s == 0)
                continue;
            auto* sub = model ? new VChannel(*model) : new VChannel(&mNode);
            if (!model)
                sub->SetAccessType(kAccessRW);
            sub->SetOwner(&mNode);
            sub->SetIndexSubIndex(index, static_cast<uint8_t>(s), true);
            sub->SetName(mapping ? "mappedObj" + std::to_string(s) : "Sub_" + Hex(unsigned(s)));
            sub->GetValue().SetDeviceValue("");
            sub->SetTempMark(kMarkAddedHere);
            if (mapping) {
                sub->GetValue().SetDataType(7u);
                sub->SetPdoMapping(0);
            }
            mNode.InsertObject(sub);
        }
        (void)array;
    }
    BuildTree();
    SelectIndexAgain(index);
    ReportChanges();
}

void VNodeMan::CmAdd() {
    if (BulkRunning())
        return;
    TakeBackCurrent();
    VChannel* object = NewObjectDialog(*this);
    if (!object) {
        ShowSelected();
        return;
    }
    const uint16_t index = object->GetIndex();
    if (object->HasSubIndex() && !mNode.FindObject(index, 0, false)) {
        auto* parent = new VChannel(&mNode);
        parent->SetIndexSubIndex(index, 0, false);
        parent->SetObjectType(kOTArray);
        parent->SetName("Array");
        parent->SetPdoMapping(0);
        parent->SetAccessType(kAccessRO);
        parent->GetValue().SetDataType(object->GetDataType());
        parent->GetValue().SetDeviceValue("");
        parent->SetTempMark(kMarkAddedHere);
        mNode.InsertObject(parent);
    }
    const VIndexSubIndex key = object->GetIndexSubIndex();
    object->SetTempMark(kMarkAddedHere);
    mNode.InsertObject(object);
    BuildTree();
    SelectObject(key.GetIndex(), key.GetSubIndex(), key.HasSubIndex());
    ReportChanges();
}

// ---- hosts

VNodeMan* AddObjectBrowserPage(ui::PropertySheet& sheet, VNetNode& node) {
    return new VNodeMan(sheet, node);
}

int RunObjectBrowserSheet(VNetNode& node, wxWindow* parent) {
    const std::string caption =
        Res(kResBrowserSheetCaption) + "ID " + node.GetNodeId().GetText() + " " + node.GetName();
    ui::PropertySheet sheet(ui::OwnerOrMainWindow(parent), caption, {.hasHelp = true});
    AddObjectBrowserPage(sheet, node);
    const int answer = sheet.ShowModal();
    if (answer == ui::kIdOk)
        node.ArrangeNetVars();
    return answer;
}
