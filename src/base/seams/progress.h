#pragma once
// Progress of long operations as lower code reports it. Operations nest: Push
// opens a level for a number of items, Step advances the innermost level, Pop
// closes it. The application shows the levels as progress bars; without one
// installed nothing is shown.

/// What shows the progress of nested long operations.
class VProgress {
public:
    virtual ~VProgress() = default;
    /// Opens a level for `count` items of `step`; `suppress` keeps it (and all nested
    /// inside it) invisible.
    virtual void Push(double count, double step, bool suppress) = 0;
    /// Closes the innermost level.
    virtual void Pop() = 0;
    /// Advances the innermost level.
    virtual void Step() = 0;
};

/// The installed progress display; one that shows nothing when none is installed.
VProgress& Progress();
/// Installs the progress display (null: none). The caller keeps ownership.
void SetProgress(VProgress* progress);
