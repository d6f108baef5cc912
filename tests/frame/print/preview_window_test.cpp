// The print preview: page texts and buttons while paging through one and two
// pages, the last page in two-page view, a landscape page, the keys, and the
// modal run ended by the close button.

#include "frame/print/preview_window.h"

#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <wx/wx.h>

#include <cstdio>
#include <string>

namespace {

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
    void TearDown() override {
        if (preview)
            preview->Destroy();
        zeltest::PumpEvents();
    }

    /// A report of `lines` lines and its preview over no parent.
    VPreviewWindow& Open(int lines, ui::Orientation orientation = ui::Orientation::Portrait) {
        std::string text;
        for (int i = 1; i <= lines; ++i)
            text += "line " + std::to_string(i) + "\n";
        zeltest::WriteFile(dir / "report.txt", text);
        report.mReportFile = (dir / "report.txt").string();
        printer.Setup().orientation = orientation;
        preview = new VPreviewWindow(nullptr, printer, "Print Preview", report, "prj",
                                     [this] { ++prints; });
        return *preview;
    }
    std::string PageText() const { return preview->GadgetText(kCmPreviewPageText); }

    zeltest::TempDir dir;
    VProjectReport report;
    ui::Printer printer;
    VPreviewWindow* preview = nullptr;
    int prints = 0;
};

TEST_F(PreviewWindow, PagesThroughOneAndTwoPages) {
    VPreviewWindow& p = Open(300);
    const int last = p.Range().max;
    ASSERT_GE(last, 4);
    EXPECT_EQ(p.Range().min, 1);
    EXPECT_EQ(p.FirstPageShown(), 1);
    EXPECT_FALSE(p.ShowsTwoPages());
    EXPECT_EQ(PageText(), "Page 1");
    EXPECT_FALSE(p.IsGadgetEnabled(kCmPreviewPrevious));
    EXPECT_TRUE(p.IsGadgetEnabled(kCmPreviewNext));
    EXPECT_TRUE(p.IsGadgetEnabled(kCmPreviewTwoPages));
    EXPECT_TRUE(p.IsGadgetDown(kCmPreviewOnePage));

    EXPECT_TRUE(p.PressGadget(kCmPreviewNext));
    EXPECT_EQ(p.FirstPageShown(), 2);
    EXPECT_EQ(PageText(), "Page 2");
    EXPECT_TRUE(p.IsGadgetEnabled(kCmPreviewPrevious));

    EXPECT_TRUE(p.PressGadget(kCmPreviewTwoPages));
    EXPECT_TRUE(p.ShowsTwoPages());
    EXPECT_EQ(p.FirstPageShown(), 2);
    EXPECT_EQ(p.SecondPageShown(), 3);
    EXPECT_EQ(PageText(), "Pages 2 - 3");

    while (p.IsGadgetEnabled(kCmPreviewNext))
        p.PressGadget(kCmPreviewNext);
    EXPECT_EQ(p.Range().to, last);
    EXPECT_EQ(p.FirstPageShown(), last - 1);
    EXPECT_EQ(p.SecondPageShown(), last);

    EXPECT_TRUE(p.PressGadget(kCmPreviewOnePage));
    EXPECT_FALSE(p.ShowsTwoPages());
    EXPECT_EQ(p.Range().to, p.Range().from);
    EXPECT_EQ(PageText(), "Page " + std::to_string(last - 1));
    p.PressGadget(kCmPreviewNext);
    EXPECT_EQ(p.FirstPageShown(), last);
    EXPECT_FALSE(p.IsGadgetEnabled(kCmPreviewNext));

    // Two pages on the last page: the view moves back one page.
    p.PressGadget(kCmPreviewTwoPages);
    EXPECT_EQ(p.FirstPageShown(), last - 1);
    EXPECT_EQ(p.SecondPageShown(), last);
    EXPECT_EQ(PageText(), "Pages " + std::to_string(last - 1) + " - " + std::to_string(last));

    EXPECT_TRUE(p.PressGadget(kCmPrint));
    EXPECT_EQ(prints, 1);
}

