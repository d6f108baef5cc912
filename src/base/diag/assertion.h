#pragma once
// Reports of broken internal conditions: shown to the user (never suppressed)
// and written to the debug log. The fatal form then ends the process at once.

/// Exit code of a process ended by a fatal assertion (EX_SOFTWARE): a failure,
/// never mistaken for a clean end.
constexpr int kFatalAssertionExitCode = 70;

/// The assertion text for condition, source file and line (as shown and logged).
/// The file is shortened to its path below src/ without extension.
const char* FormatAssertion(const char* condition, const char* file, int line);

/// Shows and logs the assertion message, then returns.
void ReportAssertion(const char* condition, const char* file, int line);

/// Shows and logs the assertion message, then ends the process with
/// kFatalAssertionExitCode (no clean-up, nothing saved).
[[noreturn]] void FailAssertion(const char* condition, const char* file, int line);

/// Unconditional failure, message only.
#define vFail() ReportAssertion("vFail()", __FILE__, __LINE__)
/// Unconditional failure that ends the program.
#define vFailFatal() FailAssertion("vFail()", __FILE__, __LINE__)
/// Reports `cond` when it is false; the operation goes on.
#define V_ASSERT(cond)                                                                             \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ReportAssertion(#cond, __FILE__, __LINE__);                                            \
    } while (0)
/// Ends the program when `cond` is false.
#define V_ASSERT_FATAL(cond)                                                                       \
    do {                                                                                           \
        if (!(cond))                                                                               \
            FailAssertion(#cond, __FILE__, __LINE__);                                              \
    } while (0)
