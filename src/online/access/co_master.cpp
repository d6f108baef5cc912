// The CAN access object: connection, event road, synchronous and asynchronous
// SDO, network management, LSS, raw frames, the driver test and the nested
// message pump.

#include "online/access/co_master.h"

#include "base/edition/edition.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "uikit/asyncerr/async_error_window.h"
#include "libs/branding/branding.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "master/frames/canq.h"
#include "master/coa/coa.h"
#include "master/coa/coalss.h"
#include "master/frames/mclock.h"
#include "master/coa/nodemast.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pump.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_statusbar.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/window.h>

namespace {

constexpr uint32_t kNodeEditionFlag = 0x4000;
constexpr uint32_t kProjectEditionFlag = 0x2000;
constexpr const char* kVersionText = "2.1.0";
constexpr const char* kToolDescription = "CANopen configuration tool";
constexpr const char* kNamePrefix = "Quorix ";
constexpr uint32_t kMainTimerPeriodMs = 55;
/// Waiting for a node's channel to become idle (the master's start-up and the start query
/// included) ends after this long even when the core never tells.
constexpr uint32_t kChannelWaitMs = 30000;
/// A transfer that the core neither ends nor times out within its time-out and this margin
/// is aborted, so that no call waits for ever.
constexpr uint32_t kTransferWaitMarginMs = 2000;
/// While a synchronous call waits for its transfer, the window is served once in this long
/// (and whenever the program posted events of its own), not at every pass. A pass that serves
/// it paints what became due, and one paint of a page with a large tree takes milliseconds
/// (every frame of a button fading into its disabled look repaints the whole page), while
/// the node's answer, there after a fraction of a millisecond, waits in the interface until
/// the paint is over: served at every pass, a run of transfers spent more time painting than
/// transferring. Ten times a second still shows a run's progress and takes a click within a
/// tenth of a second.
constexpr uint32_t kTransferWindowPeriodMs = 100;
constexpr uint32_t kDriverErrorRemoved = 11;
constexpr uint32_t kDriverErrorFatal = 102;
constexpr uint32_t kDriverErrorOverrun = 115;
constexpr uint32_t kDriverErrorQueue = 103;
constexpr int kSdoStateIdle = 1;
constexpr int kSdoStateBusy = 2;

std::function<void()>& PumpHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(const std::string&)>& ErrorSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

/// The status bar may go before the access object does. Never destroyed: the
/// access object is deleted at program exit and still looks at it then.
wxWeakRef<ui::StatusBar>& GadgetBar() {
    static auto* s = new wxWeakRef<ui::StatusBar>;
    return *s;
}

VCOMaster*& Instance() {
    static VCOMaster* p = nullptr;
    return p;
}

uint32_t EditionFlag() {
    return IsNodeEdition() ? kNodeEditionFlag : kProjectEditionFlag;
}

/// The application name handed to the driver: the branding's name without the maker's
/// prefix, or the tool's description when empty.
std::string DriverAppName() {
    std::string name = IsNodeEdition() ? UsrGetAppNameNode() : UsrGetAppNamePro();
    const size_t n = std::strlen(kNamePrefix);
    if (name.size() >= n &&
        std::equal(name.begin(), name.begin() + n, kNamePrefix, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        }))
        name.erase(0, n);
    return name.empty() ? kToolDescription : name;
}

/// The program's 55 ms timer that drives the master between pumps.
class VMainTimer : public wxTimer {
public:
    void Notify() override { nm_MainTimerProc(); }
};

std::unique_ptr<VMainTimer>& MainTimer() {
    static std::unique_ptr<VMainTimer> t;
    return t;
}

int StartMainTimer(uint32_t periodMs) {
    if (!wxTheApp)
        return 1; // no toolkit: the pump runs the timer entry itself
    if (!MainTimer())
        MainTimer() = std::make_unique<VMainTimer>();
    return MainTimer()->Start(static_cast<int>(periodMs)) ? 1 : 0;
}

void StopMainTimer() {
    if (MainTimer())
        MainTimer()->Stop();
}

void ShowText(const std::string& text) {
    MessageBoxStr(0, text, msgbox::kMbOk);
}

