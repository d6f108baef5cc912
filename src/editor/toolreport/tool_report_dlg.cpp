#include "editor/toolreport/tool_report_dlg.h"

#include "base/edition/edition.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/reports/report.h"
#include "base/seams/msgbox.h"
#include "model/node/netnode.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <filesystem>

namespace {

/// Section and key of the DCF that name the report.
constexpr const char* kToolsSection = "Tools";
constexpr const char* kReportFileKey = "ReportFile";

std::vector<size_t> AllOf(const VTRDList& list) {
    std::vector<size_t> all;
    for (size_t i = 0; i < list.Count(); ++i)
        all.push_back(i);
    return all;
}

} // namespace

VToolReportDialog::VToolReportDialog(wxWindow* parent, VNetNode& node, const VToolReportFile& file,
                                     const std::string& applicationName, VToolReportHooks hooks)
    : ui::Dialog(ui::OwnerOrMainWindow(parent), kDlgToolReport), mReport(node, applicationName),
      mHooks(std::move(hooks)) {
    SetTitle(wxString::FromUTF8(VResStr(kResToolRepCaption).GetText() + node.GetName()));
    Bind(wxEVT_BUTTON, &VToolReportDialog::EvCorrectAll, this, ui::WxId(kCtlToolRepCorrectAll));
    Bind(wxEVT_BUTTON, &VToolReportDialog::EvCorrectSelected, this,
         ui::WxId(kCtlToolRepCorrectSelected));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EvCreate(false); }, ui::WxId(kCtlToolRepCreateAll));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EvCreate(true); },
        ui::WxId(kCtlToolRepCreateSelected));
    Bind(wxEVT_BUTTON, &VToolReportDialog::EvOk, this, ui::WxId(ui::kIdOk));
    // Loading: every inconsistency of the report is shown once.
    VReport findings;
    mReport.Load(file, findings);
    Fill();
    if (findings.GetCount() > 0)
        findings.Show(false);
}

std::vector<std::string> VToolReportDialog::Lines(int listId) const {
    std::vector<std::string> lines;
    if (auto* list = Control<wxListBox>(listId))
        for (unsigned i = 0; i < list->GetCount(); ++i)
            lines.push_back(list->GetString(i).utf8_string());
    return lines;
}

void VToolReportDialog::Fill() {
    const std::pair<int, std::vector<std::string>> lists[] = {
        {kCtlToolRepUnresolved, mReport.UnresolvedLines()},
        {kCtlToolRepMismatch, mReport.TypeMismatchLines()},
        {kCtlToolRepUnused, mReport.UnusedLines()},
    };
    for (const auto& [id, lines] : lists)
        if (auto* list = Control<wxListBox>(id)) {
            list->Clear();
            for (const std::string& line : lines)
                list->Append(wxString::FromUTF8(line));
        }
    const bool unresolved = mReport.Unresolved().Count() > 0;
    const bool mismatch = mReport.TypeMismatch().Count() > 0;
    for (int id : {kCtlToolRepCreateAll, kCtlToolRepCreateSelected})
        if (wxWindow* w = FindControl(id))
            w->Enable(unresolved);
    for (int id : {kCtlToolRepCorrectAll, kCtlToolRepCorrectSelected})
        if (wxWindow* w = FindControl(id))
            w->Enable(mismatch);
}

std::vector<size_t> VToolReportDialog::Selected(int listId) const {
    // The list shows the used entries in order: map its rows back to the entries.
    VToolReport& report = const_cast<VToolReport&>(mReport);
    VTRDList& entries = listId == kCtlToolRepMismatch ? report.TypeMismatch() : report.Unresolved();
    std::vector<size_t> rows;
    for (size_t i = 0; i < entries.Count(); ++i)
        if (entries.At(i)->used)
            rows.push_back(i);
    std::vector<size_t> chosen;
    auto* list = Control<wxListBox>(listId);
    if (!list)
        return chosen;
    wxArrayInt selections;
    list->GetSelections(selections);
    for (int s : selections)
        if (s >= 0 && static_cast<size_t>(s) < rows.size())
            chosen.push_back(rows[static_cast<size_t>(s)]);
    return chosen;
}

void VToolReportDialog::Act(const std::function<void(VReport&)>& action, int doneText) {
    VReport findings;
    action(findings);
    if (findings.GetCount() > 0)
        findings.Show(false);
    else
        gMessageBoxOk(0, VResStr(doneText).GetText());
    mReport.Compact();
    Fill();
}

void VToolReportDialog::EvCorrectAll(wxCommandEvent&) {
    if (mReport.TypeMismatch().Count() == 0) {
        gMessageBoxOk(0, VResStr(kResToolRepNoMismatch).GetText());
        return;
    }
    Act([this](VReport& f) { mReport.CorrectTypes(AllOf(mReport.TypeMismatch()), f); },
        kResToolRepAllCorrected);
}

void VToolReportDialog::EvCorrectSelected(wxCommandEvent&) {
    const std::vector<size_t> chosen = Selected(kCtlToolRepMismatch);
    if (chosen.empty()) {
        gMessageBoxOk(0, VResStr(kResToolRepNoneSelected).GetText());
        return;
    }
    Act([&](VReport& f) { mReport.CorrectTypes(chosen, f); }, kResToolRepSelectedCorrected);
}

void VToolReportDialog::EvCreate(bool selected) {
    if (!mReport.Node().SupportsDynamicChannels()) {
        gMessageBoxOk(0, VResStr(kResToolRepNoDynamic).GetText());
        return;
    }
    const std::vector<size_t> chosen =
        selected ? Selected(kCtlToolRepUnresolved) : AllOf(mReport.Unresolved());
    if (chosen.empty()) {
        gMessageBoxOk(0, VResStr(kResToolRepNoUnresolved).GetText());
        return;
    }
    Act([&](VReport& f) { mReport.CreateVariables(chosen, f); },
        selected ? kResToolRepSelectedCreated : kResToolRepAllCreated);
}

void VToolReportDialog::EvOk(wxCommandEvent&) {
    mReport.Node().ArrangeNetVars();
    if (mHooks.mCheckConnections)
        mHooks.mCheckConnections();
    EndDialogWith(ui::kIdOk);
}

bool ShowToolReport(VNetNode& node, const std::string& dcfPath, const std::string& applicationName,
                    const VToolReportHooks& hooks) {
    if (IsNodeEdition() || dcfPath.empty())
        return false;
    // The name is taken out of the DCF first, so the report is offered once.
    std::string name;
    {
        VMemIniFile dcf;
        if (!dcf.Load(dcfPath, kMemIniWritable))
            return false;
        VSection* tools = dcf.FindSection(kToolsSection);
        name = tools ? tools->GetValueText(kReportFileKey) : std::string();
        if (name.empty())
            return false;
        tools->SetString(kReportFileKey, "");
        dcf.Flush();
    }
    std::filesystem::path file = name;
    if (file.is_relative())
        file = std::filesystem::path(dcfPath).parent_path() / file;
    VToolReportFile report;
    std::string problem;
    if (!ReadToolReportFile(file, report, problem)) {
        gMessageBoxOk(0, problem.c_str());
        return false;
    }
    if (report.Items() == 0)
        return false;
    int mode = 7;
    {
        VToolReportDialog dialog(nullptr, node, report, applicationName, hooks);
        if (dialog.ShowModal() != ui::kIdOk)
            return true;
        mode = dialog.Report().VarListMode();
    }
    if (hooks.mEditVarList)
        hooks.mEditVarList(node, mode);
    return true;
}
