// Node boxes: size and texts from the configuration, drawing, menu, commands,
// deletion and the project section.

#include "diagram/grmn/fctblock.h"

#include "base/seams/network_window.h"
#include "base/diag/assertion.h"
#include "base/edition/edition.h"
#include "base/filenames/file_name.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/nodebox_cfg.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

/// Extra texts below the box.
const ui::Font kExtraTextFont{"Arial", 14, ui::FontWeight::Normal};
constexpr int32_t kExtraTextTop = 6;
constexpr int32_t kExtraTextBottom = 20;
constexpr int32_t kExtraLineStep = 15;

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string TextOrEmpty(const char* text) {
    return text ? std::string(text) : std::string();
}

} // namespace

void VNodeBoxConfiguration::SetFreeze(bool com, bool app) {
    mFreezeCom = com;
    mFreezeApp = app;
    GetNetNode().SetPdoParamLocked(com ? 1 : 0);
    GetNetNode().SetObjectLocked(app ? 1 : 0);
}

VDAOGBFunctionBlock::VDAOGBFunctionBlock(int32_t kind,
                                         std::unique_ptr<VConfigurationRoot> configuration)
    : VDAOGeneralBox(kind, configuration->GetBoxWidth(), configuration->GetBoxHeight(),
                     configuration->HasFrontConnector(), configuration->HasBackConnector(),
                     configuration->GetFirstLineText().c_str(),
                     configuration->GetSecondLineText().c_str()),
      mConfiguration(std::move(configuration)) {}

VDAOGBFunctionBlock::~VDAOGBFunctionBlock() {
    if (gIS->mFocusedObject == this)
        gIS->mFocusedObject = nullptr;
    if (gIS->mGraphicNodeCnxnSrcBox == this) {
        gIS->mGraphicNodeCnxnSrcBox = nullptr;
        gIS->mGraphicNodeCnxnSrc = nullptr;
    }
}

VNodeBoxConfiguration* VDAOGBFunctionBlock::GetNodeConfiguration() const {
    return dynamic_cast<VNodeBoxConfiguration*>(mConfiguration.get());
}

VNetNode* VDAOGBFunctionBlock::GetNetNode() const {
    VNodeBoxConfiguration* cfg = GetNodeConfiguration();
    return cfg ? &cfg->GetNetNode() : nullptr;
}

const VChannelOwner* VDAOGBFunctionBlock::GetNodeOwner() const {
    return GetNetNode();
}

uint16_t VDAOGBFunctionBlock::GetNodeIdNumber() const {
    const VNetNode* node = GetNetNode();
    return node ? node->GetNodeId().GetId() : 0;
}

void VDAOGBFunctionBlock::UpdateFromConfiguration() {
    if (const ui::Bitmap* icon = GetIcon())
        SetHalfSize(icon->PixelSize().width / 2, icon->PixelSize().height / 2);
    else
        SetHalfSize(mConfiguration->GetBoxWidth(), mConfiguration->GetBoxHeight());
    SetConnectors(mConfiguration->HasFrontConnector(), mConfiguration->HasBackConnector());
    SetTexts(mConfiguration->GetFirstLineText(), mConfiguration->GetSecondLineText());
    InvalidateNetworkWindow();
    OnActivated();
}

void VDAOGBFunctionBlock::InitSize() {
    VDAOGeneralBox::InitSize();
    if (GetKind() != kBelow) {
        ReportAssertion("node box of another kind than 1", __FILE__, __LINE__);
        return;
    }
    ui::Rect own = GetOwnRect();
    own.bottom += kNodeBoxTextRoom;
    SetOwnRect(own);
    if (GetIcon())
        WidenForExtraTexts();
}

void VDAOGBFunctionBlock::WidenForExtraTexts() {
    VDeviceLease lease;
    ui::DeviceContext* dc = lease.Device();
    if (!dc)
        return;
    ui::StateGuard saved(*dc);
    dc->SelectFont(gIS->mFont);
    const std::string extra1 = TextOrEmpty(mConfiguration->GetExtraText1());
    const std::string extra2 = TextOrEmpty(mConfiguration->GetExtraText2());
    const int32_t widest = std::max({dc->TextExtent(extra1).width, dc->TextExtent(extra2).width,
                                     dc->TextExtent(GetText1() + ", " + GetText2()).width});
    ui::Rect own = GetOwnRect();
    if (widest > own.Width()) {
        const int32_t grow = (widest - own.Width()) / 2;
        own.left -= grow;
        own.right += grow;
        SetOwnRect(own);
    }
}

