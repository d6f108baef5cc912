// The online tools' entry points while the tools are not built, and the node selection.

#include "base/seams/msgbox.h"
#include "base/seams/online_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OnlineServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBoxServices().mShow = [this](const VMessage& m) {
            mMessages.push_back(m.text);
            return msgbox::kIdOk;
        };
    }
    std::vector<std::string> mMessages;
    VServicesGuard<VMessageBoxServices> mMessageBox{MessageBoxServices()};
    VServicesGuard<VOnlineServices> mOnline{OnlineServices()};
};

TEST_F(OnlineServicesTest, EachServiceTellsThatItIsNotAvailableYet) {
    VNodeSelection one;
    one.Select(5);
    const std::vector<std::function<void()>> calls = {
        [] { RunDownloadDialog(nullptr, 1); }, [] { RunNetworkScan(0); },
        [] { OpenGenericAccessSheet(); },      [] { OpenLssSheet(); },
        [] { OpenNodeManagementSheet(3); },    [&] { NetStartNodes(one); },
    };
    for (const auto& call : calls) {
        mMessages.clear();
        call();
        ASSERT_EQ(mMessages.size(), 1u);
        EXPECT_NE(mMessages[0].find("not available yet"), std::string::npos) << mMessages[0];
    }
}

TEST_F(OnlineServicesTest, SelectionHoldsOnlyValidIds) {
    VNodeSelection s;
    EXPECT_FALSE(s.Select(0));
    EXPECT_FALSE(s.Select(128));
    EXPECT_FALSE(s.Select(65535));
    EXPECT_TRUE(s.Select(127));
    EXPECT_TRUE(s.Select(1));
    EXPECT_EQ(s.Ids(), (std::vector<uint16_t>{1, 127}));
    EXPECT_FALSE(s.IsSelected(300));
}

TEST_F(OnlineServicesTest, EmptySelectionSendsNothingAndTellsNothing) {
    int sent = 0;
    OnlineServices().mSendNmt = [&](VNmtCommand, uint16_t) { ++sent; };
    EXPECT_EQ(NetResetNodes(VNodeSelection()), 0);
    OnlineServices().mSendNmt = nullptr;
    EXPECT_EQ(NetStartNodes(VNodeSelection()), 0);
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(OnlineServicesTest, InstalledSenderGetsEverySelectedId) {
    std::vector<uint16_t> ids;
    OnlineServices().mSendNmt = [&](VNmtCommand c, uint16_t id) {
        EXPECT_EQ(c, VNmtCommand::kEnterPreOperational);
        ids.push_back(id);
    };
    VNodeSelection s;
    s.Select(9);
    s.Select(2);
    EXPECT_EQ(NetEnterPreOperational(s), 2);
    EXPECT_EQ(ids, (std::vector<uint16_t>{2, 9}));
}

} // namespace
