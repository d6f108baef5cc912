// Damaged values: random texts and random upload bytes through the value
// conversions and transfers never overrun, never crash and keep their limits.

#include "fake_owner.h"

#include "model/channel/value_text.h"
#include "base/memini/memini.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

using canopen::DataType;

using zeltest::FakeOwner;
using zeltest::FakeSdo;

std::string RandomText(std::mt19937& rng) {
    static const std::string kAlphabet = "0123456789abcdefxX+-*/%^() $NODEIDnodeid.~'\"\t,;=[]";
    const size_t n = rng() % 24;
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s +=
            (rng() % 8 == 0) ? static_cast<char>(rng() % 256) : kAlphabet[rng() % kAlphabet.size()];
    return s;
}

TEST(ChannelRandom, TextsAndUploads) {
    std::mt19937 rng(2024);
    FakeOwner node(17);
    for (int round = 0; round < 3000; ++round) {
        const uint32_t type = rng() % 40;
        const std::string text = RandomText(rng);

        // Section values of any shape read without trouble.
        VSection s("2000");
        s.SetString("ObjectType", rng() % 4 == 0 ? "2" : RandomText(rng));
        s.SetString("DataType", rng() % 2 ? std::to_string(type) : RandomText(rng));
        s.SetString("ParameterValue", text);
        s.SetString("DefaultValue", RandomText(rng));
        s.SetString("DownloadFile", rng() % 4 == 0 ? RandomText(rng) : "");
        VChannelValue v;
        v.ReadFromSection(&s, VNodeId(static_cast<uint16_t>(rng() % 130)));

        std::unique_ptr<VChannel> ch(node.Make(0x2000, 1, kAccessRW, type));
        ch->GetValue().SetParameterValue(text);
        FakeSdo sdo;
        VChannel::DownloadValue(ch.get(), {.force = true, .wait = rng() % 2 == 1}, &sdo);
        ASSERT_EQ(sdo.mCalls.size(), 1u);
        // Numbers go with at most 8 bytes, octet strings with at most 255; texts as they are.
        const bool number = type <= 8 || (type >= 16 && type <= 27) || type == 32 || type == 33;
        if (number || type == Code(DataType::OctetString)) {
            ASSERT_LE(sdo.mCalls[0].data.size(), number ? 8u : 255u) << type << " '" << text << "'";
        }

        std::vector<uint8_t> bytes(rng() % 20);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(rng());
        VChannel::StoreUploadedValue(ch.get(), {bytes.data(), uint32_t(bytes.size())}, true);
        const std::string& stored = ch->GetValue().GetDeviceValue();
        if (type == Code(DataType::OctetString)) {
            ASSERT_EQ(stored.size(), 2 * bytes.size());
        }
        ASSERT_LE(stored.size(), 2 * bytes.size() + 64);

        uint8_t buf[8];
        bool ok = false;
        const size_t n = HexTextToBytes(text.c_str(), buf, sizeof buf, ok);
        ASSERT_LE(n, sizeof buf - 1);
        std::string expr = text;
        EvalNodeIdExpression(expr, static_cast<uint16_t>(rng() % 128));
        ParseIntStrict(text, ok);
    }
}

} // namespace
