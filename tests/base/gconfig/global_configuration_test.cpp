#include "base/gconfig/global_configuration.h"

#include "base/gconfig/comment_lines.h"
#include "base/gconfig/concise_options.h"
#include "base/gconfig/gconfig_texts.h"
#include "base/memini/memini.h"
#include "base/seams/status_text.h"
#include "base/types/node_id.h"
#include "base/seams/configuration_services.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using zeltest::TempDir;

namespace {

/// A status bar that records its fields.
class FakeStatusBar {
public:
    int AddTextField(int widthChars) {
        mWidths.push_back(widthChars);
        mTexts.emplace_back();
        return static_cast<int>(mTexts.size() - 1);
    }
    void SetFieldText(int handle, const std::string& text) { mTexts.at(handle) = text; }
    /// Makes the bar the status bar of lower code.
    void Install() {
        StatusBarServices().mAddField = [this](int width) { return AddTextField(width); };
        StatusBarServices().mSetFieldText = [this](int handle, const std::string& text) {
            SetFieldText(handle, text);
        };
    }
    std::vector<int> mWidths;
    std::vector<std::string> mTexts;
};

class GlobalConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override {
        VPrjPassword::SetHashCost({1, 8192});
        mAppIni = mDir / "ZELAPP.INI";
        ConfigurationServices().mApplicationIni = [this] { return mAppIni; };
    }

    static std::string Value(VMemIniFile& ini, const char* section, const char* key) {
        VSection* s = ini.FindSection(section);
        return s ? s->GetTextDefault(key, "<missing>") : "<no section>";
    }

    TempDir mDir;
    std::filesystem::path mAppIni;
};

TEST_F(GlobalConfigurationTest, DefaultsAtStart) {
    const VGlobalConfiguration& g = *gGlobalConfiguration;
    EXPECT_EQ(g.GetFilterMode(), 1);
    EXPECT_EQ(g.GetNodeFilterKind(), 0);
    EXPECT_EQ(g.GetNodeFilterValue(), 0);
    EXPECT_TRUE(g.GetMatchSize());
    EXPECT_TRUE(g.GetFixLink());
    EXPECT_TRUE(g.GetDisplayOptions().mVLShowOnlyMappable);
    EXPECT_FALSE(g.GetDisplayOptions().mEnableCancelInVarList);
    EXPECT_FALSE(g.GetDisplayOptions().mShowNodeIdHex);
    EXPECT_FALSE(g.GetDisplayOptions().mShowVarList);
    EXPECT_TRUE(g.GetDisplayOptions().mAllowDS306);
    const VConciseOptions& c = g.GetConciseOptions();
    EXPECT_EQ(c.mIncludeMapable, 0);
    EXPECT_EQ(c.mOnlyDiffToDefault, 0);
    EXPECT_EQ(c.mFreeUnusedNodes, 1);
    EXPECT_EQ(c.mDiagnosisMessages, 1);
    EXPECT_EQ(c.mTryLocalStorage, 0);
    EXPECT_EQ(c.mIncludeMaster, 0);
    const VGlobalNetConfig& n = g.GetNetConfig();
    EXPECT_EQ(n.GetBaudrate(), 125u);
    EXPECT_EQ(n.GetNetNumber(), 1u);
    EXPECT_EQ(n.GetOwnNodeId().GetId(), 127);
    EXPECT_EQ(n.GetMasterNodeId().GetId(), 0);
    EXPECT_EQ(n.GetStatusText(), " ");
    EXPECT_TRUE(g.IsUnchanged());
    EXPECT_TRUE(g.GetPassword().IsUnlocked());
}

