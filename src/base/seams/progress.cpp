#include "base/seams/progress.h"

VProgressServices& ProgressServices() {
    static VProgressServices services;
    return services;
}

void ProgressPush(double count, double step, bool suppress) {
    if (ProgressServices().mPush)
        ProgressServices().mPush(count, step, suppress);
}

void ProgressPop() {
    if (ProgressServices().mPop)
        ProgressServices().mPop();
}

void ProgressStep() {
    if (ProgressServices().mStep)
        ProgressServices().mStep();
}
