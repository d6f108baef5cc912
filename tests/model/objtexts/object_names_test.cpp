// The names of object codes and access types and back, and the address texts
// the attribute dialog reads: a text that names more than an index and a
// sub-index, or a number out of range, is refused instead of read in part.

#include "model/objtexts/object_names.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectNames, CodesWithoutRowHaveNoNameAndUnknownNamesFallBack) {
    for (int code : {1, 3, 4, 10, 254, -1})
        EXPECT_EQ("", GetObjectCodeName(code)) << code;
    for (int code : {0, 2, 5, 6, 7, 8, 9, 255}) {
        const std::string name = GetObjectCodeName(code);
        ASSERT_FALSE(name.empty()) << code;
        EXPECT_EQ(code, GetObjectCodeFromName(name)) << name;
    }
    EXPECT_EQ(7, GetObjectCodeFromName("no such code"));
    EXPECT_EQ(7, GetObjectCodeFromName(""));
}

TEST(ObjectNames, AccessNamesAreCaseSensitiveAndFallBackToReadWrite) {
    const char* names[] = {"ReadWrite", "WriteOnly",        "ReadOnly",
                           "Const",     "RW Process input", "RW Process output"};
    for (int a = 0; a < 6; ++a) {
        EXPECT_EQ(names[a], GetAccessTypeName(a));
        EXPECT_EQ(a, GetAccessTypeFromName(names[a]));
    }
    EXPECT_EQ("", GetAccessTypeName(6));
    EXPECT_EQ("", GetAccessTypeName(-1));
    EXPECT_EQ(0, GetAccessTypeFromName("readonly"));
    EXPECT_EQ(0, GetAccessTypeFromName("ReadOnly "));
}

TEST(ObjectNames, AddressTextHasACommaWheneverThereIsASubIndex) {
    EXPECT_EQ("1018,2", ObjectAddressToText(VIndexSubIndex(0x1018, 2, true)));
    EXPECT_EQ("1000", ObjectAddressToText(VIndexSubIndex(0x1000, 0, false)));
    EXPECT_EQ("1a00,0", ObjectAddressToText(VIndexSubIndex(0x1A00, 0, true)));
    EXPECT_EQ("ffff,ff", ObjectAddressToText(VIndexSubIndex(0xFFFF, 0xFF, true)));
}

TEST(ObjectNames, AddressTextsAreReadWholeOrRefused) {
    struct Case {
        const char* text;
        VAddressText result;
        uint16_t index;
        int sub; // -1: no sub-index
    };
    const Case cases[] = {
        {"2000", VAddressText::Ok, 0x2000, -1},
        {"2000,1", VAddressText::Ok, 0x2000, 1},
        {" 1a00 , ff ", VAddressText::Ok, 0x1A00, 0xFF},
        {"1A00,0", VAddressText::Ok, 0x1A00, 0},
        {"", VAddressText::Empty, 0, -1},
        {"   ", VAddressText::Empty, 0, -1},
        {"2000,1,5", VAddressText::Malformed, 0, -1},
        {"2000,", VAddressText::Malformed, 0, -1},
        {",1", VAddressText::Malformed, 0, -1},
        {"20x0", VAddressText::Malformed, 0, -1},
        {"2000 1", VAddressText::Malformed, 0, -1},
        {"0x2000", VAddressText::Malformed, 0, -1},
        {"-1", VAddressText::Malformed, 0, -1},
        {"10000", VAddressText::OutOfRange, 0, -1},
        {"2000,100", VAddressText::OutOfRange, 0, -1},
        {"0,1", VAddressText::OutOfRange, 0, -1},
        {"ffffffffffffffffffff", VAddressText::OutOfRange, 0, -1},
    };
    for (const Case& c : cases) {
        VIndexSubIndex a(0x1234, 5, true);
        EXPECT_EQ(c.result, ObjectAddressFromText(c.text, a)) << c.text;
        if (c.result == VAddressText::Ok) {
            EXPECT_EQ(c.index, a.GetIndex()) << c.text;
            EXPECT_EQ(c.sub >= 0, a.HasSubIndex()) << c.text;
            EXPECT_EQ(c.sub < 0 ? 0 : c.sub, a.GetSubIndex()) << c.text;
        } else if (c.result != VAddressText::Empty) {
            EXPECT_EQ(0x1234, a.GetIndex()) << c.text << ": a refused text leaves the address";
        }
    }
}

} // namespace
