#include "editor/nodepages/node_page.h"

#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/memini/memini.h"
#include "base/seams/msgbox.h"
#include "base/seams/msgbox_ids.h"

#include "base/types/node_id.h"
#include "editor/edsdlg/eds_dialogs.h"
#include "editor/edslib/eds_tree_dlg.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "diagram/nodecfg/nodecfg.h"
#include "diagram/nodepages/node_checks.h"
#include "editor/nodepages/node_sheet.h"
#include "uikit/help/help_dialog.h"
#include "uikit/util/node_range_validator.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <filesystem>

using msgbox::kIdYes;
using msgbox::kMbIconExclamation;
using msgbox::kMbYesNo;

namespace {
std::string Text(int id) {
    return VResStr(id).GetText();
}
std::string Trimmed(const std::string& text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}
/// A bitmap name resolved against the EDS directory.
std::string BitmapPath(const std::string& bitmap) {
    if (bitmap.empty() || bitmap.front() == '/' || NodeEdsDirectory().empty())
        return bitmap;
    return (std::filesystem::path(NodeEdsDirectory()) / bitmap).string();
}
struct BoxFinder {
    uint16_t id;
    VDisplayableObject* found = nullptr;
};
int FindBox(VDisplayableObject* object, void* data) {
    auto* finder = static_cast<BoxFinder*>(data);
    if (!object->HasNodeId(finder->id))
        return 0;
    finder->found = object;
    return 1;
}
} // namespace

VNodeCfgDlg::VNodeCfgDlg(ui::PropertySheet& sheet, VNodeSheetSession& session)
    : ui::PropertyPage(sheet, kDlgNodePage, Text(kResNodePageTitle)), mSession(session) {
    if (auto* edit = Control<wxTextCtrl>(kCtlNodeName))
        edit->SetMaxLength(kMaxNodeName);
    if (auto* edit = Control<wxTextCtrl>(kCtlNodeId)) {
        edit->SetMaxLength(kMaxNodeIdText);
        edit->SetValidator(VNodeRangeValidator());
    }
    if (auto* edit = Control<wxTextCtrl>(kCtlNodeType))
        edit->SetMaxLength(VNodeConfiguration::kMaxTypeText - 1);
    if (auto* edit = Control<wxTextCtrl>(kCtlNodeRemark))
        edit->SetMaxLength(VNodeConfiguration::kMaxRemark - 1);
    if (auto* edit = Control<wxTextCtrl>(kCtlNodeBitmap))
        edit->SetMaxLength(259);
    for (int id :
         {kCtlNodeName, kCtlNodeId, kCtlNodeType, kCtlNodeRemark, kCtlNodeComment, kCtlNodeBitmap})
        Bind(
            wxEVT_TEXT,
            [this](wxCommandEvent&) {
                if (!mFilling)
                    SetChanged();
            },
            ui::WxId(id));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseEdsFile(); }, ui::WxId(kCtlNodeChooseEds));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseDcfFile(); }, ui::WxId(kCtlNodeChooseDcf));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseBitmap(); }, ui::WxId(kCtlNodeBrowseBitmap));
}

void VNodeCfgDlg::SetupWindow() {
    VNodeConfiguration& config = mSession.Config();
    VNetNode& node = config.GetNetNode();
    ShowDcfName();
    ShowEdsName();
    SetControlText(kCtlNodeIdRange, NodeIdRangeText(gShowNodeIdHex));
    Fields f;
    f.name = node.GetName().substr(0, kMaxNodeName);
    f.type = config.GetTypeText();
    f.remark = config.GetRemark();
    f.bitmap = config.GetText();
    f.idText = node.GetNodeId().GetText().substr(0, 4);
    WriteFields(f);
    mFilling = true;
    SetControlText(kCtlNodeComment, CommentToEdit(node.GetComment()));
    mFilling = false;
}

VNodeCfgDlg::Fields VNodeCfgDlg::ReadFields() const {
    return {ControlText(kCtlNodeName).substr(0, kMaxNodeName),
            ControlText(kCtlNodeId).substr(0, kMaxNodeIdText), ControlText(kCtlNodeType),
            ControlText(kCtlNodeRemark), ControlText(kCtlNodeBitmap)};
}

void VNodeCfgDlg::WriteFields(const Fields& f) {
    mFilling = true;
    SetControlText(kCtlNodeName, f.name);
    SetControlText(kCtlNodeId, f.idText);
    SetControlText(kCtlNodeType, f.type);
    SetControlText(kCtlNodeRemark, f.remark);
    SetControlText(kCtlNodeBitmap, f.bitmap);
    mFilling = false;
}

