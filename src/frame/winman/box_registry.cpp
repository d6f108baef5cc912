#include "frame/winman/box_registry.h"

#include "base/diag/assertion.h"
#include "toolkit/util/app_windows.h"

#include <algorithm>

namespace {

/// Room the registry starts with.
constexpr size_t kInitialRegistrySize = 29;

std::vector<VBoxRoot*>& Registry() {
    static std::vector<VBoxRoot*>* sBoxes = [] {
        auto* v = new std::vector<VBoxRoot*>;
        v->reserve(kInitialRegistrySize);
        return v;
    }();
    return *sBoxes;
}

void AddBox(VBoxRoot* box) {
    auto& boxes = Registry();
    if (std::find(boxes.begin(), boxes.end(), box) == boxes.end())
        boxes.push_back(box);
}

void RemoveBox(VBoxRoot* box) {
    auto& boxes = Registry();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), box), boxes.end());
}

} // namespace

VBoxRoot::VBoxRoot(int32_t id) : mId(id) {
    AddBox(this);
}

VBoxRoot::~VBoxRoot() {
    RemoveBox(this);
    BoxDestroy(this);
}

VBoxRoot* gBox(int32_t id) {
    for (int32_t refused : kRefusedBoxIds)
        if (id == refused)
            vFailFatal();
    for (VBoxRoot* box : Registry())
        if (box->GetId() == id)
            return box;
    return nullptr;
}

wxWindow* gChild(int32_t) {
    return GetNetworkWindow();
}

void gNotifyChilds(int32_t, void*) {}

VBoxRoot* gNotifyBoxs(int32_t code, void* data) {
    // A box may leave the registry while it is told: walk a copy and skip the
    // ones that are gone.
    std::vector<VBoxRoot*> boxes = Registry();
    for (VBoxRoot* box : boxes) {
        const auto& now = Registry();
        if (std::find(now.begin(), now.end(), box) != now.end())
            box->Notify(code, data);
    }
    return nullptr;
}

VBoxRoot* gNotify(int32_t code, void* data) {
    gNotifyChilds(code, data);
    return gNotifyBoxs(code, data);
}

VBoxRoot* gBoxReceipt(int32_t code, void* data) {
    std::vector<VBoxRoot*> boxes = Registry();
    for (VBoxRoot* box : boxes) {
        const auto& now = Registry();
        if (std::find(now.begin(), now.end(), box) == now.end())
            continue;
        if (box->Notify(code, data) != 0)
            return box;
    }
    return nullptr;
}

void BoxDestroy(VBoxRoot* box) {
    gNotify(kWinManBoxDestroyed, box);
}

void ChildDestroy(void* child) {
    gNotify(kWinManChildDestroyed, child);
}

const std::vector<VBoxRoot*>& RegisteredBoxes() {
    return Registry();
}