TEST_F(GlobalConfigurationTest, StoreWritesSectionsInOrderAndForms) {
    VGlobalConfiguration& g = *gGlobalConfiguration;
    g.GetFilter().SetMode(2);
    g.GetFilter().SetSpace(2);
    g.GetFilter().SetId(0x1F);
    g.GetFilter().SetMatchSize(false);
    g.GetDisplayOptions().mShowVarList = true;
    g.GetConciseOptions().mTryLocalStorage = 1;
    g.SetFixLink(false);
    g.GetNetConfig().SetBaudrate(500);
    g.GetNetConfig().SetComment("first\n\nthird\n");
    VMemIniFile ini;
    EXPECT_TRUE(g.Store(ini));
    std::string text = ini.ToText();
    SCOPED_TRACE(text);

    // Order of the sections as the record writes them.
    std::vector<std::string> names;
    for (VSection* s : ini.Sections())
        names.push_back(std::string(s->GetName()));
    const std::vector<std::string> expected = {"NetConfig", "NetComment", "Filter",
                                               "Concise",   "Sigdex",     "STATISTICS"};
    EXPECT_EQ(names, expected);

    EXPECT_EQ(Value(ini, "Filter", "Mode"), "0x2");
    EXPECT_EQ(Value(ini, "Filter", "Space"), "0x2");
    EXPECT_EQ(Value(ini, "Filter", "Id"), "0x1f");
    EXPECT_EQ(Value(ini, "Filter", "MatchSize"), "0x0");
    EXPECT_EQ(Value(ini, "Filter", "FilterMask").size(), 37u);
    EXPECT_EQ(Value(ini, "Sigdex", "FixLink"), "0");
    EXPECT_EQ(Value(ini, "Concise", "TryLocalStorage"), "0x1");
    EXPECT_EQ(Value(ini, "Concise", "FreeUnusedNodes"), "0x1");
    EXPECT_EQ(Value(ini, "NetConfig", "Baudrate"), "500");
    EXPECT_EQ(Value(ini, "NetConfig", "ZelNodeId"), "0x7f");
    EXPECT_EQ(Value(ini, "NetComment", "Lines"), "0x3");
    EXPECT_EQ(Value(ini, "NetComment", "Line1"), "\"first\"");
    EXPECT_EQ(Value(ini, "NetComment", "Line3"), "\"third\"");
    // The display options go to the application INI, not the project INI.
    EXPECT_EQ(text.find("ShowVarList"), std::string::npos);
    EXPECT_EQ(sys::ProfileGetString("Options", "ShowVarList", "", mAppIni), "1");
    EXPECT_EQ(sys::ProfileGetString("Options", "VLShowOnlyMappable", "", mAppIni), "1");
    EXPECT_EQ(sys::ProfileGetString("Options", "ShowNodeIdHex", "", mAppIni), "0");
    EXPECT_EQ(sys::ProfileGetString("Options", "AllowDS306", "", mAppIni), "1");
    EXPECT_EQ(sys::ProfileGetString("Options", "EnableCancelInVarList", "<none>", mAppIni),
              "<none>")
        << "only ever read";

    // Everything comes back.
    VGlobalConfiguration& same = g;
    same.GetFilter().SetMode(1);
    same.GetNetConfig().SetComment("");
    VMemIniFile back;
    ASSERT_TRUE(back.LoadFromText(text));
    same.Load(back);
    EXPECT_EQ(same.GetFilterMode(), 2);
    EXPECT_EQ(same.GetNodeFilterValue(), 0x1F);
    EXPECT_FALSE(same.GetMatchSize());
    EXPECT_FALSE(same.GetFixLink());
    EXPECT_EQ(same.GetNetConfig().GetComment(), "first\n\nthird");
    EXPECT_EQ(same.GetNetConfig().GetBaudrate(), 500u);
}

TEST_F(GlobalConfigurationTest, LoadKeepsHeldValuesForMissingAndUnparsableKeys) {
    VGlobalConfiguration& g = *gGlobalConfiguration;
    g.GetFilter().SetMode(2);
    g.GetFilter().SetSpace(1);
    g.GetFilter().SetId(7);
    g.GetFilter().SetMatchSize(false);
    g.GetNetConfig().SetBaudrate(250);
    g.GetNetConfig().SetNetworkName("Plant");
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText("[Filter]\nMode=abc\nId=\n[NetConfig]\nBaudrate=fast\n"));
    g.Load(ini);
    EXPECT_EQ(g.GetFilterMode(), 2);
    EXPECT_EQ(g.GetNodeFilterKind(), 1);
    EXPECT_EQ(g.GetNodeFilterValue(), 7);
    EXPECT_FALSE(g.GetMatchSize());
    EXPECT_EQ(g.GetNetConfig().GetBaudrate(), 250u);
    EXPECT_EQ(g.GetNetConfig().GetNetworkName(), "") << "the name is empty when missing";
    EXPECT_TRUE(g.GetFixLink()) << "FixLink defaults to on";
}

TEST_F(GlobalConfigurationTest, ProjectWithoutFilterLeavesTheStartValues) {
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText("[STATISTICS]\nGroups=1\n"));
    gGlobalConfiguration->Load(ini);
    EXPECT_EQ(gGlobalConfiguration->GetFilterMode(), 1);
    EXPECT_EQ(gGlobalConfiguration->GetNodeFilterKind(), 0);
    EXPECT_TRUE(gGlobalConfiguration->GetMatchSize());
    EXPECT_TRUE(gGlobalConfiguration->GetPassword().IsUnlocked());
}

