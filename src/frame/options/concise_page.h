#pragma once
// The concise-options page: the six generation options of the concise
// configuration data, edited on a working copy and taken over on Apply.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

#include "base/gconfig/concise_options.h"

#include <functional>

class wxCommandEvent;
class wxWindow;

/// Installs the size statistics of the concise data under given options (the exports
/// do); without it the statistics button is disabled.
void SetConciseStatistics(std::function<void(const VConciseOptions& options, wxWindow* parent)> s);

/// Installs the test whether the network's master node configures itself (its master
/// record says so; the exports install it). Such a master is always exported: the page
/// shows its box checked and greyed. None: no master configures itself.
void SetMasterConfiguresItself(std::function<bool()> test);

/// The concise-options page (`VConciseOptionDlg`).
class VConciseOptionDlg : public VOptionPage {
public:
    VConciseOptionDlg(ui::PropertySheet& sheet, VConciseOptions& options);
    void SetupWindow() override;
    bool Apply() override;

    const VConciseOptions& Working() const { return mWorking; }

private:
    void FromControls();
    void EvStatistics(wxCommandEvent& event);

    VConciseOptions& mOptions;
    VConciseOptions mWorking;
};
