// Texts the CAN access object shows for status pairs: every resource text that
// the error tables name exists, and the pairs read as the user sees them.

#include "online/access/co_master.h"
#include "master/coa/coaerr.h"
#include "master/coa/coaevent.h"
#include "source_texts.h"

#include <gtest/gtest.h>

namespace {

// Every code of the driver and abort classes that the tables name, and a few around them.
std::vector<ErrorPair> TablePairs() {
    std::vector<ErrorPair> out;
    for (uint32_t code = 0; code <= 3100; ++code)
        out.push_back({kErrClassDriver, code});
    for (uint32_t group :
         {0x0503u, 0x0504u, 0x0601u, 0x0602u, 0x0604u, 0x0606u, 0x0607u, 0x0609u, 0x060Au, 0x0800u})
        for (uint32_t low = 0; low <= 0x50; ++low)
            out.push_back({kErrClassSdoAbort, group << 16 | low});
    return out;
}

TEST(CanAccessTexts, EveryResourceTextOfTheErrorTablesExists) {
    zeltest::SourceTexts texts;
    VCOMaster master;
    for (const ErrorPair& p : TablePairs()) {
        const std::string& t = master.GetErrorPairText(p);
        EXPECT_FALSE(t.empty()) << p.errClass << "/" << p.code;
        EXPECT_NE(t.front(), '#') << p.errClass << "/" << p.code << ": " << t;
    }
}

struct PairCase {
    ErrorPair pair;
    const char* text;
};

class CanAccessPairText : public ::testing::TestWithParam<PairCase> {};

TEST_P(CanAccessPairText, ReadsAsTheUserSeesIt) {
    zeltest::SourceTexts texts;
    VCOMaster master;
    const PairCase& c = GetParam();
    EXPECT_EQ(master.GetErrorPairText(VCOMaster::NormalizeError(c.pair)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CanAccessPairText,
    ::testing::Values(PairCase{{600, 108}, "time out"},
                      PairCase{{1200, 813}, "Error: Class 1200 Spec 813"},
                      PairCase{{1100, 77}, "CAN Driver Error 77"},
                      PairCase{{5000, 0x06020000},
                               "Object does not exist in the object dictionary."},
                      PairCase{{5000, 0x06050000}, "Access Error: 0x06050000"},
                      PairCase{{5100, 0x8110}, "Emergency: Communication: CAN overrun 0x8110"},
                      PairCase{{30999, 4}, "No SDO available/SDO busy for the service"}));

TEST(CanAccessTexts, NormalisingKeepsDriverAbortEmergencyAndCoreClasses) {
    EXPECT_EQ(VCOMaster::NormalizeError({600, 108}).errClass, 1200u);
    EXPECT_EQ(VCOMaster::NormalizeError({200, 107}).errClass, 1200u);
    for (uint32_t cls : {1u, 1100u, 5000u, 5100u, 30999u})
        EXPECT_EQ(VCOMaster::NormalizeError({cls, 3}).errClass, cls);
}

TEST(CanAccessTexts, ANodeThatCannotBeAskedIsNotActive) {
    VCOMaster master;
    EXPECT_EQ(master.GetNodeStateText(5), "? - Not Active");
}

} // namespace

namespace {

TEST(CanAccessEventData, ValuesOfUploadedBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t number;
    };
    for (const Case& c : {Case{{}, 0}, Case{{0x12}, 0x12}, Case{{0x34, 0x12}, 0x1234},
                          Case{{1, 2, 3}, 0x030201}, Case{{1, 2, 3, 4, 5}, 0x04030201}}) {
        std::vector<uint8_t> store = c.bytes;
        CoaEvent e{};
        e.sdo.data = store.empty() ? nullptr : store.data();
        e.sdo.length = static_cast<uint32_t>(store.size());
        e.sdo.size = e.sdo.length;
        EXPECT_EQ(VCOMaster::SdoDataToULong(&e), c.number);
        EXPECT_EQ(VCOMaster::SdoDataToString(&e), std::string(c.bytes.begin(), c.bytes.end()));
        std::vector<uint8_t> copy{9, 9, 9, 9, 9, 9, 9};
        VCOMaster::CopySdoData(&e, copy);
        EXPECT_EQ(copy, c.bytes);
    }
    EXPECT_EQ(VCOMaster::SdoDataToULong(nullptr), 0u);
    EXPECT_EQ(VCOMaster::SdoDataToString(nullptr), "");
}

} // namespace