TEST_F(GlobalConfigurationTest, IntegerFormsLoadAlike) {
    struct Case {
        const char* text;
        int32_t mode;
        bool matchSize;
    };
    const Case cases[] = {{"Mode=0x2\nMatchSize=0x0", 2, false},
                          {"Mode=2\nMatchSize=0", 2, false},
                          {"Mode=02\nMatchSize=5", 2, true},
                          {"Mode= 0X2 \nMatchSize=-1", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VMemIniFile ini;
        ASSERT_TRUE(ini.LoadFromText(std::string("[Filter]\n") + c.text + "\n"));
        gGlobalConfiguration->GetFilter().SetMode(0);
        gGlobalConfiguration->Load(ini);
        EXPECT_EQ(gGlobalConfiguration->GetFilterMode(), c.mode);
        EXPECT_EQ(gGlobalConfiguration->GetMatchSize(), c.matchSize);
    }
}

TEST_F(GlobalConfigurationTest, DisplayOptionsFromTheApplicationIni) {
    VGlobalConfiguration& g = *gGlobalConfiguration;
    zeltest::WriteFile(mAppIni, "[Options]\nEnableCancelInVarList=1\nShowNodeIdHex=1\n"
                                "ShowVarList=yes\nAllowDS306=0\nVLShowOnlyMappable=0\n");
    int refreshed = 0;
    ConfigurationServices().mRefreshNodeBoxes = [&] { ++refreshed; };
    g.GetDisplayOptions().mShowVarList = true;
    VMemIniFile ini;
    g.Load(ini);
    EXPECT_TRUE(g.GetDisplayOptions().mEnableCancelInVarList);
    EXPECT_TRUE(gShowNodeIdHex) << "the program-wide node-id notation follows";
    EXPECT_EQ(VNodeId(10).GetText(), "0xa");
    EXPECT_TRUE(g.GetDisplayOptions().mShowVarList) << "unparsable keeps the value held";
    EXPECT_FALSE(g.GetDisplayOptions().mAllowDS306);
    EXPECT_FALSE(g.GetDisplayOptions().mVLShowOnlyMappable);
    EXPECT_EQ(refreshed, 1);

    // Missing keys: EnableCancelInVarList goes back to off, the others keep their value.
    zeltest::WriteFile(mAppIni, "[Options]\n");
    g.Load(ini);
    EXPECT_FALSE(g.GetDisplayOptions().mEnableCancelInVarList);
    EXPECT_TRUE(gShowNodeIdHex);
    EXPECT_FALSE(g.GetDisplayOptions().mAllowDS306);
    gShowNodeIdHex = false;
    ConfigurationServices().mRefreshNodeBoxes = nullptr;
}

TEST_F(GlobalConfigurationTest, StatusFieldsAndTexts) {
    VGlobalConfiguration& g = *gGlobalConfiguration;
    // The configuration keeps its host for the rest of the run, as with the program's bar.
    static FakeStatusBar bar;
    bar.AddTextField(30); // an existing field stays first
    VServicesGuard statusBar(StatusBarServices());
    {
        VServicesGuard none(StatusBarServices());
        StatusBarServices() = {};
        g.InsertStatusFields(); // without a status bar nothing is placed
    }
    bar.Install();
    g.InsertStatusFields();
    {
        VServicesGuard none(StatusBarServices());
        StatusBarServices() = {};
        g.InsertStatusFields(); // the fields stay where they are
    }
    ASSERT_EQ(bar.mWidths, (std::vector<int>{30, 17, 18, 5}));
    struct Case {
        int32_t mode;
        bool match;
        int modeText;
        int matchText;
    };
    const Case cases[] = {{0, true, 5300, 5304},
                          {1, false, 5301, 5305},
                          {2, true, 5302, 5304},
                          {3, true, 5303, 5304},
                          {-1, false, 5303, 5305}};
    for (const auto& c : cases) {
        g.GetFilter().SetMode(c.mode);
        g.GetFilter().SetMatchSize(c.match);
        g.Apply();
        EXPECT_EQ(bar.mTexts[1], GConfigText(c.modeText));
        EXPECT_EQ(bar.mTexts[2], GConfigText(c.matchText));
    }
    ConfigurationServices().mText = [](int id) {
        return id == 5301 ? std::string("Filter Std.") : "";
    };
    g.GetFilter().SetMode(1);
    g.Apply();
    EXPECT_EQ(bar.mTexts[1], "Filter Std.");
    ConfigurationServices().mText = nullptr;

    // The master-node field.
    VGlobalNetConfig& n = g.GetNetConfig();
    n.SetMasterNodeId(VNodeId(5));
    n.SetConfigManager(true);
    g.Apply();
    EXPECT_EQ(bar.mTexts[3], "MC 5");
    EXPECT_EQ(gGetMasterNodeId(), 5);
    n.SetConfigManager(false);
    g.Apply();
    EXPECT_EQ(bar.mTexts[3], "M 5");
    EXPECT_EQ(gGetMasterNodeId(), 0);
    n.SetMasterNodeId(VNodeId(200));
    n.SetConfigManager(true);
    g.Apply();
    EXPECT_EQ(bar.mTexts[3], " ");
    EXPECT_EQ(gGetMasterNodeId(), 0);
}

TEST_F(GlobalConfigurationTest, PasswordIsTheLastRecord) {
    VGlobalConfiguration& g = *gGlobalConfiguration;
    g.GetPassword().SetPassword("pw");
    g.GetPassword().SetRightsMask(VPrjPassword::kRightOpen | VPrjPassword::kRightExport);
    VMemIniFile ini;
    ASSERT_TRUE(g.Store(ini));
    VMemIniFile back;
    ASSERT_TRUE(back.LoadFromText(ini.ToText()));
    g.GetPassword().Reset();
    g.Load(back);
    const VPrjPassword& pw = g.GetPassword();
    EXPECT_TRUE(pw.HasPassword());
    EXPECT_FALSE(pw.IsUnlocked());
    EXPECT_TRUE(pw.MayOpen());
    EXPECT_TRUE(pw.MayExport());
    EXPECT_FALSE(pw.MayConfigure());
    EXPECT_FALSE(pw.MayGoOnline());
    g.GetPassword().Reset();
}

TEST_F(GlobalConfigurationTest, NetworkSettingsRoundTrip) {
    VGlobalNetConfig n;
    n.SetBaudrate(1000);
    n.SetNetNumber(3);
    n.SetNetworkName("Line 4");
    n.SetGlobalSync(true);
    n.SetComCycle(10000);
    n.SetSyncWndLen(5000);
    n.SetOwnNodeId(VNodeId(100));
    n.SetMasterNodeId(VNodeId(1));
    n.SetConfigManager(true);
    n.SetComment("a \"quoted\" line\nsecond");
    VMemIniFile ini;
    n.Store(ini);
    VMemIniFile back;
    ASSERT_TRUE(back.LoadFromText(ini.ToText()));
    VGlobalNetConfig m;
    m.Load(back);
    EXPECT_EQ(m.GetBaudrate(), 1000u);
    EXPECT_EQ(m.GetNetNumber(), 3u);
    EXPECT_EQ(m.GetNetworkName(), "Line 4");
    EXPECT_TRUE(m.GetGlobalSync());
    EXPECT_EQ(m.GetComCycle(), 10000u);
    EXPECT_EQ(m.GetSyncWndLen(), 5000u);
    EXPECT_EQ(m.GetOwnNodeId().GetId(), 100);
    EXPECT_EQ(m.GetMasterNodeId().GetId(), 1);
    EXPECT_TRUE(m.IsConfigManager());
    EXPECT_EQ(m.GetComment(), "a \"quoted\" line\nsecond");
    EXPECT_EQ(m.GetStatusText(), "MC 1");

    // An id beyond 16 bits does not wrap into a valid id; text that is no number keeps it.
    VMemIniFile odd;
    ASSERT_TRUE(odd.LoadFromText("[NetConfig]\nZelNodeId=0x10005\nCANopenManager=none\n"));
    m.Load(odd);
    EXPECT_FALSE(m.GetOwnNodeId().IsValid());
    EXPECT_EQ(m.GetMasterNodeId().GetId(), 1);
}

TEST_F(GlobalConfigurationTest, CommentLines) {
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText("[C]\nLines=4\nLine1=\"one\"\nLine2=two\nLine4=\"four\"\n"
                                 "Line5=\"ignored\"\n"));
    EXPECT_EQ(gconfig::ReadCommentLines("C", ini), "one\ntwo\n\nfour");
    EXPECT_EQ(gconfig::ReadCommentLines("Missing", ini), "");
    // A damaged count does not make the reader walk two billion lines.
    VMemIniFile huge;
    ASSERT_TRUE(huge.LoadFromText("[C]\nLines=0x7fffffff\nLine1=a\nline3=\"c\"\nLine07=x\n"));
    EXPECT_EQ(gconfig::ReadCommentLines("C", huge), "a\n\nc");
    // Nor does a line number beyond the count's range (ten digits overflowed the reader).
    VMemIniFile far;
    ASSERT_TRUE(far.LoadFromText("[C]\nLines=0x7fffffff\nLine1=a\nLine9999999999=z\n"
                                 "Line2147483648=y\n"));
    EXPECT_EQ(gconfig::ReadCommentLines("C", far), "a");
    gconfig::WriteCommentLines("x\n\n", "C", ini);
    EXPECT_EQ(Value(ini, "C", "Lines"), "0x1");
    EXPECT_EQ(gconfig::ReadCommentLines("C", ini), "x");
    gconfig::WriteCommentLines("", "C", ini);
    EXPECT_EQ(Value(ini, "C", "Lines"), "0");
}

