// Starts the simulated-node program and collects its report.

#include "sim_nodes_process.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelsim {

VSimNodesProcess::VSimNodesProcess(const std::filesystem::path& program,
                                   const std::filesystem::path& dir, VSimNodesOptions options)
    : mOptions(options), mReportPath(dir / "received.txt") {
    if (mOptions.kbit == 0)
        mOptions.kbit = 1001 + 2 * (std::random_device{}() % 400);
    std::vector<std::string> args = {program.string(),
                                     std::to_string(mOptions.bus),
                                     std::to_string(mOptions.kbit),
                                     std::to_string(mOptions.firstId),
                                     std::to_string(mOptions.lastId),
                                     std::to_string(mOptions.pdos),
                                     std::to_string(mOptions.objects),
                                     mReportPath.string(),
                                     std::to_string(mOptions.silentId)};
    if (mOptions.typedObjects)
        args.push_back("typed");
    if (mOptions.lssId > 0)
        args.push_back("lss=" + std::to_string(mOptions.lssId));
    if (mOptions.lssSilent)
        args.push_back("lsssilent");
    if (mOptions.managerId > 0)
        args.push_back("manager=" + std::to_string(mOptions.managerId));
    if (!mOptions.eds.empty())
        args.push_back("eds=" + mOptions.eds);
    if (mOptions.answerDelayUs > 0)
        args.push_back("delay=" + std::to_string(mOptions.answerDelayUs));
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&mPid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        mPid = -1;
        return;
    }
    const auto ready = std::filesystem::path(mReportPath.string() + ".ready");
    for (int i = 0; i < 1000 && !mListening; ++i) {
        mListening = std::filesystem::exists(ready);
        if (!mListening)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

VSimNodesProcess::~VSimNodesProcess() {
    Finish();
}

bool VSimNodesProcess::Finish() {
    if (mPid > 0) {
        ::kill(mPid, SIGTERM);
        ::waitpid(mPid, nullptr, 0);
        mPid = -1;
        std::ifstream in(mReportPath);
        std::ostringstream s;
        s << in.rdbuf();
        mReport = s.str();
        std::ifstream frames(mReportPath.string() + ".frames");
        std::ostringstream f;
        f << frames.rdbuf();
        mHeard = ParseHeard(f.str());
    }
    return !mReport.empty();
}

} // namespace zelsim
