// The language-dependent names come from the open resource archive.

#include "base/typetables/typetables.h"
#include "toolkit/ui/ui_resources.h"

#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(TypeTablesResources, NamesFollowTheArchive) {
    if (!zeltest::OpenBuiltResources())
        GTEST_SKIP() << "resource archive not built";
    const auto objects = GetObjectTypeTable();
    for (int i = 0; i < kObjectTypeRows; ++i) {
        std::string text;
        ASSERT_TRUE(ui::FindResourceString(kResObjectTypeFirst + i, text));
        EXPECT_EQ(objects[static_cast<size_t>(i)].name, text);
    }
    const auto data = GetDataTypeTable();
    for (int i = 0; i < kDataTypeResourceRows; ++i) {
        std::string text;
        ASSERT_TRUE(ui::FindResourceString(kResDataTypeFirst + i, text));
        EXPECT_EQ(data[static_cast<size_t>(i)].name, text);
    }
    EXPECT_STREQ(GetDataTypeName(17), "Int32_2");
    EXPECT_EQ(GetDataTypeKey(GetDataTypeName(5)), 5);
}

} // namespace
