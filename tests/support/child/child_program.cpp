#include "child/child_program.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace zeltest {

std::filesystem::path ChildProgram() {
    return std::filesystem::path(ZEL_TEST_CHILD_PATH);
}

std::vector<std::string> ReadChildArgs(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0') {
            args.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    return args;
}

bool WaitForFile(const std::filesystem::path& file, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(file, ec))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace zeltest
