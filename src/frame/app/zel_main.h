#pragma once
// The program's main function, shared by both editions.

/// Runs the program: debug log start, toolkit, resources, signal handlers, the
/// application and its main loop. Returns the run's result, -1 after an exception.
int ZelMain(int argc, char** argv);

/// Handler of the fatal signals: releases the resource registration.
void ZelFatalSignal(int signal);

/// Runs inside the fatal-signal handler after the release (tests; null removes).
void SetFatalSignalHookForTesting(void (*hook)());