std::string VNodeCfgDlg::CurrentEds() const {
    return mSession.PendingEds().empty() ? mSession.Config().GetNetNode().GetLastEDS()
                                         : mSession.PendingEds();
}

std::string VNodeCfgDlg::CurrentDcf() const {
    return mSession.PendingDcf().empty() ? mSession.Config().GetNetNode().GetDcfFileName()
                                         : mSession.PendingDcf();
}

void VNodeCfgDlg::ShowEdsName() {
    SetControlText(kCtlNodeEds, EdsDisplayName(CurrentEds(), NodeEdsDirectory(), Text(kResNoFile)));
}

void VNodeCfgDlg::ShowDcfName() {
    const VNetNode& node = mSession.Config().GetNetNode();
    std::string shown = mSession.PendingDcf();
    if (shown.empty() && !DcfNameFollowsId(node.GetStoredDcfFileName()))
        shown = node.GetStoredDcfFileName();
    SetControlText(kCtlNodeDcf, shown.empty() ? Text(kResNoFile) : shown);
}

void VNodeCfgDlg::Say(const std::string& text) {
    gMessageBoxOk(0, text.c_str());
}

void VNodeCfgDlg::Focus(int id) {
    if (wxWindow* w = FindControl(id))
        w->SetFocus();
}

bool VNodeCfgDlg::ValidateNodeId(uint16_t id) {
    std::string message = NodeIdMessage(id, DiagramNeighbours(&mSession.Config()));
    if (message.empty())
        return true;
    Say(message);
    return false;
}

bool VNodeCfgDlg::CheckBitmap(const std::string& bitmap) {
    if (bitmap.empty())
        return true;
    std::string path = BitmapPath(bitmap);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        wxLogNull quiet;
        wxImage image;
        if (image.LoadFile(wxString::FromUTF8(path)))
            return true;
        Say(Text(kResBitmapUnreadable));
        return false;
    }
    return gMessageBox(0, Text(kResBitmapMissing).c_str(), kMbYesNo | kMbIconExclamation) == kIdYes;
}

bool VNodeCfgDlg::KillActive() {
    if (!Validate())
        return false;
    Fields f = ReadFields();
    VNetNode& node = mSession.Config().GetNetNode();
    const std::string storedDcf = node.GetStoredDcfFileName();
    uint16_t id = ReadNodeIdText(f.idText);
    if (!ValidateNodeId(id)) {
        Focus(kCtlNodeId);
        return false;
    }
    VNodeNeighbours others = DiagramNeighbours(&mSession.Config());
    if (std::string message = NodeNameMessage(f.name, others); !message.empty()) {
        Say(message);
        Focus(kCtlNodeName);
        return false;
    }
    if (mSession.PendingDcf().empty() && DcfNameFollowsId(storedDcf))
        node.SetDcfFileName(DcfNameFromId(id));
    if (std::string message = DcfNameMessage(CurrentDcf(), others); !message.empty()) {
        Say(message);
        return false;
    }
    if (!CheckBitmap(Trimmed(f.bitmap)))
        return false;
    if (CurrentEds().empty()) {
        Say(Text(kResNoEds));
        return false;
    }
    // A new EDS is copied over the DCF on Apply: a file there that is not this node's
    // own is overwritten only when the user says so.
    if (!mSession.PendingEds().empty()) {
        std::string target = CurrentDcf();
        bool own = mSession.BaselineHadDcf() && MemIniNamesEqual(target, mSession.BaselineDcf());
        std::error_code ec;
        if (!own &&
            std::filesystem::exists(std::filesystem::path(NodeProjectDirectory()) / target, ec) &&
            gMessageBox(0, Text(kResDcfExists).c_str(), kMbYesNo | kMbIconExclamation) != kIdYes)
            return false;
    }
    return true;
}

bool VNodeCfgDlg::Apply() {
    if (!KillActive())
        return false;
    Fields f = ReadFields();
    VNodeConfiguration& config = mSession.Config();
    VNetNode& node = config.GetNetNode();
    node.SetNodeId(ReadNodeIdText(f.idText));
    const bool newDevice = !mSession.PendingEds().empty();
    if (!mSession.CommitFiles()) {
        SetupWindow();
        return false;
    }
    if (newDevice && !config.GetFreezeCom())
        gCnxnMgr.DisablePdosOfNode(&node);
    node.SetName(f.name);
    node.SetNodeId(ReadNodeIdText(f.idText));
    config.SetTypeText(f.type.substr(0, VNodeConfiguration::kMaxTypeText - 1));
    config.SetRemark(f.remark.substr(0, VNodeConfiguration::kMaxRemark - 1));
    node.SetComment(CommentFromEdit(ControlText(kCtlNodeComment)));
    config.SetText(Trimmed(f.bitmap));
    BoxFinder finder{node.GetNodeId().GetId()};
    DisplayObjectsFirstThat(FindBox, &finder);
    if (finder.found)
        finder.found->LoadIcon(config.GetText());
    mSession.TakeBaseline();
    ShowDcfName();
    ShowEdsName();
    Sheet().CancelToClose();
    return ui::PropertyPage::Apply();
}

