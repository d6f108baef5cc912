#pragma once
// The CAN access object through which every online function works. It opens
// the driver and starts the master core on demand, offers synchronous SDO
// transfers that keep the user interface alive with a nested message pump,
// starts asynchronous transfers, NMT, guarding, LSS and raw frames, and turns
// the core's event records into status texts, messages and error-window lines,
// or hands them to a registered receiver (a window as a command, or a
// function). Everything runs in the GUI thread.
//
//     VCOMaster* can = GetCanAccess();
//     const uint8_t value[2] = {0xE8, 0x03};
//     if (can->SdoDownload(5, 0x1017, 0, value, 2, true)) // waits, pumping the GUI
//         ...

#include "master/frames/errorpair.h"
#include "res/res_ids.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/weakref.h>

namespace ui {
class StatusBar;
}
class wxWindow;
struct CoaEvent;

/// How the access object treats the events of a transfer.
enum class VCoaEventMode {
    NoAsk = 0,      ///< the start query is answered with no without asking
    Quiet = 1,      ///< errors of a transfer are not shown
    ShowErrors = 2, ///< errors shown and the user asked
};

/// Settings read at each connect.
constexpr uint32_t kDefaultSdoTimeoutMs = 4000;
constexpr uint32_t kMinSdoTimeoutMs = 200;
/// Driver errors that are shown at most once in this time.
constexpr uint32_t kRepeatedDriverErrorMs = 10000;

/// The single CAN access object (see GetCanAccess).
class VCOMaster {
public:
    VCOMaster();
    virtual ~VCOMaster();
    VCOMaster(const VCOMaster&) = delete;
    VCOMaster& operator=(const VCOMaster&) = delete;

    // ---- connection ----
    /// Opens the driver and starts the master unless done; `ask`: the start query is put to
    /// the user (else answered with no). Needs the project's online right. Failures are shown.
    bool Connect(bool ask);
    /// Stops the master and closes the driver when open; shows the offline image.
    void Disconnect();
    /// True when the driver is open and the master started.
    bool IsOnline() const { return mOpen && mStarted; }
    /// Online and the core running as master.
    bool IsReady() const;
    /// Connects (asking unless node is 0) and opens the node's SDO channel.
    bool OpenSdoChannel(uint8_t node);
    /// Closes the node's SDO channel, or every client channel with 0.
    void CloseSdoChannel(uint8_t node);
    /// 0 no channel (or not started), 1 idle, 2 a transfer runs.
    int GetSdoState(uint8_t node) const;
    /// The SDO code of the node's channel.
    uint32_t GetSdoResult(uint8_t node) const;
    /// Aborts the node's transfer; a synchronous call waiting for it ends with failure.
    bool AbortSdo(uint8_t node);

    // ---- events ----
    /// Later events go to the window as command `commandId` with the record as client data
    /// (null window: no receiver). The window gives every record back (ReleaseEvent).
    void SetEventWindow(wxWindow* window, int commandId);
    /// Later events go to the function instead (empty: no receiver); it gives records back.
    void SetEventReceiver(std::function<void(CoaEvent*)> receiver);
    /// Gives an event record back to the core.
    static void ReleaseEvent(CoaEvent* record);
    /// Shows an event the way the main window does when no receiver is registered.
    void ShowEvent(CoaEvent* record);
    /// Called by the core for every record.
    virtual void OnCoreEvent(CoaEvent* record);
    /// Events while a synchronous call waits.
    virtual void OnSyncEvent(CoaEvent* record);

    // ---- status ----
    /// Puts the online/offline gadget into the status bar; called once by the main window.
    void InsertStatusGadget(ui::StatusBar* bar);
    /// Index of the gadget in its status bar (-1 before InsertStatusGadget).
    int StatusGadget() const { return mGadget; }
    void UpdateStatusGadget();
    /// Text into the main window's status bar.
    void SetStatusText(const std::string& text);
    /// The guarding state of `node` into the status bar.
    void ShowGuardStatus(uint8_t node);
    /// The core's last error, normalised.
    ErrorPair GetLastError() const;
    /// The text of a pair appended to the window of asynchronous errors.
    void ReportError(uint32_t errClass, uint32_t code);
    void ReportErrorPair(ErrorPair pair);

    // ---- synchronous SDO ----
    /// Writes the bytes and waits for the node's answer; true when the download was done.
    bool SdoDownload(uint8_t node, uint16_t index, uint8_t subIndex, const uint8_t* data,
                     uint32_t length, bool showErrors);
    /// Reads the object; the data stay valid until the node's next transfer. After an abort
    /// the 4 abort-code bytes are handed out and the result is false.
    bool SdoUpload(uint8_t node, uint16_t index, uint8_t subIndex, const uint8_t** data,
                   uint32_t* length, bool showErrors);
    /// Writes a file; its byte count when done, else 0.
    uint32_t SdoDownloadFile(uint8_t node, uint16_t index, uint8_t subIndex,
                             const std::string& path, bool showErrors);

