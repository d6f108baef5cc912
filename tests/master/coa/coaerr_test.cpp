// Texts of the master library's status pairs, their normalising, and the guarding texts.

#include "master/coa/coaerr.h"
#include "master/services/guard.h"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    uint32_t errClass;
    uint32_t code;
    int resourceId; ///< 0: the fixed text below
    const char* text;
};

class ErrorTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTexts, GivesTheTableEntry) {
    const TextCase& c = GetParam();
    CoaText t = coaerr_Text(c.errClass, c.code, 0);
    EXPECT_EQ(t.resourceId, c.resourceId) << c.errClass << "/" << c.code;
    if (c.resourceId == 0) {
        EXPECT_EQ(t.text, c.text) << c.errClass << "/" << c.code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Driver, ErrorTexts,
    ::testing::Values(
        TextCase{1100, 0, 5353, ""}, TextCase{1100, 10, 5361, ""}, TextCase{1100, 11, 5363, ""},
        TextCase{1100, 103, 5140, ""}, TextCase{1100, 115, 5140, ""}, TextCase{1100, 220, 5374, ""},
        TextCase{1100, 222, 5375, ""}, TextCase{1100, 3012, 5391, ""},
        TextCase{1100, 3016, 5395, ""}, TextCase{1100, 4000, 0, "cannot open TCP/IP connection"},
        TextCase{1100, 4011, 0, "CAN bus error (e.g. wrong bit rate)"},
        TextCase{1100, 4018, 0, "CAN error (remote) occured (NMT)"},
        TextCase{1100, 77, 0, "CAN Driver Error 77"}, TextCase{1100, 1, 0, "CAN Driver Error 1"}));

INSTANTIATE_TEST_SUITE_P(
    Abort, ErrorTexts,
    ::testing::Values(TextCase{5000, 0x06040047, 5401, ""}, TextCase{5000, 0x06040099, 5418, ""},
                      TextCase{5000, 0x05030000, 5414, ""}, TextCase{5000, 0x05030007, 5414, ""},
                      TextCase{5000, 0x08000024, 5424, ""}, TextCase{5000, 0x060A0023, 5423, ""},
                      TextCase{5000, 0x05040002, 0, "Invalid block size (block mode only)."},
                      TextCase{5000, 0x05040005, 0, " Out of memory."},
                      TextCase{5000, 0x06010002, 0, "Attempt to write a read only object."},
                      TextCase{5000, 0x06050000, 0, "Access Error: 0x06050000"},
                      TextCase{5000, 0x05990001, 0, "Service Error: 0x05990001"},
                      TextCase{5000, 0x08990000, 0, "Other error: 0x08990000"},
                      TextCase{5000, 0x12345678, 0, "Remote error: 0x12345678"}));

INSTANTIATE_TEST_SUITE_P(
    Emergency, ErrorTexts,
    ::testing::Values(TextCase{5100, 0x8110, 0, "Emergency: Communication: CAN overrun 0x8110"},
                      TextCase{5100, 0x8199, 0, "Emergency: Communication 0x8199"},
                      TextCase{5100, 0x8220, 0,
                               "Emergency: Protocol Error: PDO length exceeded 0x8220"},
                      TextCase{5100, 0x8201, 0, "Emergency: Protocol Error 0x8201"},
                      TextCase{5100, 0x0000, 0, "Emergency: Error Reset / No Error 0x0000"},
                      TextCase{5100, 0x4210, 0, "Emergency: Device Temperature 0x4210"},
                      TextCase{5100, 0xFF01, 0, "Emergency: Device specific 0xFF01"},
                      TextCase{5100, 0x3501, 0, "Emergency:  0x3501"}));

INSTANTIATE_TEST_SUITE_P(
    CoreAndLibrary, ErrorTexts,
    ::testing::Values(TextCase{30999, 1, 0, "COA has no node id"},
                      TextCase{30999, 7, 0, "LSS: Invalid baudrate"},
                      TextCase{30999, 8, 0,
                               "LSS Slave not found or does not support this service/parameter"},
                      TextCase{30999, 9, 0, "COA-Error 9"}, TextCase{1200, 108, 0, "time out"},
                      TextCase{600, 505, 0, "protocol error"},
                      TextCase{200, 107, 0, "guarding failed for this node"},
                      TextCase{1200, 606, 0, "CAN Id Range exceeded (0<=ID<=2047)"},
                      TextCase{1200, 813, 0, "Error: Class 1200 Spec 813"},
                      TextCase{1, 1, 0, "Error: Class 1 Spec 1"},
                      TextCase{7000, 108, 0, "Error: Class 7000 Spec 108"}));

TEST(ErrorTextsDriver, CodeElevenDependsOnTheDriverType) {
    EXPECT_EQ(coaerr_Text(1100, 11, 3).resourceId, 5362);
    EXPECT_EQ(coaerr_Text(1100, 11, 2).resourceId, 5363);
}

TEST(ErrorNormalize, FoldsModuleClassesIntoTheLibraryClass) {
    struct Case {
        ErrorPair in, out;
    } cases[] = {
        {{600, 108}, {1200, 108}}, {{100, 107}, {1200, 107}}, {{1200, 13}, {1200, 13}},
        {{1100, 77}, {1100, 77}},  {{5000, 5}, {5000, 5}},    {{5100, 0x8110}, {5100, 0x8110}},
        {{30999, 4}, {30999, 4}},  {{1, 1}, {1, 1}},          {{6000, 3}, {6000, 3}},
    };
    for (const Case& c : cases) {
        ErrorPair n = coaerr_Normalize(c.in);
        EXPECT_EQ(n.errClass, c.out.errClass) << c.in.errClass;
        EXPECT_EQ(n.code, c.out.code) << c.in.errClass;
    }
    ErrorPair n = coaerr_Normalize({600, 108});
    EXPECT_EQ(coaerr_Text(n.errClass, n.code, 0).text, "time out");
}

TEST(ErrorResolve, ResourceTextsGoThroughTheResolver) {
    CoaText t = coaerr_Text(5000, 0x06040047, 0);
    EXPECT_EQ(coaerr_Resolve(t, [](int id) { return std::string("res ") + std::to_string(id); }),
              "res 5401");
    EXPECT_EQ(coaerr_Resolve(t, nullptr), "#5401");
    EXPECT_EQ(coaerr_Resolve(coaerr_Text(1100, 77, 0), nullptr), "CAN Driver Error 77");
}

TEST(NodeStateText, FollowsStatusAndStates) {
    struct Case {
        uint32_t expected, reported, status;
        const char* text;
    } cases[] = {
        {5, 5, kNgStatusActive, "Operational - Active"},
        {5, 127, kNgStatusStateError,
         "Assumed: Operational Reported: Pre-Operational - State Err."},
        {127, 127, kNgStatusMissed, "Pre-Operational - Missed"},
        {4, 4, kNgStatusToggleError, "Prepared - Toggle Err."},
        {6, 0, kNgStatusActive, "Reset - Active"},
        {7, 0, kNgStatusActive, "Reset Comm. - Active"},
        {9, 0, kNgStatusActive, "? - Active"},
        {5, 5, kNgStatusNotGuarded, "? - Not Active"},
        {5, 5, kNgStatusDead, "? - Dead"},
        {5, 5, 17, "? - ?"},
        {0, 0, 0, "? - Not Active"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coaerr_NodeStateText(c.expected, c.reported, c.status), c.text);
}

} // namespace
