#include "frame/app/zel_app.h"

#include "base/diag/assertion.h"
#include "diagram/grmn/dispobj.h"
#include "editor/groupdlg/group_dlg.h"
#include "editor/pdotree/pdo_list_dlg.h"
#include "editor/nodecmds/node_commands.h"
#include "editor/graphcnxn/graph_cnxn_dlg.h"
#include "editor/l2eds/l2eds_dlg.h"
#include "editor/nodepages/node_sheet.h"
#include "diagram/network/network.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_bitmap.h"
#include "toolkit/ui/ui_clipboard.h"

#include "frame/app/app_seams.h"
#include "frame/app/node_clipboard.h"
#include "frame/app/concise_commands.h"
#include "frame/app/database_command.h"
#include "frame/app/project_commands.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/status_bar.h"
#include "base/edition/edition.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "frame/gconfig/status_bar_fields.h"
#include "frame/info/info_window.h"
#include "uikit/msgbox/app_msgbox.h"
#include "frame/make/make_command.h"
#include "frame/make/node_make.h"
#include "diagram/grmn/info.h"
#include "diagram/netdoc/netdoc.h"
#include "frame/options/options_sheets.h"
#include "frame/print/cfg_report_dlg.h"
#include "frame/print/report_commands.h"
#include "uikit/progressbar/progressbar.h"
#include "uikit/reports/report_dlg.h"
#include "base/reports/report.h"
#include "base/seams/bitmaps.h"
#include "base/seams/configuration_services.h"
#include "base/seams/node_services.h"
#include "libs/branding/branding.h"
#include "linking/nodelink/node_link.h"
#include "online/install/online_install.h"
#include "model/netvars/netvar_services.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "base/seams/online_services.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/gbox.h"
#include "diagram/nodecfg/nodecfg.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "toolkit/help/help_viewer.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_msgbox.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_print.h"
#include "toolkit/ui/ui_resources.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

VzelApp* gZelApplication = nullptr;

namespace {

/// Interface version of the branding this program speaks.
constexpr int kBrandingLinkVersion = 200;

[[noreturn]] void BrandingFatal(const char* text) {
    ui::ShowMessageBox(text, "Error", ui::kMbOk, nullptr, 0);
    // Nothing is open that needs saving; the toolkit may already run, so no
    // static clean-up is attempted.
    std::fflush(nullptr);
    std::_Exit(-1);
}

} // namespace

std::vector<int> MainToolBarLayout(bool nodeEdition) {
    std::vector<int> ids = {24331, 24332, 24333, 0, 201, 301, 0, 24322, 24323, 24324, 0};
    if (!nodeEdition)
        ids.insert(ids.end(), {402, 403});
    ids.insert(ids.end(), {411, 421, 413, 414, 0});
    if (!nodeEdition)
        ids.insert(ids.end(), {24337, 24340, 0});
    ids.push_back(2001);
    return ids;
}

int NormalizeShowCommand(int show) {
    if (show != 0 && show != kStartShowMinNoActive)
        return kStartShowNormal;
    return show;
}

