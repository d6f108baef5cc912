#pragma once
// The filter page: which objects may be linked (filter mode), the node filter
// (none, one group, one node) and whether data types must match.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class VGlobalConfiguration;
class wxCommandEvent;

/// The groups (kind 1: name and group number) or nodes (kind 2: name and node id) the
/// node filter can name.
using VFilterChoices = std::vector<std::pair<std::string, int32_t>>;
/// Installs what lists the diagram's groups and nodes (the diagram does; none: empty).
void SetFilterChoiceProvider(std::function<VFilterChoices(int32_t kind)> provider);

/// The filter page (`VGlobalOptionDlg`).
class VGlobalOptionDlg : public VOptionPage {
public:
    /// The working copy of the filter while the page is open.
    struct Transfer {
        int32_t mode = 0;
        int32_t kind = 0;
        int32_t value = 0;
        bool matchSize = true;
    };

    /// The page over the configuration's filter; `variant` is 0 or the resource number
    /// of the dialog that asked for the sheet.
    VGlobalOptionDlg(ui::PropertySheet& sheet, VGlobalConfiguration& config, int variant = 0);

    void SetupWindow() override;
    bool Apply() override;

    const Transfer& Working() const { return mXfer; }
    /// Item values of the entries of the group or node list.
    const std::vector<int32_t>& ValueItems() const { return mValues; }

private:
    void FillValues(int32_t kind);
    void ToControls();
    void FromControls();
    void EvKindChanged(wxCommandEvent& event);

    VGlobalConfiguration& mConfig;
    int mVariant;
    Transfer mXfer;
    std::vector<int32_t> mValues;
};
