#pragma once
// The tool-variable report dialog of a node and ShowToolReport, which opens it
// after a user tool has run: the report file the tool named in the node's DCF
// is read (defensively), its name removed from the DCF so that it is offered
// once, and the dialog lists the three categories and lets the user create the
// unresolved variables and correct the mismatched types. On OK the node's
// network variables are packed again and its variable-list editor opens on the
// marked objects.
//
//     ShowToolReport(node, dcfPath, hooks);

#include "exports/toolreport/tool_report.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"

#include <functional>
#include <string>

class VNetNode;

/// What the dialog needs of the rest of the program (each may be empty).
struct VToolReportHooks {
    /// The main window's connection check after OK.
    std::function<void()> mCheckConnections;
    /// The node's variable-list editor with the mode of the report (1, 2, 4 or 7).
    std::function<void(VNetNode&, int mode)> mEditVarList;
};

/// Dialog kDlgToolReport over the report of one node.
class VToolReportDialog : public ui::Dialog {
public:
    VToolReportDialog(wxWindow* parent, VNetNode& node, const VToolReportFile& file,
                      const std::string& applicationName, VToolReportHooks hooks);

    VToolReport& Report() { return mReport; }
    /// The lines of a list box as shown.
    std::vector<std::string> Lines(int listId) const;

private:
    void Fill();
    std::vector<size_t> Selected(int listId) const;
    /// Runs an action with the findings collected and shown, then refills.
    void Act(const std::function<void(VReport&)>& action, int doneText);
    void EvCorrectAll(wxCommandEvent& event);
    void EvCorrectSelected(wxCommandEvent& event);
    void EvCreate(bool selected);
    void EvOk(wxCommandEvent& event);

    VToolReport mReport;
    VToolReportHooks mHooks;
};

/// Reads the report file that the node's DCF (`dcfPath`) names under Tools/ReportFile,
/// removes that name from the DCF and, when the report names any item, runs the dialog
/// over the main window. A report file that cannot be used is told and nothing else
/// happens. Nothing at all in the node edition. True when the dialog ran.
bool ShowToolReport(VNetNode& node, const std::string& dcfPath, const std::string& applicationName,
                    const VToolReportHooks& hooks);
