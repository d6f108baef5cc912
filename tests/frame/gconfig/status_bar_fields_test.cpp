// The configuration's fields in a real status bar, under a display.

#include "frame/gconfig/status_bar_fields.h"

#include "base/gconfig/gconfig_texts.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/configuration_services.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_statusbar.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <filesystem>

namespace {

TEST(ConfigurationStatusFields, AppendedAfterTheExistingGadgets) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* bar = new ui::StatusBar(frame);
    frame->SetStatusBar(bar);
    const int before = bar->GadgetCount();
    gInsertConfigurationStatusFields(bar);
    ASSERT_EQ(bar->GadgetCount(), before + 3);
    EXPECT_EQ(bar->GadgetText(before), GConfigText(kResFilterMode1));
    EXPECT_EQ(bar->GadgetText(before + 1), GConfigText(kResMatchSizeOn));
    EXPECT_EQ(bar->GadgetText(before + 2), " ");

    gGlobalConfiguration->GetFilter().SetMode(2);
    gGlobalConfiguration->GetNetConfig().SetMasterNodeId(VNodeId(3));
    gGlobalConfiguration->Apply();
    EXPECT_EQ(bar->GadgetText(before), GConfigText(kResFilterMode2));
    EXPECT_EQ(bar->GadgetText(before + 2), "M 3");

    // After the window is gone, refreshing the texts is harmless.
    delete frame;
    gGlobalConfiguration->GetFilter().SetMode(0);
    gGlobalConfiguration->Apply();
    EXPECT_EQ(gGlobalConfiguration->GetFilter().ModeField().GetText(),
              GConfigText(kResFilterMode0));
    gInsertConfigurationStatusFields(nullptr);
}

TEST(ConfigurationStatusFields, TextsFromTheLanguageResources) {
    // The archive lies in the build's bin directory, two levels above the test programs.
    const auto archive = std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() /
                         "../bin/ZELrc.xrs";
    ASSERT_TRUE(ui::OpenResourceArchive(archive));
    gUseResourceTextsForConfiguration();
    for (int id = kResFilterMode0; id <= kResProgramOptionsCaption; ++id) {
        SCOPED_TRACE(id);
        const std::string packed = VResStr(id).GetText();
        EXPECT_FALSE(packed.empty()) << "the text is in the archive";
        EXPECT_EQ(GConfigText(id), packed);
    }
    ui::CloseResourceArchive();
    EXPECT_EQ(GConfigText(kResProjectOptionsCaption),
              GConfigDefaultText(kResProjectOptionsCaption));
    ConfigurationServices().mText = nullptr;
}

} // namespace
