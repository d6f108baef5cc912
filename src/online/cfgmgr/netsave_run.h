#pragma once
// The configuration saved in the live network: every node's concise entry list
// downloaded as the configuration download does it, then the nodes that can
// store their parameters asked to (0x1010), and, with a configuration manager,
// each node's concise data handed to the manager as a file through its object
// 0x1F22 and the manager asked to store them. The concise file lives in the
// program's private temporary directory for the hand-over only.
//
//     VNetSaveRun run(options, [](const std::string& line) { ... });
//     run.Run();

#include "base/gconfig/concise_options.h"
#include "online/download/download_run.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class VNetNode;

/// The lines of the size listing: the concise size of each project node (the manager's only
/// when it is included) and the total.
std::vector<std::string> NetSaveSizeLines(const VConciseOptions& options);

class VNetSaveRun {
public:
    using LogFn = VDownloadRun::LogFn;

    /// The manager's per-node concise data.
    static constexpr uint16_t kIdxConciseData = 0x1F22;
    /// Store parameters, and its signature "save".
    static constexpr uint16_t kIdxStore = 0x1010;

    /// Every project node with an id in 1..127 takes part; `options` shape the data handed
    /// to the manager (the download itself writes every value).
    VNetSaveRun(const VConciseOptions& options, LogFn log);

    /// The whole run, once.
    void Run();
    void Stop() { mDownload.Stop(); }
    bool Started() const { return mDownload.Started(); }
    /// The run has ended (or was stopped and has come to its end).
    bool Done() const { return mEnded; }
    VDownloadRun& Download() { return mDownload; }

    /// Where the concise data of a node lie while they are handed over.
    std::filesystem::path ConciseFile() const;

private:
    void SetUpManager();
    void AfterDownload();
    void StoreLocally();
    void HandToManager();
    void ListNotStored();
    bool Stopped() const { return mDownload.StoppedByUser(); }
    void Log(const std::string& line);

    VConciseOptions mOptions;
    LogFn mLog;
    VDownloadRun mDownload;
    std::array<VNetNode*, 128> mNode{};
    std::array<bool, 128> mSelected{};
    bool mEnded = false;
};
