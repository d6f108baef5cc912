// The identification texts of object 0x1000's additional information and the
// motor types of 0x6402.

#include "online/scan/scan_texts.h"

#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

struct InfoCase {
    uint16_t profile;
    uint16_t info;
    const char* text;
};

TEST(ScanTexts, AdditionalInformationPerProfile) {
    zeltest::OpenBuiltResources();
    const InfoCase cases[] = {
        {402, 0x0002, " Servo Drive"},
        {402, 0x0080, " Multi Device Module"},
        {402, 0x00FF, " Multi Device Module"},
        {402, 0x0004, ""},
        {404, 0x0031, " ControlBlock AlarmBlock DI "},
        {404, 0x0040, " .."},
        {406, 0x0002, " MultiTurn absolute rotary encoder"},
        {406, 0x000A, " Multi-sensor encoder interface"},
        {406, 0x000B, ""},
        {401, 0x0100, " Joystick .."},
        {405, 0x0001, ""},
    };
    for (const InfoCase& c : cases)
        EXPECT_EQ(ScanAdditionalInfoText(c.profile, c.info), c.text) << c.profile << " " << c.info;
    EXPECT_NE(ScanAdditionalInfoText(401, 0x0003), "");
}

TEST(ScanTexts, MotorTypesAreKnownUpToEleven) {
    EXPECT_EQ(ScanMotorTypeName(0), "Non-standard Motor");
    EXPECT_EQ(ScanMotorTypeName(11), "Trapezoidal PM BL Motor");
    EXPECT_EQ(ScanMotorTypeName(12), "");
    EXPECT_EQ(ScanMotorTypeName(0xFFFFFFFF), "");
}

} // namespace
