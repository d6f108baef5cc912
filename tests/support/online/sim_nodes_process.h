#pragma once
// Starts the simulated-node program (zel_sim_nodes) in a process of its own
// and collects what its nodes received.

#include "download_support.h"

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
    int answerDelayUs = 0; ///< every answer goes out this late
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

private:
    VSimNodesOptions mOptions;
    std::filesystem::path mReportPath;
    std::string mReport;
    pid_t mPid = -1;
    bool mListening = false;
};

} // namespace zelsim
