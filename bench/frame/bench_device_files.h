#pragma once
// The shared device files the frame benchmarks build their projects from: the EDS and DCF
// files of ZEL_SHARED_EDS_DIR, else of the folder beside the source tree (ZEL_BENCH_EDS_DIR),
// sorted by name; and the network of `count` nodes made from them in turn.

#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::filesystem::path> BenchDeviceFiles() {
    namespace fs = std::filesystem;
    const char* env = std::getenv("ZEL_SHARED_EDS_DIR");
    fs::path dir = env && *env ? fs::path(env) : fs::path(ZEL_BENCH_EDS_DIR);
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext == ".eds" || ext == ".dcf")
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// Replaces the network by `count` nodes on the root group's bus, drawn on `dc`, each loaded
/// from the next of `files` in turn, with ids 1..count and names "node1".. The number of
/// nodes made.
inline int BuildBenchNetwork(const std::vector<std::filesystem::path>& files, int count,
                             ui::DeviceContext* dc) {
    CreateDefaultNetwork();
    gIS->mDevice = dc;
    for (int i = 1; i < count; ++i)
        gIS->mRoot->AppendNode();
    int i = 0;
    ForEachNetNode([&](VNetNode* node) {
        node->LoadFile(files[static_cast<size_t>(i) % files.size()].string());
        node->SetNodeId(static_cast<uint16_t>(i + 1));
        node->SetName("node" + std::to_string(i + 1));
        ++i;
    });
    return i;
}
