// Default handling of broken invariants in the master library.

#include "master/frames/massert.h"

#include <cstdio>
#include <cstdlib>

namespace {
MassertFn gHandler = nullptr;
}

void massert_Fail(const char* expression, const char* file, int line, bool fatal) {
    if (gHandler) {
        gHandler(expression, file, line, fatal);
        return;
    }
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
    if (fatal)
        std::abort();
}

void massert_SetHandler(MassertFn handler) {
    gHandler = handler;
}
