#pragma once
// The network scan over the program's CAN access object: it reads the values
// of the project's nodes, identifies the devices at the free node ids by their
// identity objects and adds a node box for each, finds each new device's
// description (a file the device or a configuration manager stores, or the
// one EDS of the library that fits what the device answers) and reads the new
// nodes' values, then reports what it found. Every phase runs per-node SDO
// upload chains, each node with at most one upload in flight, all nodes in
// parallel; a node that fails or falls silent leaves its chain and the others
// go on. The scan dialog shows it; it needs no window of its own.
//
//     VScanOptions options;           // the whole network, with EDS search
//     VScanRun run(options, nullptr, [](const std::string& line) { ... });
//     run.Run();                      // connects, scans, reports

#include "model/edscand/eds_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class VNetNode;
class VEdsNodeList;
class VScanObjectWalk;
struct CoaEvent;
struct NodeSelection;

/// What the scan options dialog chooses.
struct VScanOptions {
    bool mWholeNetwork = true;       ///< every node id into a new project
    bool mNewNodesOnly = false;      ///< only the ids the project does not use
    bool mReadProjectValues = false; ///< read and compare the project's nodes, then the rest
    bool mIdentifyEds = true;        ///< look for each new device's description
    bool mCompareDynamic = false;    ///< compare dynamic objects (and 0xA000.. of profile 405)
};

/// How long a node may stay without an answer before its upload counts as lost.
constexpr uint32_t kNodeAccessWatchdogMs = 15000;
/// A stored device file is read only when it is longer than this.
constexpr uint32_t kMinStoredFileSize = 490;
/// A stored device file longer than this is refused.
constexpr uint32_t kMaxStoredFileSize = 4u << 20;

/// A start tick and a time-out; running while no more than the time-out has passed.
class VAccessWatchdog {
public:
    explicit VAccessWatchdog(uint32_t timeoutMs);
    void Restart();
    bool IsRunning() const;

private:
    uint32_t mStart;
    uint32_t mTimeout;
};

/// One scan over the program's CAN access object.
class VScanRun {
public:
    using LogFn = std::function<void(const std::string& line)>;

    enum Phase { kIdentify = 0, kFindEds = 1, kReadProject = 2, kReadNew = 3 };
    /// Storage states of a stored device file.
    enum Store { kDeviceEds = 0, kManagerDcf = 1, kManagerEds = 2 };

    /// The ids that take part follow the options (and the selection of project nodes for
    /// reading values); the tool's own node id never does.
    VScanRun(const VScanOptions& options, const NodeSelection* selection, LogFn log);
    ~VScanRun();
    VScanRun(const VScanRun&) = delete;
    VScanRun& operator=(const VScanRun&) = delete;

    /// The whole scan, once: connect, the phases, the report and the closing steps.
    void Run();
    /// Handles an event record of the access object and gives it back.
    void OnEvent(CoaEvent* record);
    /// Stops the running phase at its loop's next pass and skips the later ones (logged once).
    void Stop();
    bool Done() const { return mPhaseDone && mStop; }
    bool Started() const { return mStarted; }
    Phase CurrentPhase() const { return mPhase; }

    /// The report's text as it was shown (empty when the scan found nothing to report).
    const std::string& ReportText() const { return mReportText; }
    /// Whether the scan added a node box for the id, and whether the node fell silent.
    bool Found(uint8_t id) const { return mNode[id].found; }
    bool TimedOut(uint8_t id) const { return mNode[id].timeout; }
    VNetNode* NodeOf(uint8_t id) const { return mNode[id].node; }

    /// Registers the receiver of the access object's events once online; by default the run
    /// itself (OnEvent). A dialog registers its window instead and passes the records on.
    std::function<void()> registerEvents;
    /// Shows the report; its answer counts when values were compared (default: gReport.Show).
    std::function<bool(const std::string& text)> showReport;
    /// Called with true when the run starts working and false when it ends (wait cursor).
    std::function<void(bool busy)> onBusy;

private:
    struct VNode {
        bool scan = false;
        uint32_t key = 0x1000u << 8;
        uint32_t lastKey = 0;
        bool checkValue = false;
        uint32_t deviceType = 0;
        std::unique_ptr<VScanObjectWalk> objects;
        VNetNode* node = nullptr;
        bool hasCurrent = false; ///< an object waits for its upload at currentKey
        uint32_t currentKey = 0;
        bool found = false;
        bool timeout = false;
        VAccessWatchdog watchdog{kNodeAccessWatchdogMs};
        std::string deviceName;
        std::unique_ptr<VEdsNodeList> candidates;
        std::array<int, 3> store{2, 2, 2};
        int startFailures = 0;
    };

    bool Connect();
    void Identify();
    void FindEds();
    void ReadValues();
    void Report();
    void Close(bool confirmed);
    /// Starts the upload of every pending node's key; false when nothing is pending.
    bool StartPending(bool logFailures);
    bool AnyBusy() const;
    /// Ends a chain whose upload could not start: it is retried a few times, then the key
    /// counts as failed so that the phase never waits for an event that will not come.
    void StartFailed(uint8_t id, VNode& n, bool logFailures);
    void OnIdentifyEvent(CoaEvent& e);
    void OnEdsEvent(CoaEvent& e);
    void OnValueEvent(CoaEvent& e);
    void OnCommonEvent(CoaEvent& e, bool ask);
    void AdvanceIdentify(VNode& n, uint32_t eventKey);
    void AdvanceEds(VNode& n, uint32_t eventKey);
    uint32_t NextEdsKey(const VNode& n, uint32_t key) const;
    void NextManagerKey(VNode& manager, uint16_t index, uint8_t sub, int store, int wanted,
                        uint32_t count);
    void StoreFile(uint8_t id, const uint8_t* data, uint32_t length, const char* origin);
    void UseCandidate(uint8_t id, VNode& n);
    VNetNode* NodeBoxFor(uint8_t id);
    void AppendIdentification(VNode& n, CoaEvent& e);
    void CompareNode(uint8_t id, VNode& n);
    bool TakeNextObject(VNode& n);
    void Log(const std::string& line);
    std::string FailureLine(const CoaEvent& e);

    std::array<VNode, 128> mNode;
    VScanOptions mOptions;
    LogFn mLog;
    Phase mPhase = kIdentify;
    int mPass = 0;
    bool mPhaseDone = false;
    bool mStop = false;
    bool mStarted = false;
    bool mStopLogged = false;
    bool mGroupNewNodes = false;
    bool mGroupOpen = false;
    int mGroupCount = 0;
    std::string mReportText;
    VEdsList mEdsList;
};