void VDAOGBFunctionBlock::CalcExtent() {
    InitSize();
    VDAOGeneralBox::CalcExtent();
}

void VDAOGBFunctionBlock::DrawSelf() {
    V_ASSERT_FATAL(gIS->mDevice);
    ui::DeviceContext& dc = *gIS->mDevice;
    const int32_t X = GetPosition().x + GetCentre().x;
    const int32_t Y = GetPosition().y + GetCentre().y;
    const int32_t w = GetHalfWidth();
    const int32_t h = GetHalfHeight();
    if (const ui::Bitmap* icon = GetIcon())
        dc.DrawBitmap(*icon, {X - w, Y - h, X + w, Y + h});
    DrawBox(GetIcon() == nullptr);
    const char* extra1 = mConfiguration->GetExtraText1();
    const char* extra2 = mConfiguration->GetExtraText2();
    if (!extra1 && !extra2)
        return;
    ui::StateGuard saved(dc);
    dc.SelectFont(kExtraTextFont);
    dc.SetBackgroundMode(ui::BackgroundMode::Transparent);
    const ui::Rect own = GetOwnRect();
    ui::Rect line{GetPosition().x + own.left, GetPosition().y + 2 * h + kExtraTextTop,
                  GetPosition().x + own.right + 1, GetPosition().y + 2 * h + kExtraTextBottom};
    const ui::TextFormat centred = ui::TextFormat::Centre | ui::TextFormat::SingleLine;
    dc.DrawTextInRect(line, TextOrEmpty(extra1), centred);
    const std::string second = TextOrEmpty(extra2);
    if (!second.empty()) {
        line.Offset(0, kExtraLineStep);
        dc.DrawTextInRect(line, second, centred);
    }
    if (GetIcon()) {
        line.Offset(0, kExtraLineStep);
        dc.DrawTextInRect(line, GetText1().empty() ? GetText2() : GetText1() + ", " + GetText2(),
                          centred);
    }
    dc.SetBackgroundMode(ui::BackgroundMode::Opaque);
}

void VDAOGBFunctionBlock::OnActivated() {
    ShowStatusText(GetText1() + " - " + GetText2());
}

VPopupMenu VDAOGBFunctionBlock::BuildMenu() {
    // The menu shows only when a command follows the last separator.
    return BuildBoxMenu(*mConfiguration, VResStr(kResDelete).GetText(), true);
}

void VDAOGBFunctionBlock::PopupMenu(ui::Point screen) {
    Activate();
    VDeviceLease lease;
    const VPopupMenu menu = BuildMenu();
    if (menu.mItems.empty()) {
        netwindow::Beep(0);
        gMessageBoxOk(1, VResStr(kResNoMenuEntries));
        return;
    }
    netwindow::TrackPopupMenu(menu, screen);
}

void VDAOGBFunctionBlock::OpenDialog(ui::Point screen) {
    if (mConfiguration->OnDoubleClick({screen.x, screen.y}))
        UpdateFromConfiguration();
}

bool VDAOGBFunctionBlock::Drop() {
    return mConfiguration->ConnectGraphically(this);
}

void VDAOGBFunctionBlock::OnCommand(int k) {
    if (k < 0 || k > VConfigurationRoot::kMaxMenuCommand)
        return;
    if (mConfiguration->OnMenuCommand(k))
        UpdateFromConfiguration();
}

void VDAOGBFunctionBlock::Delete(bool force) {
    if (netwindow::IsHelpModeCommand(kHelpDeleteNode))
        return;
    if (!force) {
        netwindow::Beep(0x20);
        if (!mConfiguration->IsDeletable())
            return;
        if (gMessageBox(0, VResStr(kResDeleteNodeQuestion),
                        msgbox::kMbYesNo | msgbox::kMbIconQuestion) != msgbox::kIdYes) {
            if (!IsNodeEdition())
                gCnxnMgr.RebuildFromNodes();
            return;
        }
    }
    VDisplayableObject* walker = GetPrev();
    while (walker && !walker->AsActive())
        walker = walker->GetPrev();
    V_ASSERT_FATAL(walker != nullptr);
    walker->Activate();
    const VNodeLinks links = NodeLinksOf(this);
    UnlinkNode(this);
    // The line's chain is now line, crossing and this box: deleting it deletes all three.
    links.mLine->DeleteChain();
    delete links.mLine;
    if (gIS->mRoot)
        gIS->mRoot->GetLastDeep();
    if (!IsNodeEdition())
        gCnxnMgr.RebuildFromNodes();
}

