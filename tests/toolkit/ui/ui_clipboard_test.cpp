// The clipboard with a private format registered by name.

#include "toolkit/ui/ui_clipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(Clipboard, FormatNamesGiveOneIdForTheRun) {
    const int id = ui::RegisterClipboardFormat("TrelvandorVer100");
    EXPECT_GE(id, 1);
    EXPECT_EQ(ui::RegisterClipboardFormat("TrelvandorVer100"), id);
    EXPECT_NE(ui::RegisterClipboardFormat("OtherFormat"), id);
    EXPECT_TRUE(ui::IsClipboardFormatRegistered("TrelvandorVer100"));
    EXPECT_FALSE(ui::IsClipboardFormatRegistered("NeverRegistered"));
}

TEST(Clipboard, BlockPutUnderThePrivateFormatComesBack) {
    ui::RegisterClipboardFormat("TrelvandorVer100");
    const std::string block("node\0copy", 9);
    {
        ui::ClipboardScope clip;
        ASSERT_TRUE(clip.IsOpen());
        clip.Empty();
        EXPECT_FALSE(clip.Set("NeverRegistered", block));
        EXPECT_TRUE(clip.Set("TrelvandorVer100", block));
    }
    ui::ClipboardScope clip;
    ASSERT_TRUE(clip.IsOpen());
    EXPECT_TRUE(clip.Has("TrelvandorVer100"));
    EXPECT_EQ(clip.Get("TrelvandorVer100"), block);
    clip.Empty();
    EXPECT_FALSE(clip.Has("TrelvandorVer100"));
    EXPECT_EQ(clip.Get("TrelvandorVer100"), std::nullopt);
}

} // namespace
