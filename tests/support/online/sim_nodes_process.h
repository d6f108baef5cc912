#pragma once
// Starts the simulated-node program (zel_sim_nodes) in a process of its own
// and collects what its nodes received.

#include "download_support.h"
#include "sim_extras.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace zelsim {

struct VSimNodesOptions {
    int bus = 9;
    uint32_t kbit = 0; ///< 0: a rate of this run only, so that parallel runs do not meet
    int firstId = 1;
    int lastId = 5;
    int pdos = 2;
    int objects = 6;
    int silentId = 0;
    bool typedObjects = false; ///< every node holds the objects of AddTypedObjects
    int lssId = 0;             ///< node id of an LSS slave (0: none)
    bool lssSilent = false;    ///< the LSS slave hears but never answers
    int managerId = 0;         ///< a node that is also a configuration manager
    /// Nodes that hold the entries of this device file (with its values) instead.
    std::string eds;
    /// Each frame a node sends waits this long first.
    uint32_t answerDelayUs = 0;
};

class VSimNodesProcess {
public:
    /// Starts `program` with the options and waits until it listens (at most 10 s).
    VSimNodesProcess(const std::filesystem::path& program, const std::filesystem::path& dir,
                     VSimNodesOptions options);
    /// Ends the process if it still runs.
    ~VSimNodesProcess();
    VSimNodesProcess(const VSimNodesProcess&) = delete;
    VSimNodesProcess& operator=(const VSimNodesProcess&) = delete;

    bool Listening() const { return mListening; }
    const VSimNodesOptions& Options() const { return mOptions; }
    /// Ends the process and reads its report; false when it wrote none.
    bool Finish();
    /// Writes node `id` received, in order (after Finish).
    std::vector<VWrite> Received(uint8_t id) const { return ParseWrites(mReport, id); }
    /// Every frame the program heard and the LSS slave's stored values (after Finish).
    const VHeard& Heard() const { return mHeard; }

private:
    VSimNodesOptions mOptions;
    std::filesystem::path mReportPath;
    std::string mReport;
    VHeard mHeard;
    pid_t mPid = -1;
    bool mListening = false;
};

} // namespace zelsim
