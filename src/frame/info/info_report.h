#pragma once
// What the info window shows and the internal-information report that its hidden
// gesture (double click with Ctrl and Shift) opens.

#include <string>

/// The version text of the info window and the about box.
constexpr const char* kInfoVersionText = "Version 3.1";
/// What follows the version text in the small font.
constexpr const char* kInfoBuildText = " Build 2";

/// The application name of the running edition (from the branding).
std::string InfoApplicationName();

/// The internal-information report: application name, version and build, build date,
/// the CAN driver's name and the branding's versions and manufacturer, line by line.
std::string InfoReportText();

/// Shows the internal-information report in the report dialog owned by `owner`.
class wxWindow;
void ShowInfoReport(wxWindow* owner);
