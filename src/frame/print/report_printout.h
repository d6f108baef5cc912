#pragma once
// The printout of the project report: margins, lines per page and page count
// when printing begins, then each page with its header (project name, page
// number, a rule) and the lines of the report's print copy with its tab stops.
// It draws through the layer's device context, so its pages are tested on a
// recording device as well as printed.
//
//     VReportPrintout printout(VResStr(kResReportPrintTitle).GetText(), report, projectName);
//     printer.Print(frame, printout, false);

#include "exports/reportsettings/project_report.h"
#include "exports/reportsettings/report_pagination.h"
#include "platform/draw/ui_dc.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_print.h"

#include <string>

/// The header's rule lies this many lines (in tenths) below the header's top.
constexpr int32_t kHeaderRuleTenths = 12;

/// The printout of the project report (see the file comment).
class VReportPrintout : public ui::Printout {
public:
    /// `report` is not owned; with `scale` the page is drawn in screen units mapped
    /// onto the device.
    VReportPrintout(std::string title, VProjectReport& report, std::string projectName,
                    bool scale = true);

    /// No page range is offered before printing: all 0.
    ui::PageRange DialogRange() const override { return {}; }
    /// Margins, tab stops, the wrapped print copy and the page count; min 1 and
    /// max = the page count (both 0 when no line of text fits on a page).
    void BeginPrinting(ui::DeviceContext& dc, const ui::DeviceCaps& caps,
                       ui::PageRange& range) override;
    /// The header and the page's lines of the print copy.
    void PrintPage(int page, ui::DeviceContext& dc, const ui::DeviceCaps& caps,
                   const ui::Rect& band) override;

    /// The layout computed when printing began.
    const VReportPageLayout& Layout() const { return mLayout; }
    /// The page in the printout's logical units (screen units with the scale flag).
    ui::Size LogicalPage(const ui::DeviceCaps& caps) const;

private:
    /// Sets the scaled mapping (restored by the caller's state guard).
    void PrepareContext(ui::DeviceContext& dc, const ui::DeviceCaps& caps) const;
    ui::Font ReportFont() const;
    static int32_t LineHeight(ui::DeviceContext& dc);
    void DrawHeader(ui::DeviceContext& dc, int page, int32_t right, int32_t lineHeight) const;

    VProjectReport& mReport;
    std::string mProjectName;
    bool mScale;
    VReportPageLayout mLayout;
};
