#include "frame/info/info_report.h"

#include "base/edition/edition.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "uikit/reports/report_dlg.h"
#include "libs/branding/branding.h"
#include "libs/qbxdrv/qbxdrv.h"

namespace {
/// Interface version of the branding this program was linked with.
constexpr int kBrandingLinkedVersion = 200;
/// The build the report names.
constexpr const char* kBuildDate = "Apr 27 2001";
constexpr const char* kBuildTime = "10:17:59";
} // namespace

std::string InfoApplicationName() {
    return IsNodeEdition() ? UsrGetAppNameNode() : UsrGetAppNamePro();
}

std::string InfoReportText() {
    const std::string app = InfoApplicationName();
    const char* driver = qbxDriverName();
    std::string text;
    text += app + " Internal Information\n";
    text += "\n";
    text += std::string(kInfoVersionText) + kInfoBuildText + "\n";
    text += "\n";
    text += std::string("Build ") + kBuildDate + "  " + kBuildTime + "\n";
    text += "\n";
    text += std::string("CAN-Driver: ") + (driver ? driver : "") + "\n";
    text += "\n";
    text += "ZUZUdez-DLL\n";
    text += "  " + app + " linked with DLL-Version: " + std::to_string(kBrandingLinkedVersion) +
            "  Actual DLL-Version: " + std::to_string(UsrGetDLLVersion()) + "\n";
    text += "  Manufacturer version: " + std::to_string(UsrGetManufacturerDLLVersion()) + "\n";
    text += "  Manufacturer: " + UsrGetManufacturer() + "\n";
    text += "\n\n";
    return text;
}

void ShowInfoReport(wxWindow* owner) {
    VReport report;
    report.Add(0, InfoReportText());
    VReportDlg dialog(owner, kDlgReportForced, VResStr(kResReportCaption).GetText(),
                      report.GetText());
    dialog.ShowModal();
}
