// Benchmark: the largest real device file copied as a DCF, loaded into a node and
// stored back 100 times, and a synthetic device of 5,000 objects loaded and stored. Prints
// times and objects per second. Target: the 5,000-object device loads in under
// 50 ms. The shared device files are found through ZEL_SHARED_EDS_DIR or beside
// the source tree.

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 100;
constexpr int kSyntheticObjects = 5000;
constexpr int kRecordEvery = 3; // every third object is a record with sub-objects
constexpr int kSubs = 4;
constexpr double kTargetMs = 50.0;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Objects and sub-objects of the node.
int CountEntries(const VNetNode& node) {
    int n = 0;
    VChannelList* list = node.GetObjects();
    for (int i = 0; i < list->GetSlotCount(); ++i)
        if (VChannel* ch = list->GetSlot(i)) {
            ++n;
            if (VChannelList* subs = ch->GetElements())
                n += subs->GetCount();
        }
    return n;
}

std::string SyntheticDevice() {
    std::string text = "[FileInfo]\nFileName=synthetic.eds\n[DeviceInfo]\nProductName=Big\n"
                       "[MandatoryObjects]\nSupportedObjects=2\n1=0x1000\n2=0x1001\n"
                       "[1000]\nParameterName=Device type\nDataType=0x0007\nAccessType=ro\n"
                       "DefaultValue=0x191\n[1001]\nParameterName=Error register\n"
                       "DataType=0x0005\nAccessType=ro\nDefaultValue=0\n";
    text +=
        "[ManufacturerObjects]\nSupportedObjects=" + std::to_string(kSyntheticObjects - 2) + "\n";
    char buf[256];
    for (int i = 1; i <= kSyntheticObjects - 2; ++i) {
        std::snprintf(buf, sizeof buf, "%d=0x%04X\n", i, 0x2000 + i);
        text += buf;
    }
    for (int i = 1; i <= kSyntheticObjects - 2; ++i) {
        unsigned index = 0x2000u + static_cast<unsigned>(i);
        bool record = i % kRecordEvery == 0;
        std::snprintf(buf, sizeof buf,
                      "[%X]\nParameterName=Object %d\nObjectType=0x%X\nDataType=0x0007\n"
                      "AccessType=rw\nDefaultValue=$NODEID+0x%X\nPDOMapping=1\n%s",
                      index, i, record ? 9 : 7, i, record ? "SubNumber=5\n" : "");
        text += buf;
        if (!record)
            continue;
        for (int s = 0; s <= kSubs; ++s) {
            std::snprintf(buf, sizeof buf,
                          "[%Xsub%d]\nParameterName=Sub %d\nObjectType=0x7\nDataType=0x%04X\n"
                          "AccessType=%s\nDefaultValue=%d\nPDOMapping=%d\n",
                          index, s, s, s == 0 ? 5 : 6, s == 0 ? "ro" : "rw", s == 0 ? kSubs : s,
                          s == 0 ? 0 : 1);
            text += buf;
        }
    }
    return text;
}

struct Result {
    double loadMs = 0, storeMs = 0, minLoadMs = 1e9;
    std::vector<double> loads;
    int entries = 0;
    double MedianLoad() {
        std::sort(loads.begin(), loads.end());
        return loads.empty() ? 0 : loads[loads.size() / 2];
    }
};

/// The way a node is made: the device file copied under the DCF name, loaded, and stored
/// back into it; `runs` times.
Result Run(const std::string& file, const std::string& dcf, int runs) {
    Result r;
    for (int i = 0; i < runs; ++i) {
        fs::copy_file(file, dcf, fs::copy_options::overwrite_existing);
        fs::permissions(dcf, fs::perms::owner_read | fs::perms::owner_write);
        VNetNode node(5);
        auto t0 = Clock::now();
        if (node.LoadFile(dcf) == 0) {
            std::fprintf(stderr, "cannot load %s\n", dcf.c_str());
            std::exit(1);
        }
        auto t1 = Clock::now();
        if (node.StoreFile(dcf) == 0) {
            std::fprintf(stderr, "cannot store %s\n", dcf.c_str());
            std::exit(1);
        }
        auto t2 = Clock::now();
        r.loadMs += Ms(t1 - t0);
        r.minLoadMs = std::min(r.minLoadMs, Ms(t1 - t0));
        r.loads.push_back(Ms(t1 - t0));
        r.storeMs += Ms(t2 - t1);
        r.entries = CountEntries(node);
    }
    return r;
}

void Print(const char* what, Result& r, int runs) {
    double load = r.loadMs / runs, store = r.storeMs / runs;
    std::printf("%s: %d objects and sub-objects\n", what, r.entries);
    std::printf("  load  %8.3f ms per run (median %.3f, best %.3f ms), %10.0f objects/s\n", load,
                r.MedianLoad(), r.minLoadMs, r.entries / (load / 1000.0));
    std::printf("  store %8.3f ms per run (file written and synced), %10.0f objects/s\n", store,
                r.entries / (store / 1000.0));
}

} // namespace

int main() {
    NodeServices().mShowMessage = [](const std::string& text) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    };
    NodeServices().mAllowCompact = [] { return true; };
    fs::path tmp = fs::temp_directory_path() / ("bench_model_node." + std::to_string(::getpid()));
    fs::create_directories(tmp);

    const char* env = std::getenv("ZEL_SHARED_EDS_DIR");
    fs::path dir = env && *env ? fs::path(env) : fs::path(ZEL_BENCH_EDS_DIR);
    fs::path largest;
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        uintmax_t size = 0;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string ext = e.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
            if ((ext == ".eds" || ext == ".dcf") && e.file_size() > size) {
                size = e.file_size();
                largest = e.path();
            }
        }
    }
    if (!largest.empty()) {
        Result r = Run(largest.string(), (tmp / "largest.dcf").string(), kRuns);
        std::string what = "largest shared device file " + largest.filename().string() + " (" +
                           std::to_string(fs::file_size(largest)) + " bytes), " +
                           std::to_string(kRuns) + " runs";
        Print(what.c_str(), r, kRuns);
    } else {
        std::printf("no shared device files in %s\n", dir.string().c_str());
    }

    fs::path synth = tmp / "synthetic.eds";
    {
        std::ofstream out(synth, std::ios::binary);
        out << SyntheticDevice();
    }
    Result r = Run(synth.string(), (tmp / "synthetic.dcf").string(), kRuns);
    std::string what = "synthetic device of " + std::to_string(kSyntheticObjects) + " objects (" +
                       std::to_string(fs::file_size(synth)) + " bytes), " + std::to_string(kRuns) +
                       " runs";
    Print(what.c_str(), r, kRuns);
    double load = r.MedianLoad();
    std::printf("target: median load under %.0f ms: %s\n", kTargetMs,
                load < kTargetMs ? "met" : "MISSED");
    fs::remove_all(tmp, ec);
    return 0;
}