/// Asks the user whether the tool may start the network and tells the core the answer.
void AskStartQuery() {
    int answer = MessageBoxStr(0, VResStr(kResStartQuery).GetText(),
                               msgbox::kMbOkCancel | msgbox::kMbIconQuestion);
    coa_AnswerStartQuery(1, answer == msgbox::kIdOk ? 1 : 0);
}

} // namespace

VCOMaster::VCOMaster() {
    Instance() = this;
    nm_SetTimerService(StartMainTimer, StopMainTimer);
}

VCOMaster::~VCOMaster() {
    Disconnect();
    if (wxTheApp)
        MainTimer().reset();
    else
        MainTimer().release(); // the toolkit is gone: nothing may touch the timer any more
    if (Instance() == this)
        Instance() = nullptr;
}

// ---- connection ----

bool VCOMaster::MayGoOnline() const {
    return gGlobalConfiguration->GetPassword().MayGoOnline();
}

bool VCOMaster::Connect(bool ask) {
    if (!MayGoOnline()) {
        ShowText(VResStr(kResNoOnlineRight).GetText());
        return false;
    }
    mEventMode = ask ? VCoaEventMode::ShowErrors : VCoaEventMode::NoAsk;
    if (!mOpen)
        Open();
    if (mOpen && !mStarted)
        Start();
    UpdateStatusGadget();
    return IsOnline();
}

bool VCOMaster::Open() {
    char block[kQbxInterfaceTextSize] = {};
    gGetCanInterfaceFile(block, sizeof block);
    const VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    static std::string appName;
    appName = DriverAppName();
    CoaSettings settings{net.GetOwnNodeId().GetId(), appName.c_str(), kVersionText, EditionFlag()};
    coa_SetSettings(&settings);
    coa_SetEventCallback(Forward);
    static std::string dataDir;
    dataDir = sys::DataDirectory().string();
    coa_SetFileDirectory(dataDir.c_str());
    long timeout = sys::ProfileGetInt("Options", "TimeOut", kDefaultSdoTimeoutMs,
                                      gGlobalConfiguration->GetApplicationIni());
    if (timeout < static_cast<long>(kMinSdoTimeoutMs) || timeout > 0xFFFF)
        timeout = kDefaultSdoTimeoutMs;
    mSdoTimeoutMs = static_cast<uint32_t>(timeout);
    if (!coa_Init(net.GetBaudrate(), static_cast<uint16_t>(mSdoTimeoutMs), appName.c_str(),
                  EditionFlag(), block, nullptr)) {
        ShowError(GetLastError());
        return false;
    }
    mOpen = true;
    return true;
}

bool VCOMaster::Start() {
    coa_SetMasterNodeId(gGlobalConfiguration->GetNetConfig().GetMasterNodeId().GetId());
    coa_SetEventCallback(Forward);
    if (!coa_Start()) {
        ShowError(GetLastError());
        return false;
    }
    mStarted = true;
    mSeen115 = mSeen103 = false;
    mLastMainTimer = mclk_TickCount();
    return true;
}

void VCOMaster::Disconnect() {
    mEventMode = VCoaEventMode::NoAsk;
    // Stopping posts event 7, which comes back here: the flags are cleared first.
    if (mStarted) {
        mStarted = false;
        coa_Stop();
    }
    if (mOpen) {
        mOpen = false;
        coa_Exit();
    }
    ShowState();
}

bool VCOMaster::IsReady() const {
    return IsOnline() && coa_IsRunning();
}

bool VCOMaster::OpenSdoChannel(uint8_t node) {
    if (!Connect(node != 0))
        return false;
    if (!coa_RequestSdoChannel(node)) {
        ShowError(GetLastError());
        return false;
    }
    return true;
}

void VCOMaster::CloseSdoChannel(uint8_t node) {
    if (mOpen)
        coa_ReleaseSdoChannels(node);
}

int VCOMaster::GetSdoState(uint8_t node) const {
    return mStarted ? coa_GetSdoState(node) : 0;
}

