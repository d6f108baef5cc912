// The concise entry list of every real device file under every option
// combination: the order of the writes, the per-PDO bound, and how the
// options change the list.

#include "exports/concise/concise_list.h"

#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace canopen;

namespace {

VConciseOptions Combination(unsigned bits) {
    VConciseOptions o;
    o.mIncludeMapable = bits & 1;
    o.mOnlyDiffToDefault = (bits >> 1) & 1;
    o.mFreeUnusedNodes = (bits >> 2) & 1;
    o.mDiagnosisMessages = (bits >> 3) & 1;
    o.mTryLocalStorage = (bits >> 4) & 1;
    o.mIncludeMaster = (bits >> 5) & 1;
    return o;
}

using Key = std::pair<uint16_t, uint8_t>;

std::vector<Key> Keys(const VNetNodeSortedDownloadIterator& list, bool othersOnly) {
    std::vector<Key> out;
    for (const VConciseEntry& e : list.Entries())
        if (!othersOnly || e.GetRole() == VConciseRole::Other)
            out.emplace_back(e.GetIndex(), e.GetSubIndex());
    return out;
}

/// Checks the order of one PDO's writes; returns the number of entries it spans.
void CheckPdoGroup(const std::vector<VConciseEntry>& e, size_t from, size_t to) {
    const uint16_t pdo = e[from].GetPdo();
    int stage = 0; // disable, count 0, mapping, count, comm, enable
    uint32_t lastMapSub = 0;
    for (size_t i = from; i < to; ++i) {
        int s = static_cast<int>(e[i].GetRole()); // roles are declared in list order
        EXPECT_GE(s, stage) << std::hex << pdo << " entry " << i;
        stage = s;
        EXPECT_EQ(e[i].GetPdo(), pdo);
        if (e[i].GetRole() == VConciseRole::MapEntry) {
            EXPECT_EQ(e[i].GetIndex(), pdo + kPdoMapOffset);
            EXPECT_GT(e[i].GetSubIndex(), lastMapSub);
            lastMapSub = e[i].GetSubIndex();
        }
    }
    EXPECT_LE(to - from, VNetNodeSortedDownloadIterator::kPdoBudget) << std::hex << pdo;
    const bool maps = std::any_of(e.begin() + from, e.begin() + to, [](const VConciseEntry& x) {
        return x.GetRole() == VConciseRole::MapEntry || x.GetRole() == VConciseRole::MapCountZero;
    });
    const VConciseEntry& last = e[to - 1];
    if (last.GetRole() == VConciseRole::PdoEnable && maps && (last.GetValue() & 0x80000000u) == 0) {
        // a PDO that ends valid had to be made invalid before its mapping changed
        ASSERT_EQ(e[from].GetRole(), VConciseRole::PdoDisable) << std::hex << pdo;
        EXPECT_EQ(e[from].GetValue(), last.GetValue() | 0x80000000u);
    }
}

TEST(ConciseEds, EveryDeviceFileUnderEveryOptionCombination) {
    const auto files = zeltest::SharedEdsFiles();
    if (files.empty())
        GTEST_SKIP() << "no shared device files";
    unsigned checkedPdos = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        VNetNode node(0);
        if (!node.LoadFile(file.string()))
            continue;
        node.SetNodeId(10);
        VConciseOptions full;
        full.mIncludeMapable = 1;
        VNetNodeSortedDownloadIterator fullList(node, full, false);
        const std::vector<Key> fullOthers = Keys(fullList, true);
        for (unsigned bits = 0; bits < 64; ++bits) {
            SCOPED_TRACE(bits);
            const VConciseOptions o = Combination(bits);
            VNetNodeSortedDownloadIterator list(node, o, false);
            const auto& e = list.Entries();
            size_t i = 0;
            while (i < e.size() && e[i].GetRole() != VConciseRole::Other) {
                size_t j = i + 1;
                while (j < e.size() && e[j].GetRole() != VConciseRole::Other &&
                       e[j].GetPdo() == e[i].GetPdo())
                    ++j;
                if (i > 0) {
                    EXPECT_LT(e[i - 1].GetPdo(), e[i].GetPdo()); // PDOs in index order
                }
                CheckPdoGroup(e, i, j);
                ++checkedPdos;
                i = j;
            }
            Key previous{0, 0};
            bool first = true;
            for (; i < e.size(); ++i) {
                EXPECT_EQ(e[i].GetRole(), VConciseRole::Other);
                Key k{e[i].GetIndex(), e[i].GetSubIndex()};
                EXPECT_FALSE(InRange(k.first, kIdxPdoParamFirst, kIdxPdoParamLast));
                if (!first) {
                    EXPECT_LT(previous, k);
                }
                first = false;
                previous = k;
                ASSERT_NE(e[i].GetObject(), nullptr);
                EXPECT_TRUE(e[i].GetObject()->IsDownloadable());
                EXPECT_NE(e[i].GetSize(false), 0u);
                if (!o.mIncludeMapable) {
                    EXPECT_EQ(e[i].GetObject()->GetPdoMapping(), 0);
                }
            }
            // Leaving out writes of default values only removes other objects.
            const std::vector<Key> others = Keys(list, true);
            EXPECT_TRUE(
                std::includes(fullOthers.begin(), fullOthers.end(), others.begin(), others.end()));
            // A download writes everything, whatever the options.
            VNetNodeSortedDownloadIterator download(node, VDownloadOptions(o), false);
            EXPECT_EQ(Keys(download, false), Keys(fullList, false));
            uint32_t size = 4;
            for (const VConciseEntry& x : e)
                size += x.GetSize(false) ? 7 + x.GetSize(false) : 0;
            EXPECT_EQ(GetConciseSize(node, o), size);
        }
    }
    EXPECT_GT(checkedPdos, 0u);
}

} // namespace