TEST_F(PreviewWindow, TwoPagesOfAOnePageReportShowAnEmptySecondPage) {
    VPreviewWindow& p = Open(5);
    ASSERT_EQ(p.Range().max, 1);
    EXPECT_FALSE(p.IsGadgetEnabled(kCmPreviewNext));
    p.PressGadget(kCmPreviewTwoPages);
    EXPECT_TRUE(p.ShowsTwoPages());
    EXPECT_EQ(p.FirstPageShown(), 1);
    EXPECT_EQ(p.SecondPageShown(), 0);
    EXPECT_EQ(PageText(), "Page 1");
}

TEST_F(PreviewWindow, LandscapePageDisablesTwoPages) {
    VPreviewWindow& p = Open(5, ui::Orientation::Landscape);
    EXPECT_FALSE(p.IsGadgetEnabled(kCmPreviewTwoPages));
    EXPECT_FALSE(p.PressGadget(kCmPreviewTwoPages));
    EXPECT_FALSE(p.ShowsTwoPages());
}

TEST_F(PreviewWindow, KeysGiveCommands) {
    struct Case {
        int key, command;
    };
    const Case cases[] = {{13, kCmPrint},
                          {27, kCmPreviewClose},
                          {33, kCmPreviewPrevious},
                          {37, kCmPreviewPrevious},
                          {38, kCmPreviewPrevious},
                          {34, kCmPreviewNext},
                          {39, kCmPreviewNext},
                          {40, kCmPreviewNext},
                          {65, 0},
                          {32, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PreviewKeyCommand(c.key), c.command) << c.key;
}

TEST_F(PreviewWindow, KeysReachTheButtons) {
    VPreviewWindow& p = Open(300);
    auto press = [&](int keyCode) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = keyCode;
        key.SetEventObject(&p);
        p.ProcessWindowEvent(key);
        zeltest::PumpEvents(); // the command is posted
    };
    press(WXK_PAGEDOWN);
    EXPECT_EQ(p.FirstPageShown(), 2);
    press(WXK_RIGHT);
    EXPECT_EQ(p.FirstPageShown(), 3);
    press(WXK_UP);
    EXPECT_EQ(p.FirstPageShown(), 2);
    press(WXK_RETURN);
    EXPECT_EQ(prints, 1);
    press('A'); // other keys do nothing
    EXPECT_EQ(p.FirstPageShown(), 2);
}

TEST_F(PreviewWindow, CloseEndsTheModalRunWithCancel) {
    VPreviewWindow& p = Open(5);
    bool ran = false;
    ui::SetPreviewTestHook([&](ui::PreviewFrame& frame) {
        ran = true;
        EXPECT_TRUE(frame.IsShown());
        frame.PressGadget(kCmPreviewClose);
    });
    EXPECT_EQ(p.RunModal(), ui::kIdCancel);
    ui::SetPreviewTestHook(nullptr);
    EXPECT_TRUE(ran);
}

TEST_F(PreviewWindow, PageFitsTheClientHeightWithTheRatioOfThePaper) {
    VPreviewWindow& p = Open(5);
    p.SetSize(800, 600);
    p.SendSizeEvent();
    zeltest::PumpEvents();
    wxWindowList children = p.Client()->GetChildren();
    ASSERT_EQ(children.size(), 1u);
    const wxRect page = children.front()->GetRect();
    const int height = p.Client()->GetClientSize().y - 2 * kPreviewPageMargin;
    EXPECT_EQ(page.GetTopLeft(), wxPoint(kPreviewPageMargin, kPreviewPageMargin));
    EXPECT_EQ(page.height, height);
    EXPECT_EQ(page.width, height * (4961 * 95 / 7016) / 100);
}

} // namespace
