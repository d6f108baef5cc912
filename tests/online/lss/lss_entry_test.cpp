// The fields of the LSS sheet: the switch delay kept for the program run, the
// node whose identity is read, and the node-id request.

#include "online/lss/lss_entry.h"

#include <gtest/gtest.h>

namespace {

TEST(LssEntry, TheDelayIsShownAtLeastAsLongAsTheMasterWaits) {
    LssSwitchDelay() = 100;
    EXPECT_EQ(LssDelayText(), "200");
    EXPECT_EQ(LssSwitchDelay(), 200u);
    LssSwitchDelay() = 750;
    EXPECT_EQ(LssDelayText(), "750");
}

TEST(LssEntry, ADelayIsOneNumberUpTo65535) {
    EXPECT_EQ(ParseLssDelay("100"), std::optional<uint16_t>(100));
    EXPECT_EQ(ParseLssDelay("65535"), std::optional<uint16_t>(65535));
    EXPECT_EQ(ParseLssDelay("65536"), std::nullopt); // not cut to its low 16 bits
    EXPECT_EQ(ParseLssDelay(""), std::nullopt);
    EXPECT_EQ(ParseLssDelay("-1"), std::nullopt);
    EXPECT_EQ(ParseLssDelay("2s"), std::nullopt);
}

TEST(LssEntry, TheNodeToReadLiesFrom1To127) {
    EXPECT_EQ(ParseLssNode("1"), std::optional<uint8_t>(1));
    EXPECT_EQ(ParseLssNode("127"), std::optional<uint8_t>(127));
    EXPECT_EQ(ParseLssNode("0"), std::nullopt);
    EXPECT_EQ(ParseLssNode("128"), std::nullopt);
    EXPECT_EQ(ParseLssNode(""), std::nullopt);
}

TEST(LssEntry, IdentityValuesShowUnsignedAndReadBack) {
    EXPECT_EQ(LssValueText(0x80000001), "2147483649");
    EXPECT_EQ(ParseLssValue(LssValueText(0x80000001)), std::optional<uint32_t>(0x80000001));
    EXPECT_EQ(ParseLssValue("0xC0FFEE"), std::optional<uint32_t>(0xC0FFEE));
    EXPECT_EQ(ParseLssValue("4294967296"), std::nullopt);
    EXPECT_EQ(ParseLssValue("12 3"), std::nullopt);
}

TEST(LssEntry, ANodeIdRequestNeedsTheAddressAndANewIdButNoNodeToRead) {
    VLssIdentityEntry e{"421", "0xC0FFEE", "131075", "2147483649", "30", ""};
    std::optional<VLssNodeIdRequest> r = ParseNodeIdRequest(e);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->vendor, 421u);
    EXPECT_EQ(r->product, 0xC0FFEEu);
    EXPECT_EQ(r->revision, 131075u);
    EXPECT_EQ(r->serial, 0x80000001u);
    EXPECT_EQ(r->newNodeId, 30);
    for (std::string VLssIdentityEntry::*field :
         {&VLssIdentityEntry::vendor, &VLssIdentityEntry::product, &VLssIdentityEntry::revision,
          &VLssIdentityEntry::serial, &VLssIdentityEntry::newNodeId}) {
        VLssIdentityEntry bad = e;
        bad.*field = "";
        EXPECT_FALSE(ParseNodeIdRequest(bad));
    }
    for (const char* id : {"0", "128", "x"}) {
        VLssIdentityEntry bad = e;
        bad.newNodeId = id;
        EXPECT_FALSE(ParseNodeIdRequest(bad)) << id;
    }
}

} // namespace
