#pragma once
// The report-content dialog run before the project report is printed,
// previewed or saved: which chapters the report holds, the number of copies,
// the page set-up and the font. It edits a copy of the report settings; the
// caller takes the copy over when the dialog ends with OK.
//
//     VProjectReport copy = report;
//     if (VCfgReportDlg(frame, copy, &printer, VReportMode::Preview).ShowModal() == ui::kIdOk)
//         report.CopyContentFrom(copy);

#include "exports/reportsettings/project_report.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_print.h"

/// What the report is wanted for; the save mode offers neither page set-up nor font.
enum class VReportMode { Print = 0, Preview = 1, Save = 2 };

/// Dialog kDlgReportContent over a copy of the report settings.
class VCfgReportDlg : public ui::Dialog {
public:
    /// `printer` may be null (no page set-up then); it takes the copy's borders at once.
    VCfgReportDlg(wxWindow* parent, VProjectReport& copy, ui::Printer* printer, VReportMode mode);

    /// The number of copies an entry gives: its number when it is one from 1 to 999, else 1.
    static long CopiesOf(const std::string& entry);

private:
    void TransferToControls();
    void TransferFromControls();
    void EvPageSetup(wxCommandEvent& event);
    void EvFont(wxCommandEvent& event);
    void EvOk(wxCommandEvent& event);

    VProjectReport& mCopy;
    ui::Printer* mPrinter;
};

/// Runs the dialog on a copy of `report` and takes the copy over on OK; the answer
/// is whether it ended with OK.
bool AskReportContent(wxWindow* parent, VProjectReport& report, ui::Printer* printer,
                      VReportMode mode);
