// The checks of the option pages, without a display.

#include "base/gconfig/option_checks.h"

#include "base/gconfig/filter_options.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "platform/system/sys_profile.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionChecks, NodeFilterNeedsAGroupOrNode) {
    struct Case {
        int32_t space, value;
        int refusal;
    } cases[] = {{VFilterOptions::kSpaceNone, 0, 0},
                 {VFilterOptions::kSpaceGroup, 0, kResFilterNoGroup},
                 {VFilterOptions::kSpaceGroup, 3, 0},
                 {VFilterOptions::kSpaceNode, 0, kResFilterNoNode},
                 {VFilterOptions::kSpaceNode, 127, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.refusal, NodeFilterRefusal(c.space, c.value)) << c.space << " " << c.value;
}

TEST(OptionChecks, FilterModeIsTheFirstCheckedButton) {
    EXPECT_EQ(0, FilterModeFromButtons(true, true, false, 7));
    EXPECT_EQ(1, FilterModeFromButtons(false, true, true, 7));
    EXPECT_EQ(2, FilterModeFromButtons(false, false, true, 7));
    EXPECT_EQ(7, FilterModeFromButtons(false, false, false, 7));
}

TEST(OptionChecks, CountryCodeIsADecimalNumberInRange) {
    struct Case {
        const char* text;
        std::optional<unsigned> code;
    } cases[] = {{"7", 7u},
                 {"49", 49u},
                 {" 33", 33u},
                 {"44abc", 44u},
                 {"999", 999u},
                 {"1000", std::nullopt},
                 {"0", std::nullopt},
                 {"-5", std::nullopt},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(c.code, ParseCountryCode(c.text)) << "'" << c.text << "'";
}

TEST(OptionChecks, RightsMaskHasOnlyTheFourBits) {
    EXPECT_EQ(15u, RightsMaskFromBoxes(true, true, true, true));
    EXPECT_EQ(0u, RightsMaskFromBoxes(false, false, false, false));
    EXPECT_EQ(13u, RightsMaskFromBoxes(true, false, true, true));
}

TEST(OptionChecks, DriverPathGoesToTheApplicationIni) {
    zeltest::TempDir dir;
    std::filesystem::path ini = dir / "ZELAPP.INI";
    ConfigurationServices().mApplicationIni = [ini] { return ini; };
    ASSERT_TRUE(gSetCanInterfaceFile("socketcan:can0"));
    EXPECT_EQ("socketcan:can0", sys::ProfileGetString("CanInterface", "File", "", ini));
    EXPECT_EQ("socketcan:can0", gGetCanInterfaceFile());
    ConfigurationServices().mApplicationIni = nullptr;
}

} // namespace