// clang-format off
wxBEGIN_EVENT_TABLE(VzelApp, VHelpApp)
    EVT_MENU_RANGE(::ui::WxId(kCmRecentFileFirst),
                   ::ui::WxId(kCmRecentFileFirst + kRecentFileEntries - 1),
                   VzelApp::CmOpenRecent)
    EVT_UPDATE_UI_RANGE(::ui::WxId(kCmRecentFileFirst),
                        ::ui::WxId(kCmRecentFileFirst + kRecentFileEntries - 1),
                        VzelApp::CeNotBusy)
    UI_COMMAND(kCmHelpContents, VzelApp::CmHelpContents)
    UI_ENABLER(kCmHelpContents, VzelApp::CeNotBusy)
    UI_COMMAND(kCmHelpOnHelp, VzelApp::CmHelpOnHelp)
    UI_ENABLER(kCmHelpOnHelp, VzelApp::CeNotBusy)
    UI_COMMAND(kCmContextHelp, VzelApp::CmContextHelp)
    UI_COMMAND(kCmHelpSearch, VzelApp::CmHelpSearch)
    UI_ENABLER(kCmHelpSearch, VzelApp::CeNotBusy)
    UI_COMMAND(kCmProjectOptions, VzelApp::CmProjectOptions)
    UI_ENABLER(kCmProjectOptions, VzelApp::CeNotBusy)
    UI_COMMAND(kCmProgramOptions, VzelApp::CmProgramOptions)
    UI_ENABLER(kCmProgramOptions, VzelApp::CeNotBusy)
    UI_COMMAND(kCmAbout, VzelApp::CmAbout)
    UI_ENABLER(kCmAbout, VzelApp::CeNotBusy)
    UI_COMMAND(kCmPrint, VzelApp::CmPrint)
    UI_ENABLER(kCmPrint, VzelApp::CeNotBusy)
    UI_COMMAND(kCmPrinterSetup, VzelApp::CmPrinterSetup)
    UI_ENABLER(kCmPrinterSetup, VzelApp::CeNotBusy)
    UI_COMMAND(kCmPrintPreview, VzelApp::CmPrintPreview)
    UI_ENABLER(kCmPrintPreview, VzelApp::CeNotBusy)
    UI_COMMAND(kCmSaveReport, VzelApp::CmSaveReport)
    UI_ENABLER(kCmSaveReport, VzelApp::CeMayExport)
    UI_COMMAND(kCmMake, VzelApp::CmMake)
    UI_ENABLER(kCmMake, VzelApp::CeMayConfigure)
    UI_COMMAND(kCmInsertNode, VzelApp::CmInsertNode)
    UI_ENABLER(kCmInsertNode, VzelApp::CeInsertNode)
    UI_COMMAND(kCmCopy, VzelApp::CmClipboard)
    UI_ENABLER(kCmCopy, VzelApp::CeNodeBoxFocused)
    UI_COMMAND(kCmCut, VzelApp::CmClipboard)
    UI_ENABLER(kCmCut, VzelApp::CeNodeBoxFocused)
    UI_COMMAND(kCmPaste, VzelApp::CmClipboard)
    UI_ENABLER(kCmPaste, VzelApp::CePaste)
    UI_COMMAND(kCmNewProject, VzelApp::CmProject)
    UI_ENABLER(kCmNewProject, VzelApp::CeNotBusy)
    UI_COMMAND(kCmOpenProject, VzelApp::CmProject)
    UI_ENABLER(kCmOpenProject, VzelApp::CeNotBusy)
    UI_COMMAND(kCmSaveProject, VzelApp::CmProject)
    UI_ENABLER(kCmSaveProject, VzelApp::CeSave)
    UI_COMMAND(kCmSaveProjectAs, VzelApp::CmProject)
    UI_ENABLER(kCmSaveProjectAs, VzelApp::CeSave)
    UI_COMMAND(kCmNetworkSettings, VzelApp::CmProject)
    UI_ENABLER(kCmNetworkSettings, VzelApp::CeNotBusy)
    UI_COMMAND(kCmRecalculate, VzelApp::CmProject)
    UI_ENABLER(kCmRecalculate, VzelApp::CeNotBusy)
    UI_COMMAND(kCmCheckConnections, VzelApp::CmProject)
    UI_ENABLER(kCmCheckConnections, VzelApp::CeNotBusy)
    UI_COMMAND(kCmDelete, VzelApp::CmDelete)
    UI_ENABLER(kCmDelete, VzelApp::CeDelete)
    UI_COMMAND(kCmInsertGroup, VzelApp::CmInsertGroup)
    UI_ENABLER(kCmInsertGroup, VzelApp::CeInsertGroup)
    UI_COMMAND(kCmDeleteGroup, VzelApp::CmDeleteGroup)
    UI_ENABLER(kCmDeleteGroup, VzelApp::CeDeleteGroup)
    UI_COMMAND(kCmDownload, VzelApp::CmOnline)
    UI_ENABLER(kCmDownload, VzelApp::CeDownload)
    UI_COMMAND(kCmConfigManager, VzelApp::CmOnline)
    UI_ENABLER(kCmConfigManager, VzelApp::CeNotBusy)
    UI_COMMAND(kCmStartNodes, VzelApp::CmOnline)
    UI_ENABLER(kCmStartNodes, VzelApp::CeNotBusy)
    UI_COMMAND(kCmEnterPreOperational, VzelApp::CmOnline)
    UI_ENABLER(kCmEnterPreOperational, VzelApp::CeNotBusy)
    UI_COMMAND(kCmResetNodes, VzelApp::CmOnline)
    UI_ENABLER(kCmResetNodes, VzelApp::CeNotBusy)
    UI_COMMAND(kCmGoOnline, VzelApp::CmOnline)
    UI_ENABLER(kCmGoOnline, VzelApp::CeGoOnline)
    UI_COMMAND(kCmGoOffline, VzelApp::CmOnline)
    UI_ENABLER(kCmGoOffline, VzelApp::CeGoOffline)
    UI_COMMAND(kCmConfigDownload, VzelApp::CmOnline)
    UI_ENABLER(kCmConfigDownload, VzelApp::CeDownload)
    UI_COMMAND(kCmScanNetwork, VzelApp::CmOnline)
    UI_ENABLER(kCmScanNetwork, VzelApp::CeNotBusy)
    UI_COMMAND(kCmGenericAccess, VzelApp::CmOnline)
    UI_ENABLER(kCmGenericAccess, VzelApp::CeDownload)
    UI_COMMAND(kCmLss, VzelApp::CmOnline)
    UI_ENABLER(kCmLss, VzelApp::CeDownload)
    UI_COMMAND(kCmL2EdsEditor, VzelApp::CmL2EdsEditor)
    UI_ENABLER(kCmL2EdsEditor, VzelApp::CeNotBusy)
    UI_COMMAND(kCmLinkList, VzelApp::CmLinkList)
    UI_ENABLER(kCmLinkList, VzelApp::CeNotBusy)
    UI_COMMAND(kCmExportDatabase, VzelApp::CmExportDatabase)
    UI_ENABLER(kCmExportDatabase, VzelApp::CeMayExport)
    UI_COMMAND(kCmTxPdoList, VzelApp::CmTxPdoList)
    UI_ENABLER(kCmTxPdoList, VzelApp::CeMayExport)
    UI_COMMAND(kCmProjectDatabase, VzelApp::CmProjectDatabase)
    UI_ENABLER(kCmProjectDatabase, VzelApp::CeMayExport)
    UI_COMMAND(kCmConciseText, VzelApp::CmConciseText)
    UI_ENABLER(kCmConciseText, VzelApp::CeMayExport)
    UI_COMMAND(kCmConciseSource, VzelApp::CmConciseSource)
    UI_ENABLER(kCmConciseSource, VzelApp::CeMayExport)
    UI_COMMAND(kCmConciseBinary, VzelApp::CmConciseBinary)
    UI_ENABLER(kCmConciseBinary, VzelApp::CeMayExport)
    UI_COMMAND(kCmConciseNodeFiles, VzelApp::CmConciseNodeFiles)
    UI_ENABLER(kCmConciseNodeFiles, VzelApp::CeMayExport)
