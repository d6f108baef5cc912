#pragma once
// The shared device files the frame benchmarks build their projects from: the EDS and DCF
// files of ZEL_SHARED_EDS_DIR, else of the folder beside the source tree (ZEL_BENCH_EDS_DIR),
// sorted by name.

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
