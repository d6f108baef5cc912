#pragma once
// Starting other programs from an argument vector, never through a shell, and
// waiting for them in steps. A command line is split into words by one rule
// (SplitCommandLine), so that every word reaches the program as it stands.
//
//     sys::SplitResult words = sys::SplitCommandLine("editor \"my file.txt\"");
//     sys::ProcessStart s = sys::StartProcess(words.mWords);
//     if (s.mStarted)
//         while (sys::WaitProcess(s.mPid, 100).mState == sys::ProcessState::kRunning) {}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace sys {

/// Longest single argument the system passes to a program (its MAX_ARG_STRLEN less the
/// terminating NUL); the words together are bounded only by the system's ARG_MAX.
constexpr size_t kMaxArgumentLength = 131071;

/// The words of a command line, or why it has none.
struct SplitResult {
    std::vector<std::string> mWords;
    bool mOk = true; ///< false for a double quote that is never closed
};

/// Splits a command line into words: blanks and tabs separate words; a span in double
/// quotes belongs to one word with its blanks (the quotes themselves are dropped, "" is an
/// empty word); \" stands for a double quote inside or outside quotes; every other
/// character, the backslash of a path included, stands for itself.
SplitResult SplitCommandLine(std::string_view line);

/// The words joined into one command line that SplitCommandLine splits into the same words
/// again (words with blanks, quotes or no character are quoted).
std::string JoinCommandLine(const std::vector<std::string>& words);

/// How a start ended.
struct ProcessStart {
    bool mStarted = false;
    int mError = 0; ///< the system's error number when not started
    pid_t mPid = -1;
};

/// Starts words[0] (looked up on PATH when it holds no '/') with the words as its
/// arguments, the caller's environment and current directory. The standard C streams are
/// flushed first. No shell is involved. An empty vector gives ENOENT.
ProcessStart StartProcess(const std::vector<std::string>& words);

/// The state of a started program.
enum class ProcessState {
    kRunning,   ///< still running after the wait
    kExited,    ///< ended; mCode is its exit code
    kSignalled, ///< ended by a signal; mCode is the signal number
    kUnknown,   ///< not a child of this program (or already collected)
};

/// What WaitProcess saw.
struct ProcessStatus {
    ProcessState mState = ProcessState::kUnknown;
    int mCode = 0;
};

/// Waits at most `timeoutMs` for the program to end. An ended program is collected, so
/// its pid is not asked again.
ProcessStatus WaitProcess(pid_t pid, uint32_t timeoutMs);

/// Leaves a running program to itself: it is collected by a later call of
/// CollectReleasedProcesses (StartProcess calls it), so it never lingers as a zombie.
void ReleaseProcess(pid_t pid);

/// Collects the released programs that have ended; returns how many are still running.
size_t CollectReleasedProcesses();

} // namespace sys