wxEND_EVENT_TABLE()

VzelApp::VzelApp()
    : VHelpApp(IsNodeEdition() ? UsrGetAppNameNode() : UsrGetAppNamePro()),
      VRecentFiles(kRecentFileIni, kRecentFileEntries) {
    gZelApplication = this;
    // The recent-file message carries the entry's command id as its payload.
    Bind(wxEVT_MENU, &VzelApp::CmOpenRecent, this,
         ui::WxId(ui::RegisterMessage(kRecentFileMessage)));
}
// clang-format on

VzelApp::~VzelApp() {
    mPrinter.reset();
    if (gZelApplication == this)
        gZelApplication = nullptr;
}

void VzelApp::Start(std::vector<std::string> args) {
    mArgs = std::move(args);
    mStarted = true;
    // What lower code shows to the user goes to the program's own windows.
    InstallAppMessageBox();
    // The first message box takes the start-up picture away at once.
    SetInfoWindowCloser([] { CloseInfoWindow(gStartupInfoWindow, false); });
    InstallReportDialog();
    InstallProgressBars();
    mShutDown = false;
    SetAppName(IsNodeEdition() ? UsrGetAppNameNode() : UsrGetAppNamePro());

    if (!UsrNotifyAppLinkVersion(kBrandingLinkVersion))
        BrandingFatal("Fatal error in ZUZUDEZ.DLL.\nProgram will terminate.\n");
    if (UsrGetDLLVersion() < kBrandingMinimumVersion)
        BrandingFatal("Fatal error in ZUZUDEZ.DLL.\nWrong version.\nProgram will terminate.\n");

    mFileFlags = kProjectFileDialogFlags;
    mFileFilter = AppName() + " Project (*.zel)|*.zel|All Files (*.*)|*.*|";
    ui::RegisterClipboardFormat(kClipboardFormat);
    appseam::InitDirectories();
    SetProfile(kRecentFileSection, appseam::AppIniPath());
    ConfigurationServices().mApplicationIni = [] { return appseam::AppIniPath(); };
    gUseResourceTextsForConfiguration();
    InstallOptionsSheetOpener();
    InstallExportOptionServices();
    mReport.LoadSettings(appseam::AppIniPath());
    Printer();
    // The device model and the PDO linking reach the program's report dialog,
    // diagram and connection manager through these.
    NodeServices().mShowNetVarReport = [] { gReport.Show(false); };
    InstallNetVarServices();
    InstallPdoLinking();
    InstallOnlineTools();
    // The network diagram holds the nodes that node iteration walks; its icons are
    // pictures loaded by the ui layer.
    InstallDiagram();
    InstallGroupDialog();
    InstallNodeConfigurationSheet();
    InstallNodeCommands();
    InstallConnectionDialogs();
    InstallProjectServices();
    InstallNodeCommandHooks();
    BitmapServices().mLoad = [](const std::string& path) { return ui::LoadBitmapFile(path); };
}

