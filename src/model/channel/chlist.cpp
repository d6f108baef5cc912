// The object list of a node and its iterator.

#include "model/channel/chlist.h"
#include "model/channel/channel_report.h"

#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "base/diag/assertion.h"
#include "model/channel/value_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr size_t kInitialSlots = 5;
constexpr size_t kGrowSlots = 20;
constexpr uintptr_t kBadPointerLimit = 255;
constexpr int32_t kMaxSubIndex = 255;

} // namespace

VChannelList::VChannelList(int n) {
    if (n > 0)
        mSlots.assign(static_cast<size_t>(n), nullptr);
}

VChannelList::~VChannelList() {
    Resize(0);
}

void VChannelList::Add(VChannel* channel) {
    if (channel == nullptr)
        return;
    if (mSlots.empty())
        mSlots.assign(kInitialSlots, nullptr);
    size_t i = mFirstFree;
    while (i < mSlots.size() && mSlots[i] != nullptr)
        ++i;
    if (i == mSlots.size())
        mSlots.resize(mSlots.size() + kGrowSlots, nullptr);
    mSlots[i] = channel;
    mFirstFree = i + 1;
    ++mCount;
    mSorted = false;
}

void VChannelList::Remove(VChannel* channel, bool deleteIt) {
    if (channel == nullptr)
        return;
    auto it = std::find(mSlots.begin(), mSlots.end(), channel);
    if (it == mSlots.end())
        return;
    if (deleteIt)
        delete channel;
    *it = nullptr;
    --mCount;
    mFirstFree = std::min(mFirstFree, static_cast<size_t>(it - mSlots.begin()));
    mSorted = false;
}

void VChannelList::Clear(bool deleteEntries) {
    if (mSlots.empty())
        return;
    if (!deleteEntries) {
        std::fill(mSlots.begin(), mSlots.end(), nullptr);
        mCount = 0;
    }
    Resize(0);
}

void VChannelList::Resize(int n) {
    const size_t want = n > 0 ? static_cast<size_t>(n) : 0;
    if (want == mSlots.size())
        return;
    if (want == 0) {
        for (VChannel*& slot : mSlots) {
            if (slot != nullptr && reinterpret_cast<uintptr_t>(slot) <= kBadPointerLimit)
                ReportAssertion("mList[i]>255", __FILE__, __LINE__);
            else
                delete slot;
            slot = nullptr;
        }
        std::vector<VChannel*>().swap(mSlots);
        mCount = 0;
        mFirstFree = 0;
        mSorted = true;
        return;
    }
    if (want < mSlots.size()) {
        for (size_t i = want; i < mSlots.size(); ++i) {
            if (mSlots[i] != nullptr) {
                delete mSlots[i];
                mSlots[i] = nullptr;
                --mCount;
            }
        }
        mFirstFree = std::min(mFirstFree, want);
        return;
    }
    mSlots.resize(want, nullptr);
}

int VChannelList::CompareEntries(const VChannel* a, const VChannel* b) {
    if (a == nullptr)
        return b == nullptr ? 0 : 1;
    if (b == nullptr)
        return -1;
    return VChannel::CompareOrder(*a, *b);
}

void VChannelList::Sort() {
    if (mSorted)
        return;
    std::sort(mSlots.begin(), mSlots.end(),
              [](const VChannel* a, const VChannel* b) { return CompareEntries(a, b) < 0; });
    mFirstFree = static_cast<size_t>(mCount);
    mSorted = true;
}

void VChannelList::Report(VReport& report) const {
    if (mSlots.empty()) {
        report.Add(0, "Empty\n");
        return;
    }
    report.Add(0, "Size: " + std::to_string(mSlots.size()) + "\n");
    for (size_t i = 0; i < mSlots.size(); ++i) {
        const VChannel* ch = mSlots[i];
        if (ch == nullptr) {
            report.Add(0, std::to_string(i) + " Empty\n");
            continue;
        }
        report.Add(0, std::to_string(i) + ": ");
        ReportChannel(report, *ch, false);
        report.NewLine();
        if (ch->GetElements() != nullptr) {
            VReportIndent indent(report);
            ch->GetElements()->Report(report);
        }
    }
}

void VChannelList::Report() const {
    Report(gReport);
}

void ForEachEntry(const VChannelList* list, const std::function<void(VChannel*)>& f) {
    if (list == nullptr)
        return;
    for (int i = 0; i < list->GetSlotCount(); ++i)
        if (VChannel* c = list->GetSlot(i)) {
            f(c);
            ForEachEntry(c->GetElements(), f);
        }
}

VChannelListIter::VChannelListIter(VChannelList* list, const VChannelWalk& walk)
    : mRecurse(walk.recurse), mOnlyMappable(walk.onlyMappable), mLimit(walk.limit), mList(list),
      mWithParents(walk.withParents) {
    if (mList != nullptr)
        mList->Sort();
}

VChannelListIter::~VChannelListIter() {
    delete mNested;
}

void VChannelListIter::Restart() {
    delete mNested;
    mNested = nullptr;
    mCursor = 0;
}

VChannel* VChannelListIter::Next() {
    for (;;) {
        VChannel* ch = NextRecursive();
        if (ch == nullptr || !mOnlyMappable || ch->GetPdoMapping() != 0)
            return ch;
    }
}

VChannel* VChannelListIter::NextSlot() {
    if (mList == nullptr)
        return nullptr;
    while (mCursor < mList->GetSlotCount()) {
        VChannel* ch = mList->GetSlot(mCursor++);
        if (ch != nullptr)
            return ch;
    }
    return nullptr;
}

VChannel* VChannelListIter::NextRecursive() {
    if (!mRecurse)
        return NextSlot();
    for (;;) {
        if (mNested != nullptr) {
            while (VChannel* sub = mNested->Next()) {
                if (mLimit && sub->HasSubIndex() && sub->GetSubIndex() > mCurrentLimit)
                    continue;
                return sub;
            }
            delete mNested;
            mNested = nullptr;
        }
        VChannel* top = NextSlot();
        if (top == nullptr)
            return nullptr;
        VChannelList* elements = top->GetElements();
        if (elements == nullptr || elements->GetCount() == 0)
            return top;
        mNested =
            new VChannelListIter(elements, {.onlyMappable = mOnlyMappable, .withParents = true});
        if (mLimit) {
            mCurrentLimit = kUnknownLimit;
            const VChannel* sub0 = top->FindElementBySubIndex(0);
            if (sub0 != nullptr && !sub0->IsWritable()) {
                bool ok = false;
                const int32_t n = ParseIntStrict(sub0->GetValue().GetParameterValue(), ok);
                mCurrentLimit =
                    ok && n >= 0 && n <= kMaxSubIndex ? static_cast<uint32_t>(n) : kUnknownLimit;
            }
        }
        mNested->Restart();
        if (mWithParents)
            return top;
    }
}
