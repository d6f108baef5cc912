// Branding answers: built-in defaults, values from branding.ini, versions.

#include "libs/branding/branding.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace {

class Branding : public ::testing::Test {
protected:
    void SetUp() override { UsrSetBrandingFileForTesting(dir / "branding.ini"); }
    void TearDown() override { UsrSetBrandingFileForTesting({}); }
    zeltest::TempDir dir;
};

TEST_F(Branding, DefaultsWithoutFile) {
    EXPECT_EQ("Velmox", UsrGetAppNameNode());
    EXPECT_EQ("Zel", UsrGetAppNamePro());
    EXPECT_EQ("Trelvandor", UsrGetManufacturer());
    EXPECT_GE(UsrGetDLLVersion(), 200);
    EXPECT_TRUE(UsrNotifyAppLinkVersion(200));
    EXPECT_FALSE(UsrStartupOnlyPic());
    EXPECT_EQ(100, UsrGetManufacturerDLLVersion());
}

TEST_F(Branding, FileOverridesAndEmptyValuesKeepDefaults) {
    zeltest::WriteFile(dir / "branding.ini", "[branding]\nappnamenode=NodeTool\nAppNamePro=\n"
                                             "Manufacturer=Tambrosk\nStartupOnlyPic=1\n"
                                             "ManufacturerVersion=0x130\n");
    EXPECT_EQ("NodeTool", UsrGetAppNameNode());
    EXPECT_EQ("Zel", UsrGetAppNamePro());
    EXPECT_EQ("Tambrosk", UsrGetManufacturer());
    EXPECT_TRUE(UsrStartupOnlyPic());
    EXPECT_EQ(0x130, UsrGetManufacturerDLLVersion());
}

TEST_F(Branding, LinkVersionAcceptedFrom200UpToOwnVersion) {
    struct Case {
        const char* version;
        int asked;
        bool accepted;
    } cases[] = {{"210", 200, true},  {"210", 210, true},  {"210", 211, false},
                 {"210", 199, false}, {"150", 200, false}, {"200", 200, true}};
    for (const Case& c : cases) {
        zeltest::WriteFile(dir / "branding.ini",
                           std::string("[Branding]\nVersion=") + c.version + "\n");
        EXPECT_EQ(c.accepted, UsrNotifyAppLinkVersion(c.asked)) << c.version << " " << c.asked;
    }
    EXPECT_EQ(150, (zeltest::WriteFile(dir / "branding.ini", "[Branding]\nVersion=150\n"),
                    UsrGetDLLVersion()));
}

TEST(BrandingFile, LivesBesideTheProgram) {
    UsrSetBrandingFileForTesting({});
    EXPECT_EQ("branding.ini", UsrBrandingFile().filename());
}

} // namespace
