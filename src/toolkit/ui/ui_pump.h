#pragma once
// Running pending events outside the main loop: in nested waits of long
// operations and in tests.

namespace ui {

/// Runs every queued event and the idle processing (enablers, pending
/// deletions) until nothing is left, at most `rounds` passes.
void PumpPendingEvents(int rounds = 10);

/// One pass of a nested wait: dispatches what is queued now. False once the
/// program is ending (its main window is gone).
bool PumpOnce();

/// True when the program itself queued events (posted commands, calls after) that a
/// nested wait has not dispatched yet. Input and painting of the windows are not counted.
bool EventsQueued();

} // namespace ui
