// The child program of the launcher tests.
//
//   zel_test_child [--args FILE] [--write FILE TEXT] [--sleep MS] [--exit CODE] [word...]
//
// --args writes every argument it was given (all of argv after the program name, the
// options included) to FILE, each followed by a NUL byte (the file appears whole);
// --write replaces FILE by TEXT; then it sleeps MS milliseconds and exits with CODE (0 by
// default).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const char* argsFile = nullptr;
    const char* writeFile = nullptr;
    const char* writeText = nullptr;
    int sleepMs = 0;
    int code = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--args") == 0)
            argsFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--write") == 0 && i + 2 < argc) {
            writeFile = argv[i + 1];
            writeText = argv[i + 2];
        } else if (std::strcmp(argv[i], "--sleep") == 0)
            sleepMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--exit") == 0)
            code = std::atoi(argv[i + 1]);
    }
    if (argsFile) {
        // Written beside and renamed, so a reader never sees half of it.
        std::string part = std::string(argsFile) + ".part";
        std::FILE* f = std::fopen(part.c_str(), "wb");
        if (!f)
            return 99;
        for (int i = 1; i < argc; ++i)
            std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
        std::fclose(f);
        if (std::rename(part.c_str(), argsFile) != 0)
            return 99;
    }
    if (writeFile) {
        std::FILE* f = std::fopen(writeFile, "wb");
        if (!f)
            return 98;
        std::fputs(writeText, f);
        std::fclose(f);
    }
    if (sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    return code;
}
