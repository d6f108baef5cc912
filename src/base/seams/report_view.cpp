#include "base/seams/report_view.h"

VReportViewServices& ReportViewServices() {
    static VReportViewServices services;
    return services;
}
