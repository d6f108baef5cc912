#pragma once
// The print preview of the project report: a frame over the main window's
// client area with its own tool bar (previous, next, one page, two pages, the
// page text, print, close) over one or two preview pages, run modally.
//
//     VPreviewWindow preview(frame, printer, VResStr(kResPreviewTitle).GetText(), report,
//     projectName,
//                            [&] { PrintReport(); });
//     preview.RunModal();

#include "frame/print/report_printout.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_print.h"

#include <functional>
#include <string>

/// Characters of the page text gadget.
constexpr int kPreviewTextChars = 10;
/// Distance of the first page from the client's edges, and between two pages.
constexpr int kPreviewPageMargin = 15;
constexpr int kPreviewPageGap = 30;

/// The command a key gives in the preview (Enter print, Escape close, Page Up,
/// Left and Up the previous page, Page Down, Right and Down the next); 0 for
/// other keys. Keys are the classic virtual-key numbers.
int PreviewKeyCommand(int virtualKey);

/// The print preview of the project report (see the file comment).
class VPreviewWindow : public ui::PreviewFrame {
public:
    /// Placed over the parent's client area (one pixel higher, from one pixel above
    /// its top); `print` runs the application's print command.
    VPreviewWindow(wxWindow* parent, ui::Printer& printer, const std::string& title,
                   VProjectReport& report, std::string projectName, std::function<void()> print);
    ~VPreviewWindow() override;

    /// The pages shown: from, to (equal for one page), min, max.
    const ui::PageRange& Range() const { return mRange; }
    bool ShowsTwoPages() const { return mSecond != nullptr; }
    /// Page numbers of the first and the second preview page (0: none or empty).
    int FirstPageShown() const;
    int SecondPageShown() const;
    /// Runs the command of a tool-bar button or key.
    void RunCommand(int id);

private:
    void OnTool(wxCommandEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnClientSize(wxSizeEvent& event);
    void CmPrevious();
    void CmNext();
    void CmOnePage();
    void CmTwoPages();
    /// Places the pages in the client area.
    void LayoutPages();
    /// Enables the buttons and sets the page text.
    void UpdateGadgets();
    bool PageWiderThanHigh() const;

    ui::Printer& mPrinter;
    VReportPrintout mPrintout;
    ui::DeviceCaps mCaps;
    ui::PageRange mRange;
    std::function<void()> mPrint;
    ui::PreviewPage* mFirst = nullptr;
    ui::PreviewPage* mSecond = nullptr;
};
