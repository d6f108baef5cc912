// Benchmark: a library directory of 2,000 EDS files (the shared device files copied
// under several vendor names, or synthetic files when they are absent) read by the
// library's line scanner, then asked again through its cache, and the tree built.
// Targets: the first scan under 1 s, the cached one under 50 ms. The shared device
// files are found through ZEL_SHARED_EDS_DIR or beside the source tree.

#include "model/edsscan/eds_library.h"
#include "model/edsscan/eds_summary.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int kFiles = 2000;
constexpr int kVendors = 8;
constexpr double kFirstTargetMs = 1000;
constexpr double kCachedTargetMs = 50;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The corpus: the shared EDS files, else one synthetic file of 300 objects.
std::vector<std::string> Corpus() {
    std::vector<std::string> texts;
    const char* env = std::getenv("ZEL_SHARED_EDS_DIR");
    fs::path dir = env && *env ? fs::path(env) : fs::path(ZEL_BENCH_EDS_DIR);
    std::error_code ec;
    if (fs::is_directory(dir, ec))
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string ext = e.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if (ext == ".eds")
                texts.push_back(ReadAll(e.path()));
        }
    if (texts.empty()) {
        std::string t = "[FileInfo]\nDescription=synthetic\n[DeviceInfo]\nVendorName=V\n"
                        "ProductName=P\n";
        for (int i = 0; i < 300; ++i)
            t += "[" + std::to_string(0x2000 + i) +
                 "]\nParameterName=Object\nDataType=7\n"
                 "AccessType=rw\nDefaultValue=0\n";
        t += "[1000]\nDefaultValue=0x191\n";
        texts.push_back(t);
    }
    return texts;
}

/// The text with its VendorName replaced (or added at DeviceInfo).
std::string WithVendor(const std::string& text, const std::string& vendor) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        std::string lower = line.substr(0, 11);
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        out += lower == "vendorname=" ? "VendorName=" + vendor : line;
        out += "\n";
    }
    return out;
}
} // namespace

int main() {
    fs::path tmp =
        fs::temp_directory_path() / ("bench_model_edsscan." + std::to_string(::getpid()));
    fs::create_directories(tmp);
    std::vector<std::string> corpus = Corpus();
    std::vector<std::vector<std::string>> byVendor(kVendors);
    for (int v = 0; v < kVendors; ++v)
        for (const std::string& t : corpus)
            byVendor[v].push_back(WithVendor(t, "Vendor " + std::to_string(v)));
    uintmax_t bytes = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string& t = byVendor[i % kVendors][(i / kVendors) % corpus.size()];
        std::ofstream(tmp / ("f" + std::to_string(i) + ".eds"), std::ios::binary) << t;
        bytes += t.size();
    }

    VEDSDirectory lib;
    lib.SetDirectory(tmp.string());
    auto t0 = Clock::now();
    lib.Load();
    double first = Ms(Clock::now() - t0);
    auto t1 = Clock::now();
    lib.SetDirectory(tmp.string());
    lib.Load();
    auto tree = BuildEdsLibraryTree(lib);
    double cached = Ms(Clock::now() - t1);

    std::printf("library: %d files of %zu corpus texts, %.1f MB, %zu vendor branches\n",
                lib.GetCount(), corpus.size(), static_cast<double>(bytes) / 1e6, tree.size());
    std::printf("first scan: %.1f ms; cached scan with the tree built: %.2f ms\n", first, cached);
    std::error_code ec;
    fs::remove_all(tmp, ec);
    bool met = first < kFirstTargetMs && cached < kCachedTargetMs;
    std::printf("target: edsscan: first scan under 1 s, cached under 50 ms: %s\n",
                met ? "met" : "not met");
    return 0;
}
