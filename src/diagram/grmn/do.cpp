// The display-object base: chain and tree operations and the walks over the tree.

#include "diagram/grmn/dispobj.h"

#include "base/seams/bitmaps.h"
#include "base/seams/network_window.h"
#include "base/diag/assertion.h"
#include "diagram/grmn/info.h"
#include "model/node/node_env.h"

#include <filesystem>

namespace {

/// Low byte of a walk result: non-zero stops the walk.
bool Stops(int result) {
    return (result & 0xFF) != 0;
}

} // namespace

VDisplayableObject::VDisplayableObject(int32_t kind) : mKind(kind) {
    SetSerialNumber(gIS->NextSerialNumber());
}

VDisplayableObject::~VDisplayableObject() = default;

void VDisplayableObject::SetSerialNumber(int32_t n) {
    mSerialNumber = n;
    if (n == 1)
        gIS->mRoot = this;
}

VDisplayableObject* VDisplayableObject::GetLastDeep() {
    return mNext ? mNext->GetLastDeep() : this;
}

void VDisplayableObject::SetNext(VDisplayableObject* obj) {
    mNext = obj;
    if (obj)
        obj->SetPrev(this);
}

void VDisplayableObject::ForEach(const Action& action) {
    action(*this);
    if (mNext)
        mNext->ForEach(action);
}

int VDisplayableObject::ForEachUntil(const Action& action) {
    int result = action(*this);
    if (Stops(result) || !mNext)
        return result;
    return mNext->ForEachUntil(action);
}

VDisplayableObject* VDisplayableObject::FirstThat(const Test& test) {
    if (test(*this))
        return this;
    return mNext ? mNext->FirstThat(test) : nullptr;
}

VDisplayableObject* VDisplayableObject::GetLast() {
    return FirstThat([](const VDisplayableObject& o) { return o.IsLast(); });
}

VDisplayableObject* VDisplayableObject::GetActiveGroup() {
    return FirstThat([](const VDisplayableObject& o) {
        return const_cast<VDisplayableObject&>(o).IsActiveGroup();
    });
}

VDisplayableObject* VDisplayableObject::GetActive() {
    return FirstThat([](const VDisplayableObject& o) { return o.IsActive(); });
}

bool VDisplayableObject::IsObject(const VDisplayableObject* obj) const {
    V_ASSERT_FATAL(obj);
    return obj == this;
}

bool VDisplayableObject::AnyConnected() {
    return FirstThat([](const VDisplayableObject& o) { return o.IsConnected(); }) != nullptr;
}

bool VDisplayableObject::LoadIcon(const std::string& fileName) {
    namespace fs = std::filesystem;
    mIcon.reset();
    if (fileName.empty())
        return false;
    std::error_code ec;
    std::string path;
    if (fs::exists(fileName, ec) && !fs::is_directory(fileName, ec)) {
        path = fileName;
    } else {
        // A path whose directory went away still finds a file of that name in the project.
        const std::string dir = NodeProjectDirectory();
        std::string name = fileName;
        const size_t cut = name.find_last_of("/\\");
        if (cut != std::string::npos)
            name = name.substr(cut + 1);
        if (dir.empty() || name.empty())
            return false;
        const fs::path joined = fs::path(dir) / name;
        if (!fs::exists(joined, ec) || fs::is_directory(joined, ec))
            return false;
        path = joined.string();
    }
    mIcon = LoadPicture(path);
    return mIcon != nullptr;
}

// --- walks over the tree

namespace {

template <typename Match>
int CountMatches(VDisplayableObject& from, const VConfigurationRoot* skip, Match match) {
    int count = 0;
    from.ForEachUntil([&](VDisplayableObject& o) {
        if (o.AsNodeBox() && o.GetConfiguration() != skip && match(o))
            ++count;
        return 0;
    });
    return count;
}

} // namespace

int VDisplayableObject::CountNodesWithId(uint16_t id, const VConfigurationRoot* skip) {
    return CountMatches(*this, skip, [&](VDisplayableObject& o) { return o.HasNodeId(id); });
}

int VDisplayableObject::CountNodesWithName(const std::string& name,
                                           const VConfigurationRoot* skip) {
    // Names count by their first 21 characters, case-sensitive.
    constexpr size_t kComparedLength = 21;
    const std::string wanted = name.substr(0, kComparedLength);
    return CountMatches(*this, skip, [&](VDisplayableObject& o) { return o.HasNodeName(wanted); });
}

int VDisplayableObject::CountNodesWithDcf(const std::string& name, const VConfigurationRoot* skip) {
    return CountMatches(*this, skip, [&](VDisplayableObject& o) { return o.HasDcfName(name); });
}

void VDisplayableObject::ShowAllConnectionMarks(const uint8_t* flags) {
    V_ASSERT_FATAL(flags);
    ForEachUntil([&](VDisplayableObject& o) { return o.ShowConnectionMarks(flags); });
}

void VDisplayableObject::RefreshAll() {
    ForEach([](VDisplayableObject& o) {
        o.Refresh();
        return 0;
    });
}

VDisplayableObject* VDisplayableObject::FindTargetAt(ui::Point point, bool wantGroup) {
    VDistanceRecord groups;
    groups.mPoint = point;
    ForEachUntil([&](VDisplayableObject& o) { return o.IsGroupAt(groups); });
    if (!groups.mBest || wantGroup)
        return groups.mBest;
    VDisplayableObject* group = groups.mBest;
    V_ASSERT_FATAL(group->AsGroup());
    VDistanceRecord closest;
    closest.mPoint = point;
    group->MeasureDistance(closest);
    if (VDisplayableObject* members = group->GetMemberChain())
        members->ForEachUntil([&](VDisplayableObject& o) { return o.MeasureDistance(closest); });
    return closest.mBest;
}

VDisplayableObject* VDisplayableObject::FindHolder(const VDisplayableObject* obj) {
    return FirstThat([&](const VDisplayableObject& o) {
        return const_cast<VDisplayableObject&>(o).HoldsObject(obj);
    });
}

int DisplayObjectsFirstThat(int (*function)(VDisplayableObject*, void*), void* data) {
    if (!gIS->mRoot || !function)
        return 0;
    return gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return function(&o, data); });
}

void InvalidateNetworkWindow() {
    netwindow::InvalidateAll();
}
