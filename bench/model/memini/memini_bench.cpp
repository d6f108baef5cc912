// Loads, changes one key of and writes back the largest shared device file and a
// synthetic 10 MB device file, and prints the throughput of each step in MB/s.
//
// Usage: bench_model_memini [eds-directory] (default: $ZEL_SHARED_EDS_DIR, then
// ../shared/eds beside the source tree when given by the build).

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/memini/memini.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// An EDS-like file of about `bytes` bytes: object sections with the usual keys,
// CR LF line ends, some comments and blank lines.
std::string SyntheticDeviceFile(size_t bytes) {
    std::string s;
    s.reserve(bytes + 4096);
    s += "[FileInfo]\r\nFileName=synthetic.eds\r\nFileVersion=1\r\nDescription=Synthetic "
         "device file\r\n\r\n[DeviceInfo]\r\nVendorName=Bench\r\nProductName=Big\r\n\r\n";
    unsigned index = 0x2000;
    char buf[512];
    while (s.size() < bytes) {
        std::snprintf(buf, sizeof buf,
                      "[%X]\r\nParameterName=Manufacturer object %u\r\nObjectType=0x9\r\n"
                      "SubNumber=3\r\n\r\n",
                      index, index);
        s += buf;
        for (int sub = 0; sub < 3; ++sub) {
            std::snprintf(buf, sizeof buf,
                          "[%Xsub%d]\r\nParameterName=Value %d of object %u\r\n"
                          "ObjectType=0x7\r\nDataType=0x0007\r\nAccessType=rw\r\n"
                          "DefaultValue=0x%08X\r\nLowLimit=0\r\nHighLimit=0xFFFFFFFF\r\n"
                          "PDOMapping=1\r\n; generated\r\n\r\n",
                          index, sub, sub, index, index * 16 + sub);
            s += buf;
        }
        ++index;
    }
    return s;
}

void Run(const std::string& label, const fs::path& path, const fs::path& outDir) {
    uintmax_t size = fs::file_size(path);
    const int rounds = size < (1u << 20) ? 200 : 10;
    double loadSec = 0, textSec = 0, writeSec = 0;
    fs::path out = outDir / path.filename();
    for (int r = 0; r < rounds; ++r) {
        auto t0 = Clock::now();
        VMemIniFile* f = MemIniOpen(path.string(), kMemIniWritable);
        auto t1 = Clock::now();
        if (!MemIniWasRead(f)) {
            std::printf("%s: cannot read %s\n", label.c_str(), path.c_str());
            MemIniFree(f);
            return;
        }
        VSection* s = f->FindSection("DeviceInfo");
        if (!s)
            s = f->GetSection("DeviceInfo");
        s->SetString("VendorName", "Changed by the benchmark");
        auto t2 = Clock::now();
        std::string text = f->ToText();
        auto t3 = Clock::now();
        f->SetPath(out.string());
        int ok = MemIniClose(f);
        auto t4 = Clock::now();
        if (!ok) {
            std::printf("%s: cannot write %s\n", label.c_str(), out.c_str());
            return;
        }
        loadSec += Seconds(t0, t1);
        textSec += Seconds(t2, t3);
        writeSec += Seconds(t3, t4);
    }
    double mb = static_cast<double>(size) * rounds / 1e6;
    std::printf("%-28s %9.2f MB  load %8.1f MB/s  build text %8.1f MB/s  "
                "write (build + atomic replace + fsync) %8.1f MB/s\n",
                label.c_str(), size / 1e6, mb / loadSec, mb / textSec, mb / writeSec);
}

} // namespace

int main(int argc, char** argv) {
    fs::path edsDir;
    if (argc > 1)
        edsDir = argv[1];
    else if (const char* e = std::getenv("ZEL_SHARED_EDS_DIR"))
        edsDir = e;
    fs::path tmp = fs::temp_directory_path() / ("zel-bench-memini-" + std::to_string(::getpid()));
    fs::create_directories(tmp);

    if (!edsDir.empty() && fs::is_directory(edsDir)) {
        fs::path largest;
        uintmax_t best = 0;
        for (const auto& e : fs::directory_iterator(edsDir)) {
            std::string ext = e.path().extension().string();
            for (char& c : ext)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (e.is_regular_file() && (ext == ".eds" || ext == ".dcf") && e.file_size() > best) {
                best = e.file_size();
                largest = e.path();
            }
        }
        if (!largest.empty())
            Run("largest shared file " + largest.filename().string(), largest, tmp);
    } else {
        std::printf("no shared device file directory given; synthetic file only\n");
    }

    fs::path synth = tmp / "synthetic.eds";
    {
        std::ofstream o(synth, std::ios::binary);
        std::string s = SyntheticDeviceFile(10u * 1000 * 1000);
        o.write(s.data(), static_cast<std::streamsize>(s.size()));
    }
    fs::create_directories(tmp / "out");
    Run("synthetic 10 MB device file", synth, tmp / "out");
    fs::remove_all(tmp);
    return 0;
}