bool VDAOGBFunctionBlock::HasNodeId(uint16_t id) const {
    const VNetNode* node = GetNetNode();
    return node && node->GetNodeId().GetId() == id;
}

bool VDAOGBFunctionBlock::HasNodeName(const std::string& name) const {
    constexpr size_t kComparedLength = 21;
    const VNetNode* node = GetNetNode();
    return node && node->GetName().substr(0, kComparedLength) == name.substr(0, kComparedLength);
}

bool VDAOGBFunctionBlock::HasDcfName(const std::string& name) const {
    const VNetNode* node = GetNetNode();
    return node && SameIgnoringCase(node->GetDcfFileName(), name);
}

int VDAOGBFunctionBlock::CountNode(int32_t& counter) {
    ++counter;
    return 0;
}

int VDAOGBFunctionBlock::AddToComboBox(std::vector<VComboItem>& combo) {
    if (const VNetNode* node = GetNetNode())
        combo.push_back({node->GetName(), node->GetNodeId().GetId()});
    return 0;
}

int VDAOGBFunctionBlock::FilterForConnection(VConnectionFilterRecord& record) {
    const VNetNode* node = GetNetNode();
    if (!node || node == record.mSource || !record.mIds || !record.mNames)
        return 0;
    if (IsNodeInFilter(this, record.mChannel, record.mLinks)) {
        record.mIds->push_back(node->GetNodeId().GetText());
        record.mNames->push_back(node->GetName());
    }
    return 0;
}

bool VDAOGBFunctionBlock::HasReceiveCnxnToActive() const {
    return mConfiguration->HasReceiveCnxnToActive();
}

bool VDAOGBFunctionBlock::HasSendCnxnToActive() const {
    return mConfiguration->HasSendCnxnToActive();
}

bool VDAOGBFunctionBlock::HasToolFlag() {
    VNodeBoxConfiguration* config = GetNodeConfiguration();
    return config != nullptr && config->HasToolFlag();
}

bool VDAOGBFunctionBlock::IsConnected() const {
    const VNetNode* node = GetNetNode();
    if (!node)
        return false;
    VNodeCnxnIterator it(&gCnxnMgr, node);
    return it.Next() != nullptr;
}

std::string VDAOGBFunctionBlock::SectionName(int32_t group, int32_t member) {
    return "NODE_" + std::to_string(group) + "_" + std::to_string(member);
}

int VDAOGBFunctionBlock::WriteNodeSection(VDOStoreParam& param) {
    VNodeBoxConfiguration* cfg = GetNodeConfiguration();
    if (!param.mFile || !cfg)
        return 0;
    ++param.mMemberCounter;
    const std::string name = SectionName(param.mGroupNumber, param.mMemberCounter);
    cfg->GetNetNode().SaveToProject(name, param.mFile, param.mDcfPath);
    VSection* section = param.mFile->GetSection(name);
    if (!section)
        return 0;
    section->SetString("Remark", cfg->GetRemark());
    section->SetString("Typ", cfg->GetTypeText());
    section->SetString("Bitmap", cfg->GetText());
    section->SetString("FreezeCom", cfg->GetFreezeCom() ? "1" : "0");
    section->SetString("FreezeApp", cfg->GetFreezeApp() ? "1" : "0");
    return 0;
}

int VDAOGBFunctionBlock::ReadSection(VDOStoreParam& param) {
    VNodeBoxConfiguration* cfg = GetNodeConfiguration();
    if (!param.mFile || !cfg)
        return 0;
    ++param.mMemberCounter;
    const std::string name = SectionName(param.mGroupNumber, param.mMemberCounter);
    cfg->GetNetNode().LoadFromProject(name, param.mFile, param.mDcfPath);
    VSection* section = param.mFile->FindSection(name);
    if (section) {
        cfg->SetTypeText(section->GetTextDefault("Typ", ""));
        std::string bitmap = section->GetTextDefault("Bitmap", "");
        if (!bitmap.empty() && bitmap.front() == '<') {
            const std::string dir = NodeProjectDirectory();
            VBasedFileManager base(dir, false);
            VBasedFileName file(&base);
            // The text form ends at a blank.
            std::istringstream in(bitmap + " ");
            file.Read(in, true);
            bitmap = file.GetFullPath();
        }
        cfg->SetText(bitmap);
        LoadIcon(bitmap);
        cfg->SetRemark(section->GetTextDefault("Remark", ""));
        cfg->SetFreeze(section->GetInt("FreezeCom", 0) != 0, section->GetInt("FreezeApp", 0) != 0);
    }
    UpdateFromConfiguration();
    return 0;
}
