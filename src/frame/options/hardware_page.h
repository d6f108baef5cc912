#pragma once
// The hardware page: the CAN interface the program opens ([CanInterface] "File" of
// the application INI), a file browser for it and the driver test; and the EDS folder
// ([PATHS] "EDS"), where the EDS library looks for device description files.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

#include <string>

class wxCommandEvent;

/// Longest interface text.
constexpr int kHardwarePathChars = 259;

/// The hardware page (`VHardwareOptionDlg`).
class VHardwareOptionDlg : public VOptionPage {
public:
    explicit VHardwareOptionDlg(ui::PropertySheet& sheet);
    void SetupWindow() override;
    /// Writes the edit's text to the application INI.
    bool Apply() override;

    const std::string& Path() const { return mPath; }
    /// The EDS folder as written to [PATHS] "EDS" ("" for the default).
    const std::string& EdsFolder() const { return mEdsFolder; }

private:
    void EvBrowse(wxCommandEvent& event);
    void EvTest(wxCommandEvent& event);
    void EvBrowseEds(wxCommandEvent& event);

    std::string mPath;
    std::string mEdsFolder;
};