void VzelApp::InitMainWindow() {
    mStartShow = NormalizeShowCommand(mShowCommand);
    std::vector<std::string> frameArgs(mArgs.begin() + (mArgs.empty() ? 0 : 1), mArgs.end());
    mFrame = new VSDIDecFrame(AppName(), frameArgs);
    wxIconBundle icons;
    for (int id : {kIconLarge, kIconSmall}) {
        wxIcon icon = ui::LoadResourceIcon(id);
        if (icon.IsOk())
            icons.AddIcon(icon);
    }
    if (!icons.IsEmpty())
        mFrame->SetIcons(icons);

    mStatusBar = new VStatusBar(mFrame);
    if (!IsNodeEdition())
        gInsertConfigurationStatusFields(mStatusBar);
    GetCanAccess()->InsertStatusGadget(mStatusBar);
    mFrame->InsertStatusBar(mStatusBar);
    gGlobalConfiguration->Apply();
    SetMainWindow(mFrame);
    InsertToolBar(mFrame);
    mFrame->SetupWindow();
    if (mStartShow == kStartShowMinNoActive) {
        mFrame->Iconize(true);
        mFrame->ShowWithoutActivating();
    } else if (mStartShow != 0) {
        mFrame->Show();
    }
}

void VzelApp::InsertToolBar(VSDIDecFrame* frame) {
    frame->CreateDockedToolBar(AppName());
    for (int id : MainToolBarLayout(IsNodeEdition())) {
        if (id == 0)
            frame->AddToolSeparator();
        else
            frame->AddToolButton(id);
    }
    frame->FinishToolBar();
}

void VzelApp::FrameDestroyed(VSDIDecFrame* frame) {
    if (mFrame == frame) {
        mFrame = nullptr;
        mStatusBar = nullptr;
    }
}

bool VzelApp::CanClose() const {
    return appseam::BusyCount() == 0;
}

void VzelApp::ShutDown() {
    if (mShutDown || !mStarted)
        return;
    mShutDown = true;
    mReport.SaveSettings(appseam::AppIniPath());
    mReport.RemoveFiles();
    if (appseam::IsProjectNamed())
        sys::ProfileWriteString("LASTCFG", "LastProject", appseam::ProjectName(),
                                appseam::AppIniPath());
    // The unnamed project holds its directory locked too.
    appseam::CloseProjectLock();
}

void VzelApp::LoadProject() {
    appseam::LoadProjectNetwork();
    UpdateProjectCaption();
}

void VzelApp::UpdateProjectCaption() {
    if (mFrame)
        mFrame->SetTitle(wxString::FromUTF8(appseam::Caption(AppName())));
    if (appseam::IsProjectNamed()) {
        sys::ProfileWriteString("LASTCFG", "LastProject", appseam::ProjectName(),
                                appseam::AppIniPath());
        SaveMenuChoice(appseam::ProjectName());
    }
}

void VzelApp::CeNotBusy(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0);
}

void VzelApp::CeSave(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && gGlobalConfiguration->GetPassword().IsUnlocked());
}

void VzelApp::CeInsertNode(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && gIS->mRoot && gIS->mRoot->GetActive());
}

