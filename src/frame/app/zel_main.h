#pragma once
// The program's main function, shared by both editions.

#include <functional>

/// Runs the program: debug log start, toolkit, resources, signal handlers, the
/// application and its main loop. Returns the run's result, -1 after an exception.
int ZelMain(int argc, char** argv);
/// The same start-up with `run` in place of the main loop (a test drives the started
/// program with it); `run` answers the result.
int ZelMain(int argc, char** argv, const std::function<int()>& run);

/// Runs `body`; an exception leaving it is shown in a box captioned "Exception"
/// (no owner) and the answer is -1, else body's answer.
int RunGuarded(const std::function<int()>& body);

/// Handler of the fatal signals: releases the resource registration.
void ZelFatalSignal(int signal);

/// Runs inside the fatal-signal handler after the release (tests; null removes).
void SetFatalSignalHookForTesting(void (*hook)());
