// Real device files of other makers: every one loads, is written back unchanged
// byte for byte, and a change of one key changes only that key's line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/memini/memini.h"
#include "test_env.h"

namespace {
// Under CTest only the first variable of the test environment arrives; the shared
// directory then stands beside the source tree.
const bool gSharedDirKnown = [] {
    const char* src = std::getenv("ZEL_SOURCE_DIR");
    if (!std::getenv("ZEL_SHARED_EDS_DIR") && src)
        ::setenv("ZEL_SHARED_EDS_DIR", (std::string(src) + "/../shared/eds").c_str(), 0);
    return true;
}();
} // namespace

TEST(MemIniSharedFiles, LoadAndWriteBackUnchanged) {
    ZEL_REQUIRE_SHARED_EDS();
    auto files = zeltest::SharedEdsFiles();
    ASSERT_FALSE(files.empty());
    zeltest::TempDir dir;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        std::string original = zeltest::ReadFile(path);
        VMemIniFile* f = MemIniOpen(path.string(), kMemIniReadOnly);
        ASSERT_EQ(MemIniWasRead(f), 1);
        EXPECT_EQ(f->LoadStatus(), VMemIniLoad::kOk);
        // Every device file describes its device.
        EXPECT_NE(f->FindSection("DeviceInfo"), nullptr);
        EXPECT_EQ(f->ToText(), original);

        // Written to disk through the writer, the bytes are the same.
        std::string copy = (dir / path.filename().string()).string();
        f->SetPath(copy);
        f->SetReadOnly(false);
        EXPECT_EQ(MemIniClose(f), 1);
        EXPECT_EQ(zeltest::ReadFile(copy), original);
    }
}

TEST(MemIniSharedFiles, OneChangeChangesOneLine) {
    ZEL_REQUIRE_SHARED_EDS();
    for (const auto& path : zeltest::SharedEdsFiles()) {
        SCOPED_TRACE(path.string());
        std::string original = zeltest::ReadFile(path);
        VMemIniFile* f = MemIniOpen(path.string(), kMemIniReadOnly);
        VSection* info = f->FindSection("DeviceInfo");
        ASSERT_NE(info, nullptr);
        info->SetString("VendorName", "77");
        std::string changed = f->ToText();
        MemIniFree(f);

        // Compare line by line: exactly one line differs, or one was added.
        size_t a = 0, b = 0, diffs = 0;
        while (a < original.size() || b < changed.size()) {
            size_t ea = original.find('\n', a), eb = changed.find('\n', b);
            std::string la = a < original.size() ? original.substr(a, ea - a) : "";
            std::string lb = b < changed.size() ? changed.substr(b, eb - b) : "";
            if (la != lb) {
                ++diffs;
                EXPECT_NE(lb.find("77"), std::string::npos) << lb;
                if (la.find("VendorName") == std::string::npos) {
                    b = eb == std::string::npos ? changed.size() : eb + 1; // added line
                    continue;
                }
            }
            a = ea == std::string::npos ? original.size() : ea + 1;
            b = eb == std::string::npos ? changed.size() : eb + 1;
        }
        EXPECT_EQ(diffs, 1u);
        VMemIniFile g;
        g.LoadFromText(changed);
        EXPECT_EQ(MemIniGetText("DeviceInfo", "VendorName", &g), "77");
    }
}
