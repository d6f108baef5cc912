#include "platform/system/sys_process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace sys {
namespace {

std::vector<pid_t>& Released() {
    static std::vector<pid_t> s;
    return s;
}

bool NeedsQuotes(const std::string& word) {
    return word.empty() || word.find_first_of(" \t\"") != std::string::npos;
}

ProcessStatus Decode(int status) {
    if (WIFEXITED(status))
        return {ProcessState::kExited, WEXITSTATUS(status)};
    if (WIFSIGNALED(status))
        return {ProcessState::kSignalled, WTERMSIG(status)};
    return {ProcessState::kRunning, 0};
}

} // namespace

SplitResult SplitCommandLine(std::string_view line) {
    SplitResult result;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                result.mWords.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        result.mWords.push_back(word);
    result.mOk = !quoted;
    return result;
}

std::string JoinCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        if (!NeedsQuotes(word)) {
            line += word;
            continue;
        }
        line += '"';
        for (char c : word) {
            if (c == '"')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

ProcessStart StartProcess(const std::vector<std::string>& words) {
    CollectReleasedProcesses();
    ProcessStart start;
    if (words.empty() || words.front().empty()) {
        start.mError = ENOENT;
        return start;
    }
    std::fflush(nullptr);
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        start.mError = rc;
        return start;
    }
    start.mStarted = true;
    start.mPid = pid;
    return start;
}

ProcessStatus WaitProcess(pid_t pid, uint32_t timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return Decode(status);
        if (r < 0 && errno != EINTR)
            return {ProcessState::kUnknown, 0};
        if (std::chrono::steady_clock::now() >= until)
            return {ProcessState::kRunning, 0};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ReleaseProcess(pid_t pid) {
    if (pid > 0)
        Released().push_back(pid);
}

size_t CollectReleasedProcesses() {
    auto& released = Released();
    released.erase(std::remove_if(released.begin(), released.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      pid_t r = waitpid(pid, &status, WNOHANG);
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   released.end());
    return released.size();
}

} // namespace sys
