#pragma once
// The message-database option page: whether the project's message database is
// written after every save (FixLink).

#include "frame/options/option_page.h"
#include "res/res_ids.h"

#include <functional>
#include <string>

class VGlobalConfiguration;

/// The export that writes the project's message database into a file, for the option;
/// it writes nothing without the export right.
std::function<void(const std::string& file)> ProjectDatabaseExporter();

/// The message-database option page (`VSigdexOptionDlg`).
class VSigdexOptionDlg : public VOptionPage {
public:
    VSigdexOptionDlg(ui::PropertySheet& sheet, VGlobalConfiguration& config);
    void SetupWindow() override;
    bool Apply() override;

private:
    VGlobalConfiguration& mConfig;
};
