// Resource texts of the report collector.

#include "frame/reports/report_text.h"

// Until the language resources are wired in, the English texts are built in.
std::string ReportText(int id) {
    switch (id) {
    case 3750:
        return "\n*** Report truncated: too many entries ***\n";
    case 3751:
        return "File ";
    case 3752:
        return ", line ";
    case 3753:
        return ":";
    case 3754:
        return "Report";
    case 3755:
        return "Node ";
    case 3756:
        return "Connection ";
    case 3757:
        return " (possibly a consequence of the previous error)";
    default:
        return {};
    }
}

std::string ReportText(const VResStr&) {
    return {};
}