uint32_t VCOMaster::GetSdoResult(uint8_t node) const {
    return mOpen ? coa_GetSdoResult(node) : 0;
}

bool VCOMaster::AbortSdo(uint8_t node) {
    // The core sends no event for an abort of its own: a call waiting for it ends here.
    if (VSyncWait* w = WaitOf(node)) {
        w->ended = true;
        w->end = VSeenEvent{kCoaEvSdoDone, kCoaSdoFailed, node};
        w->end.error = {kErrClassSdoWarning, kErrNoHandle};
    }
    return mOpen && coa_AbortSdo(node);
}

// ---- events ----

void VCOMaster::SetEventWindow(wxWindow* window, int commandId) {
    mEventWindow = window;
    mEventCommand = window ? commandId : 0;
    mReceiver = nullptr;
    if (window) {
        mReceiver = [this](CoaEvent* record) {
            wxWindow* w = mEventWindow.get();
            if (!w) {
                ShowEvent(record);
                return;
            }
            wxCommandEvent ev(wxEVT_MENU, ui::WxId(mEventCommand));
            ev.SetClientData(record);
            ev.SetEventObject(w);
            w->GetEventHandler()->ProcessEvent(ev);
        };
    }
}

void VCOMaster::SetEventReceiver(std::function<void(CoaEvent*)> receiver) {
    mEventWindow = nullptr;
    mEventCommand = 0;
    mReceiver = std::move(receiver);
}

void VCOMaster::ReleaseEvent(CoaEvent* record) {
    if (record)
        record->inUse = 0;
}

void VCOMaster::Forward(CoaEvent* record) {
    if (VCOMaster* m = Instance())
        m->OnCoreEvent(record);
    else
        ReleaseEvent(record);
}

VCOMaster::VSyncWait* VCOMaster::WaitOf(uint8_t node) {
    for (auto it = mWaits.rbegin(); it != mWaits.rend(); ++it)
        if ((*it)->node == node && !(*it)->ended)
            return *it;
    return nullptr;
}

bool VCOMaster::DriverErrorRepeated(uint32_t code, uint32_t now) {
    bool* seen = code == kDriverErrorOverrun ? &mSeen115 : &mSeen103;
    uint32_t* last = code == kDriverErrorOverrun ? &mLastDriverError115 : &mLastDriverError103;
    bool repeated = *seen && now - *last < kRepeatedDriverErrorMs;
    if (!repeated) {
        *seen = true;
        *last = now;
    }
    return repeated;
}

/// The end of a transfer that a synchronous call waits for goes to that call; everything else
/// goes to the receiver, or is shown as the main window shows it.
void VCOMaster::Deliver(CoaEvent* record) {
    if (record->type == kCoaEvSdoDone && WaitOf(static_cast<uint8_t>(record->node))) {
        OnSyncEvent(record);
        return;
    }
    if (mReceiver && mWaits.empty()) {
        auto receiver = mReceiver; // the receiver may unregister itself
        receiver(record);
        return;
    }
    if (mReceiver && record->type == kCoaEvSdoDone) {
        auto receiver = mReceiver; // a transfer of the receiver's, not of the waiting call
        receiver(record);
        return;
    }
    ShowEvent(record);
}

void VCOMaster::OnCoreEvent(CoaEvent* record) {
    if (!record)
        return;
    switch (record->type) {
    case kCoaEvStopped:
        if (mStarted) {
            mStarted = false;
            Disconnect();
        }
        if (mReceiver && mWaits.empty())
            mReceiver(record);
        else
            ReleaseEvent(record);
        return;
    case kCoaEvDriverError: {
        record->error = NormalizeError(record->error);
        uint32_t code = record->subCode;
        if (code == kDriverErrorRemoved)
            Disconnect();
        if ((code == kDriverErrorOverrun || code == kDriverErrorQueue) &&
            DriverErrorRepeated(code, mclk_TickCount())) {
            ReleaseEvent(record);
            return;
        }
        if (mReceiver && mWaits.empty()) {
            if (code == kDriverErrorRemoved) {
                // The main window learns of the lost interface too; the receiver gets a copy.
                CoaEvent copy = *record;
                ShowEvent(&copy);
            }
            mReceiver(record);
            return;
        }
        ShowEvent(record);
        return;
    }
    case kCoaEvLssBitRate:
        gGlobalConfiguration->GetNetConfig().SetBaudrate(record->subCode);
        ReleaseEvent(record);
        return;
    default:
        record->error = NormalizeError(record->error);
        Deliver(record);
        return;
    }
}

