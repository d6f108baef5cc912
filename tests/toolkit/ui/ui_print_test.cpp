// The printing stand-ins: a printout printed into a PDF file (its pages and
// their text read back with pdfinfo and pdftotext), the set-up dialog through
// the test hook, and the preview frame's tool bar and pages.

#include "toolkit/ui/ui_dc_wx.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_print.h"

#include "pdf_text.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <wx/wx.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

/// A document of `pages` pages, each with one line "Page <n>".
class NumberedPages : public ui::Printout {
public:
    explicit NumberedPages(int pages) : ui::Printout("Numbered"), mPages(pages) {}
    void BeginPrinting(ui::DeviceContext&, const ui::DeviceCaps& caps,
                       ui::PageRange& range) override {
        mCaps = caps;
        range.min = mPages > 0 ? 1 : 0;
        range.max = mPages;
    }
    void PrintPage(int page, ui::DeviceContext& dc, const ui::DeviceCaps& caps,
                   const ui::Rect& band) override {
        printed.push_back(page);
        lastBand = band;
        dc.SelectFont(ui::Font{"Arial", caps.pixelsPerInch.height / 6});
        dc.DrawTextAt({caps.pixelsPerInch.width, caps.pixelsPerInch.height},
                      "Page " + std::to_string(page));
    }
    std::vector<int> printed;
    ui::Rect lastBand;
    ui::DeviceCaps mCaps;

private:
    int mPages;
};

