#pragma once
// The concise-options page: the six generation options of the concise
// configuration data, edited on a working copy and taken over on Apply.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

#include "base/gconfig/concise_options.h"

#include <cstdint>
#include <functional>
#include <vector>

class VChannelOwner;
class VReport;
class wxCommandEvent;
class wxWindow;

/// The size listing of the concise data into the report (emptied first): a line per node
/// with a valid id, its heading and `sizeOf` it, the master's size in parentheses when
/// it is not exported (`masterIncluded` false), then a separator and the total in bytes
/// (without the master in parentheses).
void FormatConciseSizes(const std::vector<VChannelOwner*>& nodes,
                        const std::function<uint32_t(VChannelOwner&)>& sizeOf, bool masterIncluded,
                        int masterNodeId, VReport& report);
/// Installs the statistics of the network's concise data and the master test over the
/// concise entry lists.
void InstallConciseStatistics();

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