void VCOMaster::ShowGuardStatus(uint8_t node) {
    SetStatusText("Node " + std::to_string(node) + ": " + GetNodeStateText(node));
}

void VCOMaster::ShowEvent(CoaEvent* record) {
    if (!record)
        return;
    if (!mWaits.empty()) {
        OnSyncEvent(record);
        return;
    }
    switch (record->type) {
    case kCoaEvStartQuery:
        if (mEventMode == VCoaEventMode::NoAsk) {
            coa_AnswerStartQuery(1, 0);
        } else {
            AskStartQuery();
        }
        break;
    case kCoaEvOtherMaster:
        ShowText(VResStr(kResOtherMaster).GetText());
        break;
    case kCoaEvError:
        ReportErrorPair(record->error);
        break;
    case kCoaEvGuardStatus:
        ShowGuardStatus(static_cast<uint8_t>(record->node));
        break;
    case kCoaEvSdoDone:
        if (record->subCode == kCoaSdoFailed)
            ShowText(std::string(VResStr(kResSdoFailed).GetText()) +
                     GetErrorPairText(record->error));
        break;
    case kCoaEvDriverError:
        ReportError(kErrClassDriver, record->subCode);
        break;
    case kCoaEvEmergency: {
        SetStatusText("EMCY Node " + std::to_string(record->node) + " " +
                      GetErrorText(kErrClassEmergency, record->subCode));
        break;
    }
    case kCoaEvLssDone:
        ShowText("LSS successfully finished");
        break;
    default:
        break;
    }
    ReleaseEvent(record);
}

void VCOMaster::OnSyncEvent(CoaEvent* record) {
    if (!record)
        return;
    mLast = VSeenEvent{record->type,     record->subCode,    record->node,
                       record->sdo.data, record->sdo.length, record->error};
    switch (record->type) {
    case kCoaEvStartQuery:
        AskStartQuery();
        break;
    case kCoaEvOtherMaster:
        ShowText(VResStr(kResOtherMaster).GetText());
        Disconnect();
        break;
    case kCoaEvError:
        ReportErrorPair(record->error);
        break;
    case kCoaEvGuardStatus:
        ShowGuardStatus(static_cast<uint8_t>(record->node));
        break;
    case kCoaEvStopped:
        mStarted = false;
        Disconnect();
        break;
    case kCoaEvSdoDone: {
        uint32_t sub = record->subCode;
        bool end = sub == kCoaSdoFailed || sub == kCoaSdoAborted || sub == kCoaSdoUploadDone ||
                   sub == kCoaSdoDownloadDone;
        if (mEventMode == VCoaEventMode::ShowErrors &&
            (sub == kCoaSdoFailed || sub == kCoaSdoAborted)) {
            std::string text = GetErrorPairText(record->error);
            if (sub == kCoaSdoFailed)
                text = std::string(VResStr(kResSdoFailed).GetText()) + text;
            ShowText(text);
        }
        // Only the call that waits for this node ends: never on another node's event.
        if (VSyncWait* w = end ? WaitOf(static_cast<uint8_t>(record->node)) : nullptr) {
            w->ended = true;
            w->end = mLast;
        }
        break;
    }
    case kCoaEvDriverError:
        if (record->subCode == kDriverErrorRemoved)
            Disconnect();
        ReportError(kErrClassDriver, record->subCode);
        if (record->subCode == kDriverErrorFatal) {
            ShowText(GetErrorText(kErrClassDriver, record->subCode));
            Disconnect();
        }
        break;
    case kCoaEvEmergency:
        SetStatusText("EMCY Node " + std::to_string(record->node) + " " +
                      GetErrorText(kErrClassEmergency, record->subCode));
        break;
    default:
        break;
    }
    ReleaseEvent(record);
}