void VzelApp::CmInsertNode(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmInsertNode))
        return;
    VDisplayableObject* active = gIS->mRoot ? gIS->mRoot->GetActive() : nullptr;
    if (!active) {
        vFail();
        return;
    }
    active->InsertNodeAfter();
    InvalidateNetworkWindow();
}

void VzelApp::CePaste(wxUpdateUIEvent& event) {
    // Asking the display's clipboard at every idle time would wait for whichever program
    // owns it; the clipboard files tell cheaply whether a node was copied, and the paste
    // itself checks the clipboard's marker.
    event.Enable(appseam::BusyCount() == 0 && ClipboardFilesHoldNode());
}

void VzelApp::CmClipboard(wxCommandEvent& event) {
    const int id = ui::CommandId(event);
    if (IsHelpModeCommand(id))
        return;
    if (id == kCmCopy)
        CopyActiveNode();
    else if (id == kCmCut)
        CutActiveNode();
    else if (id == kCmPaste)
        PasteOntoActiveNode();
}

namespace {

/// The focused diagram object, or null.
VDisplayableObject* FocusedObject() {
    return dynamic_cast<VDisplayableObject*>(gIS->mFocusedObject);
}

/// The group new groups go after: the one holding the active object, else the root.
VDisplayableObject* CurrentGroup() {
    if (!gIS->mRoot)
        return nullptr;
    VDisplayableObject* group = gIS->mRoot->GetActiveGroup();
    return group ? group : gIS->mRoot;
}

/// Deletes the focused box as cut does: the connections are rebuilt and the
/// window repainted.
void DeleteFocusedBox() {
    VDActiveObject* focused = gIS->mFocusedObject;
    if (!focused) {
        vFail();
        return;
    }
    focused->Delete(false);
    gCnxnMgr.RebuildFromNodes();
    InvalidateNetworkWindow();
}

} // namespace

void VzelApp::CeNodeBoxFocused(wxUpdateUIEvent& event) {
    VDisplayableObject* focused = FocusedObject();
    VDAOGBFunctionBlock* box = focused ? focused->AsNodeBox() : nullptr;
    event.Enable(appseam::BusyCount() == 0 && box &&
                 dynamic_cast<VNodeConfiguration*>(box->GetConfiguration()));
}

void VzelApp::CeDelete(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 &&
                 dynamic_cast<VDAOGeneralBox*>(gIS->mFocusedObject) != nullptr);
}

void VzelApp::CmDelete(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmDelete))
        return;
    DeleteFocusedBox();
}

void VzelApp::CeInsertGroup(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && CurrentGroup());
}

void VzelApp::CmInsertGroup(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmInsertGroup))
        return;
    if (VDisplayableObject* group = CurrentGroup()) {
        group->InsertGroupAfter();
        InvalidateNetworkWindow();
    }
}

void VzelApp::CeDeleteGroup(wxUpdateUIEvent& event) {
    VDisplayableObject* focused = FocusedObject();
    event.Enable(appseam::BusyCount() == 0 && focused && focused->AsGroup());
}

void VzelApp::CmDeleteGroup(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmDeleteGroup))
        return;
    DeleteFocusedBox();
}

void VzelApp::CeDownload(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && gGlobalConfiguration->GetPassword().MayGoOnline());
}

void VzelApp::CeGoOnline(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && !NetIsOnline());
}

void VzelApp::CeGoOffline(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && NetIsOnline());
}

void VzelApp::CmOnline(wxCommandEvent& event) {
    const int id = ui::CommandId(event);
    if (IsHelpModeCommand(id))
        return;
    switch (id) {
    case kCmDownload: {
        wxBusyCursor hourglass;
        VBusyScope busy;
        RunDownloadDialog(static_cast<const VNodeSelection*>(nullptr), 1);
        break;
    }
    case kCmConfigDownload: {
        VBusyScope busy;
        OpenNetSaveDialog();
        break;
    }
    case kCmScanNetwork: {
        wxBusyCursor hourglass;
        VBusyScope busy;
        RunNetworkScan(0);
        break;
    }
    case kCmGenericAccess: {
        VBusyScope busy;
        OpenGenericAccessSheet();
        break;
    }
    case kCmLss:
        OpenLssSheet();
        break;
    case kCmConfigManager:
        // The configuration manager is described by its help topic only.
        ShowHelp(kCmConfigManager);
        break;
    case kCmStartNodes:
        NetStartNodes(static_cast<const NodeSelection*>(nullptr));
        break;
    case kCmEnterPreOperational:
        NetEnterPreOperational(static_cast<const NodeSelection*>(nullptr));
        break;
    case kCmResetNodes:
        NetResetNodes(static_cast<const NodeSelection*>(nullptr));
        break;
    case kCmGoOnline: {
        VBusyScope busy;
        NetGoOnline();
        break;
    }
    case kCmGoOffline:
        NetGoOffline();
        break;
    default:
        break;
    }
}

