#pragma once
// Progress of long operations as lower code reports it. Operations nest: a push
// opens a level for a number of items, a step advances the innermost level, a pop
// closes it. The application shows the levels as progress bars; without its
// services nothing is shown (see services.h).
//
//     ProgressPush(files, 1, files < 10); // small runs stay invisible
//     for (...) { ...; ProgressStep(); }
//     ProgressPop();

#include "base/seams/services.h"

#include <functional>

/// What shows the progress of nested long operations.
struct VProgressServices {
    /// Opens a level for `count` items of `step`; `suppress` keeps it (and all nested
    /// inside it) invisible.
    std::function<void(double count, double step, bool suppress)> mPush;
    /// Closes the innermost level.
    std::function<void()> mPop;
    /// Advances the innermost level.
    std::function<void()> mStep;
};
VProgressServices& ProgressServices();

/// Opens a level through the installed services; nothing is shown without them.
void ProgressPush(double count, double step, bool suppress);
/// Closes the innermost level; nothing without the services.
void ProgressPop();
/// Advances the innermost level; nothing without the services.
void ProgressStep();