// ---- status ----

void VCOMaster::InsertStatusGadget(ui::StatusBar* bar) {
    if (!bar)
        return;
    mBar = bar;
    GadgetBar() = bar;
    mGadget = bar->AddBitmapGadget(ui::LoadResourceBitmap(kBmpCanOffline),
                                   ui::LoadResourceBitmap(kBmpCanOnline));
    ShowState();
}

void VCOMaster::UpdateStatusGadget() {
    ShowState();
}

void VCOMaster::ShowState() {
    if (ui::StatusBar* bar = GadgetBar().get(); bar && bar == mBar && mGadget >= 0)
        bar->SelectGadgetImage(mGadget, IsOnline() ? 1 : 0);
}

void VCOMaster::SetStatusText(const std::string& text) {
    ShowStatusText(text);
}

ErrorPair VCOMaster::GetLastError() const {
    return NormalizeError(coa_GetLastError());
}

void VCOMaster::ReportError(uint32_t errClass, uint32_t code) {
    const std::string& text = GetErrorText(errClass, code);
    if (ErrorSink())
        ErrorSink()(text);
    else if (ui::ToolkitReady())
        AddAsyncErrorText(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void VCOMaster::SetErrorReportSink(std::function<void(const std::string&)> sink) {
    ErrorSink() = std::move(sink);
}

void VCOMaster::ReportErrorPair(ErrorPair pair) {
    ReportError(pair.errClass, pair.code);
}

void VCOMaster::ShowError(ErrorPair pair) {
    ShowText(GetErrorPairText(NormalizeError(pair)));
}

// ---- synchronous SDO ----

/// Connects, waits until the node's channel is idle, starts the transfer and pumps until the
/// node's own result arrived, the master stopped or the transfer outlived every time-out.
bool VCOMaster::RunSync(uint8_t node, bool showErrors, VSyncWait& wait,
                        const std::function<bool()>& start) {
    // The call's connect and the channel's each show their failure, as each would alone.
    Connect(true);
    if (!OpenSdoChannel(node))
        return false;
    struct VWaitGuard {
        std::vector<VSyncWait*>& waits;
        VSyncWait* w;
        ~VWaitGuard() { waits.erase(std::remove(waits.begin(), waits.end(), w), waits.end()); }
    } guard{mWaits, &wait};
    mWaits.push_back(&wait);
    uint32_t since = mclk_TickCount();
    while (mStarted && GetSdoState(node) != kSdoStateIdle &&
           mclk_TickCount() - since < kChannelWaitMs)
        PumpMessages();
    if (!mStarted || GetSdoState(node) != kSdoStateIdle)
        return false;
    VCoaEventMode before = mEventMode;
    mEventMode = showErrors ? VCoaEventMode::ShowErrors : VCoaEventMode::Quiet;
    if (!start()) {
        mEventMode = before;
        if (showErrors)
            ShowError(GetLastError());
        return false;
    }
    since = mclk_TickCount();
    const uint32_t limit = 2 * mSdoTimeoutMs + kTransferWaitMarginMs;
    while (!wait.ended && mStarted && mclk_TickCount() - since < limit)
        PumpPass(ui::EventsQueued() ||
                 mclk_TickCount() - mLastWindowPass >= kTransferWindowPeriodMs);
    if (!wait.ended && mStarted && GetSdoState(node) == kSdoStateBusy)
        coa_AbortSdo(node);
    mEventMode = mStarted ? before : VCoaEventMode::NoAsk;
    return wait.ended;
}

bool VCOMaster::SdoDownload(uint8_t node, uint16_t index, uint8_t subIndex, const uint8_t* data,
                            uint32_t length, bool showErrors) {
    VSyncWait wait{node, false, {}};
    bool ended = RunSync(node, showErrors, wait, [&] {
        return coa_SdoDownloadBuffer(node, index, subIndex, length, data) != 0;
    });
    return ended && wait.end.subCode == kCoaSdoDownloadDone;
}

bool VCOMaster::SdoUpload(uint8_t node, uint16_t index, uint8_t subIndex, const uint8_t** data,
                          uint32_t* length, bool showErrors) {
    VSyncWait wait{node, false, {}};
    bool ended =
        RunSync(node, showErrors, wait, [&] { return coa_SdoUpload(node, index, subIndex) != 0; });
    if (!ended)
        return false;
    if (wait.end.subCode == kCoaSdoUploadDone || wait.end.subCode == kCoaSdoAborted) {
        if (data)
            *data = wait.end.data;
        if (length)
            *length = wait.end.subCode == kCoaSdoAborted ? std::min<uint32_t>(wait.end.length, 4)
                                                         : wait.end.length;
    }
    return wait.end.subCode == kCoaSdoUploadDone;
}

uint32_t VCOMaster::SdoDownloadFile(uint8_t node, uint16_t index, uint8_t subIndex,
                                    const std::string& path, bool showErrors) {
    VSyncWait wait{node, false, {}};
    uint32_t bytes = 0;
    bool ended = RunSync(node, showErrors, wait, [&] {
        bytes = coa_SdoDownloadFile(node, index, subIndex, path.c_str());
        return bytes != 0;
    });
    return ended && wait.end.subCode == kCoaSdoDownloadDone ? bytes : 0;
}

// ---- asynchronous SDO ----

bool VCOMaster::StartSdoDownload(uint8_t node, uint16_t index, uint8_t subIndex,
                                 const uint8_t* data, uint32_t length) {
    if (!Connect(true) || !OpenSdoChannel(node))
        return false;
    return coa_SdoDownloadBuffer(node, index, subIndex, length, data) != 0;
}

bool VCOMaster::StartSdoDownloadFile(uint8_t node, uint16_t index, uint8_t subIndex,
                                     const std::string& path) {
    if (!Connect(true) || !OpenSdoChannel(node))
        return false;
    return coa_SdoDownloadFile(node, index, subIndex, path.c_str()) != 0;
}

bool VCOMaster::StartSdoUpload(uint8_t node, uint16_t index, uint8_t subIndex) {
    if (!Connect(true) || !OpenSdoChannel(node))
        return false;
    return coa_SdoUpload(node, index, subIndex) != 0;
}

// ---- network management ----

bool VCOMaster::SendNmtCommand(uint8_t node, uint32_t command) {
    if (!Connect(false) || (node != 0 && !OpenSdoChannel(node)))
        return false;
    if (!coa_SendNmt(node, command)) {
        ShowError(GetLastError());
        return false;
    }
    return true;
}

bool VCOMaster::StartGuarding(uint8_t node, uint16_t guardTimeMs, uint8_t lifeTimeFactor) {
    if (!Connect(false) || (node != 0 && !OpenSdoChannel(node)))
        return false;
    if (!coa_StartGuarding(node, guardTimeMs, lifeTimeFactor)) {
        ShowError(GetLastError());
        return false;
    }
    return true;
}

bool VCOMaster::StopGuarding(uint8_t node) {
    return mStarted && coa_StopGuarding(node);
}

uint32_t VCOMaster::GetGuardState(uint8_t node) const {
    CoaGuardState s{};
    if (!coa_GetGuardState(node, &s))
        return 0;
    return (s.expected & 0xFF) | (s.reported & 0xFF) << 8 | (s.status & 0xFF) << 16;
}

// ---- LSS ----

bool VCOMaster::LssConfigureBitRate(uint32_t kbit, uint32_t switchDelayMs) {
    return Connect(true) && coa_LssConfigureBitRate(kbit, switchDelayMs);
}

bool VCOMaster::LssConfigureNodeId(uint32_t vendorId, uint32_t productCode, uint32_t revision,
                                   uint32_t serialNumber, uint8_t newNodeId) {
    return Connect(true) &&
           coa_LssConfigureNodeId(vendorId, productCode, revision, serialNumber, newNodeId);
}

// ---- other ----

bool VCOMaster::SendFrame(uint32_t id, uint16_t flags, uint16_t length, const uint8_t* data) {
    if (!Connect(true))
        return false;
    const uint8_t zeros[8] = {};
    return coa_SendFrame(id, flags, length, data ? data : zeros) != 0;
}

bool VCOMaster::TestDriver(const std::string& interfaceName) {
    Disconnect();
    QbxTestResult r{};
    r.size = sizeof r;
    std::string app = DriverAppName();
    bool found = coa_TestDriver(interfaceName.c_str(), app.c_str(), EditionFlag(), &r) != 0;
    std::string text;
    if (found) {
        char buf[160];
        std::snprintf(
            buf, sizeof buf, "\nVersion <%lx/%lx/%lx>/<%lu/%lu/%lu>\nSerial %lu",
            static_cast<unsigned long>(r.versionMajor), static_cast<unsigned long>(r.versionMinor),
            static_cast<unsigned long>(r.versionBuild), static_cast<unsigned long>(r.versionMajor),
            static_cast<unsigned long>(r.versionMinor), static_cast<unsigned long>(r.versionBuild),
            static_cast<unsigned long>(r.serial));
        text = std::string(VResStr(kResInterfaceFound).GetText()) + " <" + interfaceName + ">\n" +
               std::string(r.text1, strnlen(r.text1, sizeof r.text1)) + "\n" +
               std::string(r.text2, strnlen(r.text2, sizeof r.text2)) + buf;
    } else {
        text = VResStr(kResInterfaceFailed).GetText();
    }
    text += "\nFound Interfaces:";
    for (unsigned i = 0; i < kQbxMaxInterfaces; ++i) {
        const char* name = nullptr;
        std::memcpy(&name,
                    reinterpret_cast<const char*>(&r) + offsetof(QbxTestResult, interfaces) +
                        i * sizeof(const char*),
                    sizeof name);
        if (name)
            text += std::string("\n  ") + name;
    }
    ShowText(text);
    return found;
}

std::string VCOMaster::SdoDataToString(const CoaEvent* record) {
    if (!record || !record->sdo.data || record->sdo.length == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(record->sdo.data), record->sdo.length);
}

void VCOMaster::CopySdoData(const CoaEvent* record, std::vector<uint8_t>& buffer) {
    buffer.clear();
    if (record && record->sdo.data)
        buffer.assign(record->sdo.data, record->sdo.data + record->sdo.length);
}

uint32_t VCOMaster::SdoDataToULong(const CoaEvent* record) {
    if (!record || !record->sdo.data || record->sdo.length == 0)
        return 0;
    uint32_t v = 0;
    const uint32_t n = std::min<uint32_t>(record->sdo.length, 4);
    for (uint32_t i = 0; i < n; ++i)
        v |= uint32_t(record->sdo.data[i]) << (8 * i);
    return v;
}

void VCOMaster::SetPumpHook(std::function<void()> hook) {
    PumpHook() = std::move(hook);
}

namespace {
/// The longest a pump pass waits for a frame before it looks at the window events again.
constexpr uint32_t kPumpWaitMs = 1;
} // namespace

void VCOMaster::PumpMessages() {
    PumpPass(true);
}

void VCOMaster::PumpPass(bool windows) {
    // Window events first; a program that is ending (its main window gone after it had one)
    // stops the master so that every wait ends.
    if (windows) {
        mLastWindowPass = mclk_TickCount();
        bool alive = ui::PumpOnce();
        if (alive)
            mHadMainWindow = true;
        else if (mHadMainWindow && wxTheApp) {
            Disconnect();
            return;
        }
    }
    if (PumpHook())
        PumpHook()();
    if (!mStarted) {
        mclk_Sleep(1);
        return;
    }
    // Frames that came in during the last pass mean more work: no wait then. Otherwise the
    // pass waits on the interface, so that an answer is taken as soon as it arrives.
    if (canq_ReceivedCount() == mLastReceived)
        nm_WaitForReceive(kPumpWaitMs);
    nm_PollReceive();
    mLastReceived = canq_ReceivedCount();
    uint32_t now = mclk_TickCount();
    nm_IdleTick(&now);
    if (now - mLastMainTimer >= kMainTimerPeriodMs) {
        mLastMainTimer = now;
        nm_MainTimerProc();
    }
}
