#pragma once
// The configuration download into the live nodes: for every node that takes
// part it builds the node's concise entry list and writes the entries one
// after the other by SDO, all nodes in parallel, each with at most one
// transfer in flight. It logs one line per failure and a summary at the end.
// The download dialog shows it; it needs no window of its own.
//
//     VDownloadRun run(nullptr, true, [](const std::string& line) { ... });
//     run.Run();                // connects, pumps until every node is done
//     run.Summary().failed ...

#include "exports/concise/concise_list.h"
#include "res/res_ids.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class VCOMaster;
class VNetNode;
struct CoaEvent;
struct NodeSelection;

/// What a download achieved.
struct VDownloadSummary {
    unsigned written = 0;      ///< entries the nodes confirmed
    unsigned failed = 0;       ///< entries that failed, were aborted, timed out or never sent
    unsigned nodesDropped = 0; ///< nodes that stopped answering
};

/// One download run over the program's CAN access object.
class VDownloadRun {
public:
    using LogFn = std::function<void(const std::string& line)>;

    /// Entries whose transfer could not start are tried this often before they count as
    /// failed.
    static constexpr int kStartAttempts = 3;

    /// The nodes of the selection whose flag is set and that have a node, or without a
    /// selection every project node with an id in 1..127.
    VDownloadRun(const NodeSelection* selection, bool broadcastNmt, LogFn log);
    ~VDownloadRun();
    VDownloadRun(const VDownloadRun&) = delete;
    VDownloadRun& operator=(const VDownloadRun&) = delete;

    /// The whole download, once: lists, connect, pre-operational, the loop, the end.
    void Run();
    /// Handles an event record of the access object and gives it back.
    void OnEvent(CoaEvent* record);
    /// Stops a running download at the loop's next pass (logs it once).
    void Stop();
    bool Done() const { return mDone; }
    bool Started() const { return mStarted; }
    const VDownloadSummary& Summary() const { return mSummary; }
    /// The node of a slot (null when the id takes no part).
    VNetNode* NodeOf(uint8_t id) const { return mSlot[id].node; }

    /// Registers the receiver of the access object's events once online; by default the run
    /// itself (OnEvent). A dialog registers its window instead and passes the records on.
    std::function<void()> registerEvents;
    /// Called with true when the run starts working and false when it ends (wait cursor).
    std::function<void(bool busy)> onBusy;
    /// Called once online, before the nodes are sent to pre-operational.
    std::function<void()> beforePreOperational;
    /// Called after the entries' loop while still online, before the end (its transfers
    /// must have ended).
    std::function<void()> afterLoop;
    /// False: the lines of failed entries are not logged (they count all the same).
    bool logEntryFailures = true;
    /// Stopped by the user (Stop), not ended by itself.
    bool StoppedByUser() const { return mStopLogged; }
    /// Lists of the nodes (the slots' nodes; null for ids that take no part).
    std::array<VNetNode*, 128> Nodes() const;

private:
    struct VSlot {
        bool selected = false;
        std::unique_ptr<VNetNodeSortedDownloadIterator> iterator;
        VNetNode* node = nullptr;
        const VConciseEntry* current = nullptr;
        int startAttempts = 0;
        std::set<uint16_t> brokenPdos; ///< PDOs whose disable or mapping write failed
    };

    bool Connect();
    void Loop();
    void Finish();
    /// Starts the slot's next entry when its channel is idle; false when the node is finished.
    void Advance(uint8_t id, VSlot& slot);
    void StartFailed(uint8_t id, VSlot& slot, bool convertible);
    void EntryFailed(VSlot& slot);
    void Drop(VSlot& slot);
    /// Ends a run whose connection went: every entry not confirmed yet (those in flight
    /// included) counts as failed, and the summary is logged.
    void EndOffline();
    void LogSummary();
    void OnSdoDone(CoaEvent& record);
    void Log(const std::string& line);
    /// A failed entry's line, when such lines are logged.
    void LogFailure(const std::string& line);
    std::string NodeText(uint8_t id) const;

    std::array<VSlot, 128> mSlot;
    const NodeSelection* mSelection;
    bool mBroadcastNmt;
    bool mDone = false;
    bool mStarted = false;
    bool mStopLogged = false;
    bool mEndedOffline = false;
    LogFn mLog;
    VDownloadSummary mSummary;
};