    // ---- asynchronous SDO (the end arrives as event 8) ----
    bool StartSdoDownload(uint8_t node, uint16_t index, uint8_t subIndex, const uint8_t* data,
                          uint32_t length);
    bool StartSdoDownloadFile(uint8_t node, uint16_t index, uint8_t subIndex,
                              const std::string& path);
    bool StartSdoUpload(uint8_t node, uint16_t index, uint8_t subIndex);

    // ---- network management ----
    /// NMT command 4, 5, 6, 7 or 127 to a node, or to all with 0.
    bool SendNmtCommand(uint8_t node, uint32_t command);
    bool StartGuarding(uint8_t node, uint16_t guardTimeMs, uint8_t lifeTimeFactor);
    bool StopGuarding(uint8_t node);
    /// Expected state | reported state << 8 | guard status << 16; 0 when unknown.
    uint32_t GetGuardState(uint8_t node) const;

    // ---- LSS ----
    bool LssConfigureBitRate(uint32_t kbit, uint32_t switchDelayMs);
    bool LssConfigureNodeId(uint32_t vendorId, uint32_t productCode, uint32_t revision,
                            uint32_t serialNumber, uint8_t newNodeId);

    // ---- other ----
    /// One raw 11-bit frame (data null: 8 zero bytes).
    bool SendFrame(uint32_t id, uint16_t flags, uint16_t length, const uint8_t* data);
    /// Tests the interface and shows what was found; true when it was.
    bool TestDriver(const std::string& interfaceName);
    /// One pass of waiting: window events, then (without frames waiting) a wait of at most
    /// 1 ms for the interface's next frame, the driver's frames and the master's timers.
    void PumpMessages();
    /// Called at every pump pass (tests move simulated nodes here).
    static void SetPumpHook(std::function<void()> hook);
    /// Where ReportError writes (default: the window of asynchronous errors; without the
    /// toolkit standard error). Empty restores the default.
    static void SetErrorReportSink(std::function<void(const std::string&)> sink);

    // ---- texts ----
    /// Folds the module classes below 5000 (except success) into 1200; driver, abort,
    /// emergency and core classes stay.
    static ErrorPair NormalizeError(ErrorPair pair);
    /// The text of (class, code); one shared text, valid until the next call.
    const std::string& GetErrorText(uint32_t errClass, uint32_t code);
    const std::string& GetErrorPairText(ErrorPair pair);
    /// The guarding text of a node ("Operational - Active", "? - Not Active", ...).
    std::string GetNodeStateText(uint8_t node) const;

    // ---- the data of an event record (pages that show uploaded values) ----
    /// The data bytes as a text of that length (empty without record, data or length).
    static std::string SdoDataToString(const CoaEvent* record);
    /// Replaces the buffer's contents with a copy of the data (empty when none).
    static void CopySdoData(const CoaEvent* record, std::vector<uint8_t>& buffer);
    /// 0 without data, else the first 1..4 bytes read little-endian.
    static uint32_t SdoDataToULong(const CoaEvent* record);

    /// Last event seen by OnSyncEvent.
    struct VSeenEvent {
        uint32_t type = 0;
        uint32_t subCode = 0;
        uint16_t node = 0;
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        ErrorPair error{};
    };
    const VSeenEvent& LastSyncEvent() const { return mLast; }

private:
    /// One synchronous call waiting for its node's transfer.
    struct VSyncWait {
        uint8_t node;
        bool ended = false;
        VSeenEvent end;
    };

    bool Open();
    bool Start();
    void ShowError(ErrorPair pair);
    void Deliver(CoaEvent* record);
    VSyncWait* WaitOf(uint8_t node);
    bool DriverErrorRepeated(uint32_t code, uint32_t now);
    bool RunSync(uint8_t node, bool showErrors, VSyncWait& wait,
                 const std::function<bool()>& start);
    /// One pass of PumpMessages; the window events only when `windows`.
    void PumpPass(bool windows);
    bool MayGoOnline() const;
    void ShowState();
    static void Forward(CoaEvent* record);

    ui::StatusBar* mBar = nullptr;
    int mGadget = -1;
    bool mOpen = false;
    bool mStarted = false;
    VCoaEventMode mEventMode = VCoaEventMode::ShowErrors;
    wxWeakRef<wxWindow> mEventWindow;
    int mEventCommand = 0;
    std::function<void(CoaEvent*)> mReceiver;
    std::vector<VSyncWait*> mWaits;
    VSeenEvent mLast;
    std::string mErrorText;
    uint32_t mSdoTimeoutMs = kDefaultSdoTimeoutMs;
    uint32_t mLastDriverError115 = 0;
    uint32_t mLastDriverError103 = 0;
    bool mSeen115 = false;
    bool mSeen103 = false;
    uint32_t mLastMainTimer = 0;
    uint32_t mLastReceived = 0;
    uint32_t mLastWindowPass = 0; ///< the master's clock at the last pass that served the window
    bool mHadMainWindow = false;
};

/// The CAN access object, created on the first call and deleted at program exit.
VCOMaster* GetCanAccess();
