#pragma once
// The window that shows a report (base/reports/report.h) to the user. Lower code
// shows a report with VReport::Show, which comes here; the application installs
// its report dialog (a test its fake, see services.h). Without one the report's
// text goes to standard error and counts as confirmed with OK.
//
//     gReport.Show(false); // nothing when the report holds nothing

#include "base/seams/services.h"

#include <functional>

class VReport;

/// What shows reports.
struct VReportViewServices {
    /// Shows the report (`force`: also when it is empty); true when the user closed it
    /// with OK.
    std::function<bool(const VReport& report, bool force)> mShow;
};
VReportViewServices& ReportViewServices();
