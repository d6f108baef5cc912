#pragma once
// What the application's print, print preview, printer set-up and save-report
// commands do with the project report and the printer, and the printer's
// refresh when the system's default printer changes. The application keeps
// the printer and the count of running print and preview operations; the
// report-content dialog (cfg_report_dlg.h) runs before these functions.
//
//     if (AskReportContent(frame, report, &printer, VReportMode::Print))
//         PrintProjectReport(frame, printer, report, ProgramReportSource(name, app), nesting);

#include "exports/reportsettings/project_report.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_print.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class wxWindow;

/// Filter of the save-report dialog and the extension a name without one gets.
constexpr const char* kReportFileFilter = "Reports (*.RPT)|*.RPT|Alle Dateien (*.*)|*.*|";
constexpr const char* kReportFileExtension = "RPT";
/// Title of a printed report.
constexpr const char* kPrintTitle = "Title";

/// Shows the message that the printer cannot be used (level 0).
void ShowPrinterError();

/// What the report of the program's open project is written from: the diagram's
/// walks, the program-wide links and the project directory; `projectName` is ""
/// for the unnamed project, `applicationName` the running edition's name.
VReportSource ProgramReportSource(const std::string& projectName,
                                  const std::string& applicationName);

/// The name in the header of the printed pages: the project's, or the unnamed text.
std::string PrintedProjectName(const VReportSource& source);

/// Writes the report text and prints it without the print dialog; `nesting` is
/// raised while it prints. False when nothing was printed.
bool PrintProjectReport(wxWindow* parent, ui::Printer& printer, VProjectReport& report,
                        const VReportSource& source, int& nesting);

/// Gives the set-up the report's page borders, runs the set-up dialog and copies
/// the borders back into the report settings.
void SetUpPrinter(wxWindow* parent, ui::Printer& printer, VProjectReport& report);

/// Writes the report text and runs the preview modally over `parent`;
/// `nesting` is raised while it runs; the print button runs `print`.
void PreviewProjectReport(wxWindow* parent, ui::Printer& printer, VProjectReport& report,
                          const VReportSource& source, int& nesting, std::function<void()> print);

/// The name a chosen report file is written to: with the extension "RPT" when it has none.
std::filesystem::path ReportFileName(const std::string& chosen);
/// Asks for a report file in `directory` and writes the report into it; false
/// when cancelled or not written.
bool SaveProjectReport(wxWindow* parent, VProjectReport& report, const VReportSource& source,
                       const std::filesystem::path& directory);

/// The device, driver and output of a system INI "device" value
/// ("device,driver,port", split at the first two commas); none when it is
/// missing or has fewer than two commas.
std::optional<ui::PrinterNames> DefaultPrinterNames(const std::string& deviceValue);
/// After a change of the system INI's section `section`: for "windows", when the
/// printer reports an error or the default printer of `systemIni` differs from
/// its names (or cannot be read), the printer is reset to the new default.
/// Answers whether the printer can be used.
bool RefreshPrinter(const std::string& section, ui::Printer& printer,
                    const std::filesystem::path& systemIni);