void VzelApp::CmProject(wxCommandEvent& event) {
    const int id = ui::CommandId(event);
    if (IsHelpModeCommand(id))
        return;
    switch (id) {
    case kCmNewProject:
        NewProjectCommand();
        break;
    case kCmOpenProject:
        OpenProjectCommand();
        break;
    case kCmSaveProject:
        SaveCurrentProject();
        break;
    case kCmSaveProjectAs:
        SaveProjectAs();
        break;
    case kCmNetworkSettings:
        NetworkSettingsCommand(mFrame);
        break;
    case kCmRecalculate:
        RecalculateCommand();
        break;
    case kCmCheckConnections:
        RebuildConnectionsCommand();
        break;
    default:
        break;
    }
}

void VzelApp::CmHelpContents(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmHelpContents))
        return;
    WinHelp(help::kHelpContents, 0);
}

void VzelApp::CmHelpOnHelp(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmHelpOnHelp))
        return;
    WinHelp(help::kHelpHelpOnHelp, 0);
}

void VzelApp::CmHelpSearch(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmHelpSearch))
        return;
    WinHelp(help::kHelpForceFile, 0);
    WinHelp(help::kHelpCommand, reinterpret_cast<unsigned long>(help::kSearchCommand));
}

void VzelApp::CmContextHelp(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmContextHelp))
        return;
    if (mPrintNesting != 0) {
        ShowHelp(kCmPrintPreview);
        return;
    }
    int context = appseam::FocusedBoxHelpContext();
    if (context != 0)
        ShowHelp(context);
    else
        WinHelp(help::kHelpContents, 0);
}

void VzelApp::CmProjectOptions(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmProjectOptions))
        return;
    ExecuteProjectOptions(mFrame, *gGlobalConfiguration);
}

void VzelApp::CmProgramOptions(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmProgramOptions))
        return;
    ExecuteProgramOptions(mFrame, *gGlobalConfiguration);
}

void VzelApp::CmAbout(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmAbout))
        return;
    ShowInfoWindow(&gAboutInfoWindow, true, 0);
}

void VzelApp::CmOpenRecent(wxCommandEvent& event) {
    int id = ui::CommandId(event);
    if (!IsListCommand(id)) // the recent-file message
        id = static_cast<int>(reinterpret_cast<intptr_t>(ui::CommandPayload(event)));
    OpenRecent(id);
}

void VzelApp::OpenRecent(int id) {
    // Help for a recent project is the help of the open command.
    if (IsHelpModeCommand(kCmOpenProject) || appseam::BusyCount() != 0)
        return;
    std::string path;
    if (!GetMenuText(id, path))
        return;
    path = path.substr(0, kMaxRecentEntryText);
    // The project open now is only brought to the front: nothing is saved or read again.
    if (appseam::IsOpenProject(path)) {
        if (Frame())
            Frame()->Raise();
        return;
    }
    if (!appseam::SaveBeforeReplacingProject())
        return;
    if (path.empty() || !appseam::OpenProjectByPath(path))
        return;
    GetCanAccess()->Disconnect();
    LoadProject();
}

ui::Printer& VzelApp::Printer() {
    if (!mPrinter)
        mPrinter = std::make_unique<ui::Printer>();
    return *mPrinter;
}

void VzelApp::EvWinIniChange(const std::string& section) {
    if (section == "windows" && mPrinter)
        mPrinterUsable = RefreshPrinter(section, *mPrinter, sys::SystemIniPath());
}

void VzelApp::CeMayExport(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && gGlobalConfiguration->GetPassword().MayExport());
}

void VzelApp::CeMayConfigure(wxUpdateUIEvent& event) {
    event.Enable(appseam::BusyCount() == 0 && gGlobalConfiguration->GetPassword().MayConfigure());
}

VReportSource VzelApp::ReportSource() const {
    return ProgramReportSource(appseam::IsProjectNamed() ? appseam::ProjectName() : "", AppName());
}

