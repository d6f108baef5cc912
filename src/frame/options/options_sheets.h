#pragma once
// The option sheets over the global configuration: the project options (command
// 501), the program options (command 502) and the one-page filter sheet that every
// options dialog opens with its options button (7109).

#include "res/res_ids.h"

#include <functional>

class VGlobalConfiguration;
class wxWindow;

namespace ui {
class PropertySheet;
}

/// Replaces what adds the reserved-identifier page as the third page of the project
/// options sheet (CreateDBTListPage unless replaced; an empty function leaves it out).
void SetReservedIdPageBuilder(std::function<void(ui::PropertySheet& sheet)> builder);

/// The project options sheet (help, no Apply): concise options, filter, reserved
/// identifiers, message-database option and, while the project is unlocked, the
/// password page. After the sheet closes, whatever its result, the node boxes take
/// their appearance again and the configuration's Apply runs. Answers the sheet's result.
int ExecuteProjectOptions(wxWindow* parent, VGlobalConfiguration& config);
/// The program options sheet (help, no Apply): display, language and hardware, then
/// the same refresh.
int ExecuteProgramOptions(wxWindow* parent, VGlobalConfiguration& config);

/// The filter sheet of an options dialog (help and Apply): one filter page whose variant
/// is `variant`, the resource number of the dialog that asked. The status texts are not
/// refreshed. Answers the sheet's result.
int ExecuteFilterOptions(wxWindow* parent, VGlobalConfiguration& config, int variant);

/// Lets every options dialog open the filter sheet over the global configuration.
void InstallOptionsSheetOpener();
