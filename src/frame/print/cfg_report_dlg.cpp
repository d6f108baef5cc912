#include "frame/print/cfg_report_dlg.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "frame/print/report_commands.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <wx/fontdlg.h>

#include <cerrno>
#include <cstdlib>

namespace {

/// The check boxes and the content flag each shows.
struct Check {
    int control;
    long VProjectReport::*flag;
};

const Check kChecks[] = {
    {kCtlReportNodeList, &VProjectReport::mPieceList},
    {kCtlReportConsistency, &VProjectReport::mConsistenc},
    {kCtlReportLinks, &VProjectReport::mCnxnList},
    {kCtlReportReservedIds, &VProjectReport::mDBTList},
    {kCtlReportTools, &VProjectReport::mMakeList},
    {kCtlReportCommands, &VProjectReport::mCommands},
    {kCtlReportObjects, &VProjectReport::mObjectList},
    {kCtlReportTopology, &VProjectReport::mTopology},
    {kCtlReportCollate, &VProjectReport::mSortCopy},
};

/// Longest entry of the number of copies.
constexpr int kCopiesChars = 3;
constexpr long kMaxCopies = 999;
/// Screen resolution the report's font height (pixels) is converted with.
constexpr int kFontDpi = 96;
constexpr int kPointsPerInch = 72;
/// Weight from which the font is bold.
constexpr long kBoldWeight = 700;

} // namespace

VCfgReportDlg::VCfgReportDlg(wxWindow* parent, VProjectReport& copy, ui::Printer* printer,
                             VReportMode mode)
    : ui::Dialog(ui::OwnerOrMainWindow(parent), kDlgReportContent), mCopy(copy), mPrinter(printer) {
    switch (mode) {
    case VReportMode::Print:
        break;
    case VReportMode::Preview:
        SetTitle(wxString::FromUTF8(VResStr(kResReportPreviewCaption).GetText()));
        break;
    case VReportMode::Save:
        SetTitle(wxString::FromUTF8(VResStr(kResReportSaveCaption).GetText()));
        break;
    }
    const bool save = mode == VReportMode::Save;
    if (wxWindow* setup = FindControl(kCtlReportPageSetup))
        setup->Enable(!save && mPrinter);
    if (wxWindow* font = FindControl(kCtlReportFont))
        font->Enable(!save);
    if (auto* copies = Control<wxTextCtrl>(kCtlReportCopies))
        copies->SetMaxLength(kCopiesChars);
    TransferToControls();
    if (mPrinter) {
        ui::PageSetup& setup = mPrinter->Setup();
        setup.marginLeft = static_cast<int32_t>(mCopy.mBorderLeft);
        setup.marginTop = static_cast<int32_t>(mCopy.mBorderTop);
        setup.marginRight = static_cast<int32_t>(mCopy.mBorderRight);
        setup.marginBottom = static_cast<int32_t>(mCopy.mBorderBottom);
    }
    Bind(wxEVT_BUTTON, &VCfgReportDlg::EvPageSetup, this, ui::WxId(kCtlReportPageSetup));
    Bind(wxEVT_BUTTON, &VCfgReportDlg::EvFont, this, ui::WxId(kCtlReportFont));
    Bind(wxEVT_BUTTON, &VCfgReportDlg::EvOk, this, ui::WxId(ui::kIdOk));
}

long VCfgReportDlg::CopiesOf(const std::string& entry) {
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(entry.c_str(), &end, 10);
    if (errno != 0 || end == entry.c_str() || *end != '\0' || n < 1 || n > kMaxCopies)
        return 1;
    return n;
}

void VCfgReportDlg::TransferToControls() {
    SetControlText(kCtlReportCopies, std::to_string(mCopy.mNrCopy));
    for (const Check& c : kChecks)
        SetControlChecked(c.control, mCopy.*c.flag != 0);
}

void VCfgReportDlg::TransferFromControls() {
    mCopy.mNrCopy = CopiesOf(ControlText(kCtlReportCopies));
    for (const Check& c : kChecks)
        mCopy.*c.flag = ControlChecked(c.control) ? 1 : 0;
}

void VCfgReportDlg::EvPageSetup(wxCommandEvent&) {
    if (mPrinter)
        SetUpPrinter(this, *mPrinter, mCopy);
}

void VCfgReportDlg::EvFont(wxCommandEvent&) {
    wxFontData data;
    if (!mCopy.mFontName.empty()) {
        const long height = mCopy.mFontHight < 0 ? -mCopy.mFontHight : mCopy.mFontHight;
        const int points = std::max(1, static_cast<int>(height * kPointsPerInch / kFontDpi));
        wxFontInfo info(points);
        info.FaceName(wxString::FromUTF8(mCopy.mFontName));
        info.Bold(mCopy.mFontWeight >= kBoldWeight);
        data.SetInitialFont(wxFont(info));
    }
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    if (!font.IsOk())
        return;
    mCopy.mFontName = font.GetFaceName().ToStdString(wxConvUTF8).substr(0, 30);
    mCopy.mFontHight = -static_cast<long>(font.GetPointSize() * kFontDpi / kPointsPerInch);
    mCopy.mFontWidth = 0;
    mCopy.mFontWeight = font.GetNumericWeight();
}

void VCfgReportDlg::EvOk(wxCommandEvent&) {
    TransferFromControls();
    if (mCopy.mFontName.empty()) {
        gMessageBoxOk(0, VResStr(kResReportNoFont).GetText());
        return; // the dialog stays open
    }
    EndDialogWith(ui::kIdOk);
}

bool AskReportContent(wxWindow* parent, VProjectReport& report, ui::Printer* printer,
                      VReportMode mode) {
    VProjectReport copy = report;
    VCfgReportDlg dialog(parent, copy, printer, mode);
    if (dialog.ShowModal() != ui::kIdOk)
        return false;
    report.CopyContentFrom(copy);
    return true;
}
