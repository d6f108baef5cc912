// Resource texts of the report collector.

#include "base/reports/report_text.h"

#include "base/lang/resstr.h"

std::string ReportText(int id) {
    return VResStr(id).GetText();
}

std::string ReportText(const VResStr& text) {
    return text.GetText();
}
