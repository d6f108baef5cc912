#include "base/diag/debuglog.h"

#include "platform/system/sys_dirs.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

/// A log written on the same day as this start is kept (and grows).
constexpr bool kKeepLogOfToday = true;

bool SameLocalDay(std::time_t a, std::time_t b) {
    std::tm ta{}, tb{};
    localtime_r(&a, &ta);
    localtime_r(&b, &tb);
    return ta.tm_year == tb.tm_year && ta.tm_mon == tb.tm_mon && ta.tm_mday == tb.tm_mday;
}

} // namespace

std::filesystem::path DebugLogPath() {
    return sys::DataDirectory() / "debug.txt";
}

void LogPrintf(const char* format, ...) {
    std::FILE* f = std::fopen(DebugLogPath().c_str(), "a+");
    if (!f)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fclose(f);
}

void LogStart(const char* programPath) {
    std::filesystem::path log = DebugLogPath();
    bool keep = false;
    if (kKeepLogOfToday) {
        if (std::FILE* f = std::fopen(log.c_str(), "rb")) {
            std::fclose(f);
            std::error_code ec;
            auto written = std::filesystem::last_write_time(log, ec);
            if (!ec) {
                auto sysTime = std::chrono::file_clock::to_sys(written);
                std::time_t when = std::chrono::system_clock::to_time_t(
                    std::chrono::time_point_cast<std::chrono::system_clock::duration>(sysTime));
                keep = SameLocalDay(when, std::time(nullptr));
            }
        }
    }
    if (!keep) {
        std::error_code ec;
        std::filesystem::remove(log, ec);
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    LogPrintf("\n******** %s: New Start at %02d:%02d:%02d ***********\n\n",
              programPath ? programPath : "", t.tm_hour, t.tm_min, t.tm_sec);
}
