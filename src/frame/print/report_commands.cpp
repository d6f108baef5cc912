#include "frame/print/report_commands.h"

#include <wx/weakref.h>

#include "base/lang/resstr.h"
#include "base/projdir/project_dir.h"
#include "base/seams/msgbox.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "frame/print/preview_window.h"
#include "frame/print/report_printout.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_filedialog.h"

#include <wx/utils.h>
#include <wx/window.h>

namespace {

/// Raises a count for the lifetime of the object.
class CountRaised {
public:
    explicit CountRaised(int& count) : mCount(count) { ++mCount; }
    ~CountRaised() { --mCount; }
    CountRaised(const CountRaised&) = delete;
    CountRaised& operator=(const CountRaised&) = delete;

private:
    int& mCount;
};

} // namespace

void ShowPrinterError() {
    gMessageBoxOk(0, VResStr(kResPrinterError).GetText());
}

VReportSource ProgramReportSource(const std::string& projectName,
                                  const std::string& applicationName) {
    VReportSource source;
    source.projectName = projectName;
    source.projectDirectory = gGetProjectPath();
    source.applicationName = applicationName;
    source.links = &gCnxnMgr;
    const auto root = [] { return gIS ? gIS->mRoot : nullptr; };
    source.nodeList = [root](std::FILE* f) {
        if (VDisplayableObject* r = root())
            r->WriteReportNodeList(f);
    };
    source.groups = [root](std::FILE* f) {
        if (VDisplayableObject* r = root())
            r->WriteReportGroups(f);
    };
    source.nodeDetails = [root](std::FILE* f, bool withObjects) {
        if (VDisplayableObject* r = root())
            r->WriteReportNodeDetails(f, withObjects);
    };
    source.nodeTools = [root](std::FILE* f) {
        if (VDisplayableObject* r = root())
            r->WriteReportNodeTools(f);
    };
    return source;
}

std::string PrintedProjectName(const VReportSource& source) {
    return source.projectName.empty() ? VResStr(kResReportUnnamed).GetText() : source.projectName;
}

bool PrintProjectReport(wxWindow* parent, ui::Printer& printer, VProjectReport& report,
                        const VReportSource& source, int& nesting) {
    if (!report.Write(source))
        return false;
    VReportPrintout printout(kPrintTitle, report, PrintedProjectName(source));
    bool printed = false;
    {
        CountRaised running(nesting);
        printed = printer.Print(parent, printout, false);
    }
    if (parent)
        parent->Refresh();
    return printed;
}

void SetUpPrinter(wxWindow* parent, ui::Printer& printer, VProjectReport& report) {
    ui::PageSetup& setup = printer.Setup();
    setup.marginLeft = static_cast<int32_t>(report.mBorderLeft);
    setup.marginTop = static_cast<int32_t>(report.mBorderTop);
    setup.marginRight = static_cast<int32_t>(report.mBorderRight);
    setup.marginBottom = static_cast<int32_t>(report.mBorderBottom);
    printer.RunSetupDialog(parent);
    report.mBorderLeft = setup.marginLeft;
    report.mBorderTop = setup.marginTop;
    report.mBorderRight = setup.marginRight;
    report.mBorderBottom = setup.marginBottom;
}

void PreviewProjectReport(wxWindow* parent, ui::Printer& printer, VProjectReport& report,
                          const VReportSource& source, int& nesting, std::function<void()> print) {
    if (!report.Write(source))
        return;
    const std::string projectName = PrintedProjectName(source);
    CountRaised running(nesting);
    wxWeakRef<wxWindow> owner(parent);
    auto* preview = new VPreviewWindow(parent, printer, VResStr(kResPreviewTitle).GetText(), report,
                                       projectName, std::move(print));
    wxWeakRef<VPreviewWindow> alive(preview);
    preview->RunModal();
    // Either window may have gone while the preview ran.
    if (owner)
        owner->Refresh();
    if (alive)
        alive->Destroy();
}

std::filesystem::path ReportFileName(const std::string& chosen) {
    std::filesystem::path name = chosen;
    if (!name.has_extension())
        name.replace_extension(kReportFileExtension);
    return name;
}

bool SaveProjectReport(wxWindow* parent, VProjectReport& report, const VReportSource& source,
                       const std::filesystem::path& directory) {
    ui::FileDialogRequest request;
    request.save = true;
    request.title = VResStr(kResSaveReportTitle).GetText();
    request.filter = kReportFileFilter;
    request.initialDir = directory.string();
    request.pathMustExist = true;
    request.overwritePrompt = true;
    std::optional<std::string> chosen = ui::RunFileDialog(parent, request);
    if (!chosen || chosen->empty())
        return false;
    std::filesystem::path file = ReportFileName(*chosen);
    if (file.is_relative())
        file = directory / file;
    wxBusyCursor hourglass;
    return report.Write(source, file);
}

std::optional<ui::PrinterNames> DefaultPrinterNames(const std::string& deviceValue) {
    const size_t first = deviceValue.find(',');
    if (first == std::string::npos)
        return std::nullopt;
    const size_t second = deviceValue.find(',', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    return ui::PrinterNames{deviceValue.substr(0, first),
                            deviceValue.substr(first + 1, second - first - 1),
                            deviceValue.substr(second + 1)};
}

bool RefreshPrinter(const std::string& section, ui::Printer& printer,
                    const std::filesystem::path& systemIni) {
    if (section != "windows")
        return !printer.HasError();
    const std::optional<ui::PrinterNames> names =
        DefaultPrinterNames(sys::ProfileGetString("windows", "device", "", systemIni));
    if (printer.HasError() || !names || *names != printer.Names())
        printer.ResetTo(names ? *names : ui::Printer::SystemDefault());
    return !printer.HasError();
}
