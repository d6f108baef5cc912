#include "base/seams/progress.h"

namespace {

class VSilentProgress : public VProgress {
public:
    void Push(double, double, bool) override {}
    void Pop() override {}
    void Step() override {}
};

VSilentProgress gSilent;
VProgress* gProgress = nullptr;

} // namespace

VProgress& Progress() {
    return gProgress ? *gProgress : gSilent;
}

void SetProgress(VProgress* progress) {
    gProgress = progress;
}