void VNodeCfgDlg::Help() {
    ShowDialogHelp(kDlgNodePage, this);
}

void VNodeCfgDlg::ChooseEdsFile() {
    Fields f = ReadFields();
    uint16_t id = ReadNodeIdText(f.idText);
    if (!ValidateNodeId(id)) {
        Focus(kCtlNodeId);
        return;
    }
    VEDSSelection selection(this, EdsFullPath(CurrentEds(), NodeEdsDirectory()),
                            Text(kResEdsFilter));
    if (selection.Execute() == ui::kIdOk) {
        std::string eds = EdsStoredName(selection.GetFileName(), NodeEdsDirectory());
        if (!MemIniNamesEqual(eds, CurrentEds())) {
            VNetNode& node = mSession.Config().GetNetNode();
            const uint16_t idBefore = node.GetNodeId().GetId();
            node.SetNodeId(id);
            const std::string problem =
                mSession.ChooseDevice(eds, EdsFullPath(eds, NodeEdsDirectory()));
            if (!problem.empty()) {
                // The node stays as it was; the page keeps what the user typed.
                node.SetNodeId(idBefore);
                Say(Text(kResEdsUnusable) + "\n" + problem);
                ShowEdsName();
                WriteFields(f);
                return;
            }
            std::filesystem::path bmp(EdsFullPath(eds, NodeEdsDirectory()));
            bmp.replace_extension(".BMP");
            std::error_code ec;
            if (std::filesystem::exists(bmp, ec))
                f.bitmap = bmp.string();
            mFilling = true;
            SetControlText(kCtlNodeComment, CommentToEdit(node.GetComment()));
            mFilling = false;
            SetChanged();
            gNodeDeviceChangedForModules = true;
            gNodeDeviceChangedForTools = true;
        }
    }
    ShowEdsName();
    WriteFields(f);
}

void VNodeCfgDlg::ChooseDcfFile() {
    const std::string old = CurrentDcf();
    std::string proposal = old;
    for (;;) {
        ui::FileDialogRequest request;
        request.initialDir = NodeProjectDirectory();
        request.initialFile = proposal;
        request.filter = Text(kResDcfFilter);
        request.pathMustExist = true;
        std::optional<std::string> chosen = RunSaveEdsDialog(this, request);
        if (!chosen)
            return;
        std::filesystem::path path(*chosen);
        if (!path.has_extension())
            path += ".DCF";
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::weakly_canonical(NodeProjectDirectory(), ec);
        std::filesystem::path parent = std::filesystem::weakly_canonical(
            path.has_parent_path() ? path.parent_path() : dir, ec);
        std::string name = path.filename().string();
        proposal = name;
        if (parent != dir) {
            Say(Text(kResDcfOutside));
            continue;
        }
        if (gIsProjectOwnFileName(name)) {
            Say(Text(kResDcfProjectFile));
            continue;
        }
        SetControlText(kCtlNodeDcf, name.empty() ? Text(kResNoFile) : name);
        if (!DcfNameMessage(name, DiagramNeighbours(&mSession.Config())).empty()) {
            Say(Text(kResDcfUsed));
            continue;
        }
        if (MemIniNamesEqual(name, old)) {
            ShowDcfName();
            return;
        }
        if (std::filesystem::exists(dir / name, ec) &&
            gMessageBox(0, Text(kResDcfExists).c_str(), kMbYesNo | kMbIconExclamation) != kIdYes)
            continue;
        mSession.SetPendingDcf(name);
        ShowDcfName();
        SetChanged();
        return;
    }
}

void VNodeCfgDlg::BrowseBitmap() {
    Fields f = ReadFields();
    ui::FileDialogRequest request;
    request.title = Text(kResBitmapTitle);
    request.filter = Text(kResBitmapFilter);
    request.initialDir = NodeEdsDirectory();
    if (!f.bitmap.empty() && f.bitmap.back() != '/')
        request.initialFile = f.bitmap;
    request.pathMustExist = true;
    request.fileMustExist = true;
    std::optional<std::string> chosen = ui::RunFileDialog(this, request);
    if (!chosen)
        return;
    f.bitmap = *chosen;
    WriteFields(f);
    SetChanged();
}