void VzelApp::PrintReport() {
    if (Printer().HasError()) {
        ShowPrinterError();
        return;
    }
    if (!AskReportContent(mFrame, mReport, &Printer(), VReportMode::Print))
        return;
    PrintProjectReport(mFrame, Printer(), mReport, ReportSource(), mPrintNesting);
}

void VzelApp::CmPrint(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmPrint))
        return;
    PrintReport();
}

void VzelApp::CmPrinterSetup(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmPrinterSetup))
        return;
    SetUpPrinter(mFrame, Printer(), mReport);
}

void VzelApp::CmPrintPreview(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmPrintPreview))
        return;
    if (Printer().HasError()) {
        ShowPrinterError();
        return;
    }
    if (!mFrame)
        return;
    if (!AskReportContent(mFrame, mReport, &Printer(), VReportMode::Preview))
        return;
    // The preview covers the frame's client area; the frame is shown maximised
    // while it runs and put back afterwards.
    const bool zoomed = mFrame->IsMaximized();
    if (zoomed)
        mFrame->Restore();
    mFrame->SetFullScreenPreview(true);
    mFrame->Maximize();
    PreviewProjectReport(mFrame, Printer(), mReport, ReportSource(), mPrintNesting,
                         [this] { PrintReport(); });
    if (!mFrame) // the frame went while the preview ran
        return;
    mFrame->SetFullScreenPreview(false);
    mFrame->Restore();
    if (zoomed)
        mFrame->Maximize();
}

void VzelApp::CmExportDatabase(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmExportDatabase))
        return;
    ExportDatabaseCommand(mFrame);
}

void VzelApp::CmConciseText(wxCommandEvent&) {
    if (!IsHelpModeCommand(kCmConciseText))
        ExportConciseCommand(mFrame, VConciseFileKind::Text);
}

void VzelApp::CmConciseSource(wxCommandEvent&) {
    if (!IsHelpModeCommand(kCmConciseSource))
        ExportConciseCommand(mFrame, VConciseFileKind::CSource);
}

void VzelApp::CmConciseBinary(wxCommandEvent&) {
    if (!IsHelpModeCommand(kCmConciseBinary))
        ExportConciseCommand(mFrame, VConciseFileKind::Binary);
}

void VzelApp::CmConciseNodeFiles(wxCommandEvent&) {
    if (!IsHelpModeCommand(kCmConciseNodeFiles))
        ConciseNodeFilesCommand();
}

void VzelApp::CmTxPdoList(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmTxPdoList))
        return;
    ExportTxPdoListCommand(mFrame);
}

void VzelApp::CmProjectDatabase(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmProjectDatabase))
        return;
    WriteProjectDatabaseCommand();
}

void VzelApp::CmL2EdsEditor(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmL2EdsEditor))
        return;
    ShowL2EDSEditor();
}

void VzelApp::CmLinkList(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmLinkList))
        return;
    ShowPDOList(mFrame);
}

void VzelApp::CmSaveReport(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmSaveReport))
        return;
    const std::filesystem::path dir = appseam::IsProjectNamed()
                                          ? std::filesystem::path(appseam::ProjectName())
                                          : sys::CurrentDirectory();
    if (!AskReportContent(mFrame, mReport, mPrinter.get(), VReportMode::Save))
        return;
    SaveProjectReport(mFrame, mReport, ReportSource(), dir);
}

void VzelApp::CmMake(wxCommandEvent&) {
    if (IsHelpModeCommand(kCmMake))
        return;
    wxBusyCursor hourglass;
    VBusyScope busy;
    // Loading the project again after a failed save would throw the changes away.
    bool reload = true;
    if (!SaveProject()) {
        if (MessageBoxStr(0, VResStr(kResMakeSaveFailed).GetText(), msgbox::kMbOkCancel) !=
            msgbox::kIdOk)
            return;
        reload = false;
    }
    const std::optional<VNodeId> reported = RunNodeMakeTools();
    // The project's own make script comes before the program's.
    std::vector<std::filesystem::path> dirs;
    if (appseam::IsProjectNamed())
        dirs.push_back(appseam::ProjectName());
    dirs.push_back(sys::ProgramDirectory());
    RunMakeScript(dirs, appseam::ProjectName());
    if (reload)
        LoadProject();
    if (reported && reported->GetId() > 0)
        ShowNodeToolReport(*reported);
}