TEST_F(GlobalConfigurationTest, EveryCommentLineIsWrittenAsAKeyOfItsOwn) {
    struct Case {
        const char* comment;
        const char* lines; ///< the count written
    };
    const Case cases[] = {
        {"first\n\nthird", "0x3"},
        {"\nsecond", "0x2"},
        {"a\n\n\nd", "0x4"},
        {"\"\"\n\nx", "0x3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        VMemIniFile ini;
        gconfig::WriteCommentLines(c.comment, "C", ini);
        VMemIniFile back;
        ASSERT_TRUE(back.LoadFromText(ini.ToText()));
        EXPECT_EQ(Value(back, "C", "Lines"), c.lines);
        // Lines counts the keys the file holds: each of them is there.
        const VSection* s = back.FindSection("C");
        ASSERT_NE(s, nullptr);
        for (int n = 1; n <= std::stoi(c.lines, nullptr, 16); ++n)
            EXPECT_TRUE(s->HasKey("Line" + std::to_string(n))) << n;
        EXPECT_EQ(gconfig::ReadCommentLines("C", back), c.comment);
    }
}

TEST_F(GlobalConfigurationTest, ReadingConciseOptionsLeavesTheFileAlone) {
    const std::string text = "[NetConfig]\r\nBaudrate=500\r\n";
    VMemIniFile ini;
    ASSERT_TRUE(ini.LoadFromText(text));
    VConciseOptions o;
    o.mIncludeMapable = 1;
    o.Read(ini);
    EXPECT_EQ(o, VConciseOptions()) << "defaults without the section";
    EXPECT_EQ(ini.FindSection(VConciseOptions::kSection), nullptr);
    EXPECT_EQ(ini.ToText(), text);
    // A present section is read.
    ASSERT_TRUE(ini.LoadFromText(text + "[Concise]\r\nIncludeMapable=0x1\r\n"));
    o.Read(ini);
    EXPECT_EQ(o.mIncludeMapable, 1);
}

TEST_F(GlobalConfigurationTest, CanInterfaceFile) {
    zeltest::WriteFile(mAppIni, "[CanInterface]\nFile=/usr/lib/candrv.so\n");
    EXPECT_EQ(gGetCanInterfaceFile(), "/usr/lib/candrv.so");
    char buf[9];
    EXPECT_EQ(gGetCanInterfaceFile(buf, sizeof buf), 8u);
    EXPECT_STREQ(buf, "/usr/lib");
    EXPECT_EQ(gGetCanInterfaceFile(nullptr, 10), 0u);
    zeltest::WriteFile(mAppIni, "[Other]\n");
    EXPECT_EQ(gGetCanInterfaceFile(), "");
}

TEST_F(GlobalConfigurationTest, ProjectDatabaseGoesToBothDirectories) {
    TempDir project, program;
    const auto before = sys::CurrentDirectory();
    std::vector<std::pair<std::string, std::string>> calls;
    gWriteProjectDatabase(
        [&](const std::string& file) {
            calls.emplace_back(file, sys::CurrentDirectory().string());
        },
        project.path(), program.path());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, (project.path() / "PRJDB.DBC").string());
    EXPECT_EQ(calls[0].second, project.path().string());
    EXPECT_EQ(calls[1].first, (program.path() / "PRJDB.DBC").string());
    EXPECT_EQ(sys::CurrentDirectory(), before);
}

} // namespace