TEST(Printing, PrintsEveryPageIntoAPdfFile) {
    zeltest::TempDir dir;
    ui::Printer printer;
    printer.SetOutputFile((dir / "out.pdf").string());
    EXPECT_FALSE(printer.HasError());
    NumberedPages doc(3);
    ASSERT_TRUE(printer.Print(nullptr, doc, false)) << printer.LastError();
    EXPECT_EQ(doc.printed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(printer.Range().max, 3);
    EXPECT_GT(doc.mCaps.pixelsPerInch.width, 0);
    // The whole A4 page is the band, at the device's resolution.
    EXPECT_NEAR(doc.lastBand.right, doc.mCaps.pixelsPerInch.width * 21000 / 2540, 2);

    const std::string text = zeltest::PdfText(dir / "out.pdf", 2, 2);
    EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
    EXPECT_EQ(text.find("Page 1"), std::string::npos) << text;
    EXPECT_EQ(zeltest::PdfPageCount(dir / "out.pdf"), 3);
}

TEST(Printing, ADocumentWithoutPagesPrintsNothing) {
    zeltest::TempDir dir;
    ui::Printer printer;
    printer.SetOutputFile((dir / "none.pdf").string());
    NumberedPages empty(0);
    EXPECT_FALSE(printer.Print(nullptr, empty, false));
    EXPECT_TRUE(empty.printed.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pdf"));
}

TEST(Printing, PrinterWithoutDeviceOrFileHasAnError) {
    ui::Printer printer;
    EXPECT_FALSE(printer.HasError());
    printer.ResetTo({"", "", ""});
    EXPECT_TRUE(printer.HasError());
    printer.SetOutputFile("x.pdf");
    EXPECT_FALSE(printer.HasError());
}

TEST(Printing, SetupDialogChangesPaperOrientationMarginsAndFile) {
    ASSERT_TRUE(zeltest::OpenBuiltResources()); // the dialog comes from the archive
    zeltest::ScriptedHook hook;
    ui::Printer printer;
    printer.Setup().marginLeft = 2000;
    std::string shownLeft;
    hook.AnswerNextDialog([&](ui::Dialog& dlg) {
        shownLeft = dlg.ControlText(kCtlSetupMarginLeft);
        dlg.SelectControlEntry(kCtlSetupPaper, 3); // Letter
        dlg.SetControlChecked(kCtlSetupLandscape, true);
        dlg.SetControlText(kCtlSetupMarginLeft, "25,5");
        dlg.SetControlText(kCtlSetupMarginTop, "twelve"); // not a number: kept
        dlg.SetControlText(kCtlSetupOutputFile, "/tmp/x.pdf");
        dlg.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    ASSERT_TRUE(printer.RunSetupDialog(nullptr));
    EXPECT_EQ(shownLeft, "20");
    EXPECT_EQ(printer.Setup().paper, 3);
    EXPECT_EQ(printer.Setup().orientation, ui::Orientation::Landscape);
    EXPECT_EQ(printer.Setup().PaperExtent(), (ui::Size{27940, 21590}));
    EXPECT_EQ(printer.Setup().marginLeft, 2550);
    EXPECT_EQ(printer.Setup().marginTop, 1000);
    EXPECT_EQ(printer.Setup().outputFile, "/tmp/x.pdf");
    ASSERT_EQ(hook.Dialogs().size(), 1u);
    EXPECT_EQ(hook.Dialogs()[0], kDlgPrinterSetup);

    // Cancel leaves the set-up as it was.
    hook.AnswerNextDialog([](ui::Dialog& dlg) {
        dlg.SetControlText(kCtlSetupMarginLeft, "1");
        return ui::kIdCancel;
    });
    EXPECT_FALSE(printer.RunSetupDialog(nullptr));
    EXPECT_EQ(printer.Setup().marginLeft, 2550);
}

TEST(Printing, PreviewFrameToolBarAndPages) {
    NumberedPages doc(2);
    ui::Printer printer;
    ui::PageRange range{1, 1, 1, 2};
    auto* frame = new ui::PreviewFrame(nullptr, "Preview", wxRect(0, 0, 600, 500));
    using K = ui::PreviewGadget::Kind;
    frame->BuildToolBar({{K::Command, 24500, 0, "", false},
                         {K::Separator, 0, 6, "", false},
                         {K::Exclusive, 24502, 0, "", true},
                         {K::Exclusive, 24503, 0, "", false},
                         {K::Text, 24504, 10, "first", false},
                         {K::Command, 24505, 0, "", false}});
    int pressed = 0;
    frame->Bind(wxEVT_TOOL, [&](wxCommandEvent& e) { pressed = ui::PartId(e.GetId()); });
    EXPECT_TRUE(frame->IsGadgetDown(24502));
    EXPECT_FALSE(frame->IsGadgetDown(24503));
    EXPECT_EQ(frame->GadgetText(24504), "first");
    frame->SetGadgetText(24504, "Page 1");
    EXPECT_EQ(frame->GadgetText(24504), "Page 1");
    EXPECT_TRUE(frame->PressGadget(24503));
    EXPECT_EQ(pressed, 24503);
    EXPECT_TRUE(frame->IsGadgetDown(24503));
    EXPECT_FALSE(frame->IsGadgetDown(24502));
    frame->EnableGadget(24500, false);
    pressed = 0;
    EXPECT_FALSE(frame->PressGadget(24500));
    EXPECT_EQ(pressed, 0);

    // A page draws its printout page scaled to its own size; page 0 is empty.
    ui::DeviceCaps caps = printer.Capabilities();
    auto* page = new ui::PreviewPage(frame->Client(), doc, caps, range, 2);
    ui::OffscreenCanvas canvas({200, 280});
    page->DrawPage(canvas.Dc(), {200, 280});
    EXPECT_EQ(doc.printed, (std::vector<int>{2}));
    EXPECT_EQ(doc.lastBand, (ui::Rect{0, 0, 200, 280}));
    page->SetPageNumber(0);
    page->DrawPage(canvas.Dc(), {200, 280});
    EXPECT_EQ(doc.printed.size(), 1u);

    // The modal run goes to the preview hook, which ends it.
    ui::SetPreviewTestHook([](ui::PreviewFrame& f) { f.EndPreview(ui::kIdCancel); });
    EXPECT_EQ(frame->RunModal(), ui::kIdCancel);
    // Closing the frame from outside while it runs ends the run; the frame stays.
    bool stillThere = false;
    ui::SetPreviewTestHook([&](ui::PreviewFrame& f) {
        f.Close();
        stillThere = !f.IsBeingDeleted();
    });
    EXPECT_EQ(frame->RunModal(), ui::kIdCancel);
    EXPECT_TRUE(stillThere);
    ui::SetPreviewTestHook(nullptr);
    frame->Destroy();
    zeltest::PumpEvents();
}

TEST(Printing, PreviewDestroyedWhileItRunsEndsItsRun) {
    // The owner goes while the preview runs (the program's frame destroyed from
    // outside): its children go with it at once, the preview among them.
    struct Case {
        const char* what;
        bool underHook; ///< the run given to the preview hook, else the user's event loop
    };
    for (const Case& c : {Case{"event loop", false}, Case{"preview hook", true}}) {
        auto* owner = new wxFrame(nullptr, wxID_ANY, "Owner");
        owner->Show();
        auto* frame = new ui::PreviewFrame(owner, "Preview", wxRect(0, 0, 300, 200));
        wxWeakRef<ui::PreviewFrame> alive(frame);
        if (!c.underHook) // the loop's first turn destroys the owner
            owner->CallAfter([owner] { owner->Destroy(); });
        else
            ui::SetPreviewTestHook([owner](ui::PreviewFrame&) {
                owner->Destroy();
                zeltest::PumpEvents();
            });
        EXPECT_EQ(ui::kIdCancel, frame->RunModal()) << c.what;
        ui::SetPreviewTestHook(nullptr);
        EXPECT_FALSE(alive) << c.what;
        zeltest::PumpEvents();
    }
}

} // namespace
