#pragma once
// Handlers for fatal signals (abort and segment violation).

namespace sys {

/// Called once with the signal number when SIGABRT or SIGSEGV arrives.
using FatalSignalHandler = void (*)(int signal);

/// Installs `handler` for SIGABRT and SIGSEGV. The handler runs at most once: a second fault,
/// also one inside the handler, ends the process with the default action instead of looping.
void InstallFatalSignalHandler(FatalSignalHandler handler);

/// Signal numbers of this platform for the two fatal signals.
int AbortSignal();
int SegmentViolationSignal();

} // namespace sys
