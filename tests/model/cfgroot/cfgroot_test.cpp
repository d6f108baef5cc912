// The diagram box configuration: root defaults and the context menu it yields.

#include "model/cfgroot/cfgroot.h"

#include "base/seams/msgbox.h"

#include <gtest/gtest.h>

namespace {

/// Answers and counts the assertion messages of the root's defaults while it lives.
class CountingShower {
public:
    CountingShower() {
        MessageBoxServices().mShow = [this](const VMessage& m) {
            mTexts.push_back(m.text);
            return 1;
        };
    }
    std::vector<std::string> mTexts;

private:
    VServicesGuard<VMessageBoxServices> mGuard{MessageBoxServices()};
};

/// A configuration with a scripted menu.
class FakeConfiguration : public VConfigurationRoot {
public:
    int GetBoxWidth() const override { return 40; }
    int GetBoxHeight() const override { return 25; }
    bool HasFrontConnector() const override { return true; }
    bool HasBackConnector() const override { return false; }
    std::string GetFirstLineText() const override { return "1"; }
    std::string GetSecondLineText() const override { return "2"; }
    const char* GetExtraText1() const override { return nullptr; }
    const char* GetExtraText2() const override { return nullptr; }
    void FirstMenuItem() override { mPos = 0; }
    bool NextMenuItem(VMenuItem& item) override {
        if (mPos >= mItems.size())
            return false;
        item.SetFlags(mItems[mPos].first);
        item.SetText(mItems[mPos].second);
        ++mPos;
        return true;
    }
    bool IsDeletable() const override { return mDeletable; }
    bool OnDoubleClick(const VScreenPoint&) override { return OnMenuCommand(0); }
    bool OnMenuCommand2() override {
        ++mCommand2;
        return true;
    }

    std::vector<std::pair<uint32_t, std::string>> mItems;
    size_t mPos = 0;
    bool mDeletable = true;
    int mCommand2 = 0;
};

TEST(ConfigurationRoot, MenuIdentifiersInOrderWithDelete) {
    FakeConfiguration c;
    c.mItems = {
        {0, "Open"}, {1, "Connect"}, {VConfigurationRoot::VMenuItem::kSeparator, ""}, {2, "Tools"}};
    auto menu = BuildContextMenu(c, false, "Delete");
    std::vector<int> ids;
    for (auto& e : menu)
        ids.push_back(e.mSeparator ? -1 : e.mId);
    EXPECT_EQ(ids, (std::vector<int>{9900, 9901, -1, 9902, -1, 123}));
    EXPECT_EQ(menu[3].mText, "Tools");
    EXPECT_TRUE(menu[0].mEnabled);
}

TEST(ConfigurationRoot, BusyDisablesCommandsButNotDelete) {
    FakeConfiguration c;
    c.mItems = {{0, "Open"}, {1 | VConfigurationRoot::VMenuItem::kDisabled, "Connect"}};
    auto idle = BuildContextMenu(c, false, "Delete");
    EXPECT_TRUE(idle[0].mEnabled);
    EXPECT_FALSE(idle[1].mEnabled);
    auto busy = BuildContextMenu(c, true, "Delete");
    for (auto& e : busy)
        if (!e.mSeparator) {
            EXPECT_EQ(e.mEnabled, e.mId == kCmContextDelete) << e.mId;
        }
}

TEST(ConfigurationRoot, NoEntriesAndNotDeletableGivesNoMenu) {
    FakeConfiguration c;
    c.mDeletable = false;
    EXPECT_TRUE(BuildContextMenu(c, false, "Delete").empty());
    c.mDeletable = true;
    auto only = BuildContextMenu(c, false, "Delete");
    ASSERT_EQ(only.size(), 1u); // no separator before the lone delete command
    EXPECT_EQ(only[0].mId, kCmContextDelete);
}

TEST(ConfigurationRoot, RootDefaultsReportAndReturnTheirResults) {
    CountingShower hook;
    FakeConfiguration c;
    EXPECT_FALSE(c.HasReceiveCnxnToActive());
    EXPECT_FALSE(c.HasSendCnxnToActive());
    EXPECT_EQ(c.GetStateFlag(), 0);
    EXPECT_FALSE(c.OnBoxEvent(1, 0));
    EXPECT_TRUE(hook.mTexts.empty());
    EXPECT_TRUE(c.ConnectGraphically(nullptr));
    EXPECT_FALSE(c.OnMenuCommand(5));
    EXPECT_FALSE(c.OnMenuCommand(11));
    EXPECT_EQ(hook.mTexts.size(), 3u);
    EXPECT_NE(hook.mTexts[0].find("Assertion failed: vFail()"), std::string::npos);
    EXPECT_TRUE(c.OnMenuCommand(2));
    EXPECT_EQ(c.mCommand2, 1);
    EXPECT_EQ(hook.mTexts.size(), 3u);
}

TEST(ConfigurationRoot, MenuItemFlags) {
    VConfigurationRoot::VMenuItem item;
    item.SetFlags(7);
    item.SetText("x");
    item.Disable();
    EXPECT_EQ(item.GetCommand(), 7);
    EXPECT_TRUE(item.IsDisabled());
    EXPECT_FALSE(item.IsSeparator());
    item.SetText("y");
    EXPECT_EQ(item.GetText(), "y");
}

} // namespace
