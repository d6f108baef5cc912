#include "model/nodeman/store_listing.h"

#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "include/canopen/object_index.h"
#include "res/res_ids.h"

#include <string>

namespace {

/// The lines of one of the two objects; `entryTexts` are the names of sub-indices 1 to 3,
/// `capability` adds the lines of one entry's first byte.
void ListObject(VReport& report, const VObjectReader& read, uint16_t index,
                const char* const entryTexts[3],
                const std::function<void(uint8_t flags)>& capability) {
    std::vector<uint8_t> data;
    if (!read(index, 0, data))
        return;
    const unsigned count = data.empty() ? 0 : data[0];
    if (count == 0)
        report.Add(0, "-\n");
    for (unsigned sub = 1; sub <= 3 && sub <= count; ++sub) {
        data.clear();
        if (!read(index, static_cast<uint8_t>(sub), data) || data.empty())
            continue;
        report.Add(0, entryTexts[sub - 1]);
        VReportIndent indent(report);
        capability(data[0]);
    }
    if (count > 3)
        report.Add(0, std::to_string(count - 3) + " Vendor specific entries\n");
}

void AddLine(VReport& report, int text) {
    report.Add(0, std::string(VResStr(text).GetText()) + "\n");
}

} // namespace

void ListStoreCapabilities(VReport& report, const VObjectReader& read) {
    static const char* const kStore[3] = {"Save all parameters\n",
                                          "Save communication parameters\n",
                                          "Save application parameters\n"};
    static const char* const kRestore[3] = {"Restore all default parameters\n",
                                            "Restore communication default parameters\n",
                                            "Restore application default parameters\n"};
    report.Add(0, "1010H Store Parameters\n");
    {
        VReportIndent indent(report);
        ListObject(report, read, canopen::kIdxStoreParameters, kStore, [&](uint8_t f) {
            AddLine(report, (f & 1) ? kResStoresOnCommand : kResNoStoreOnCommand);
            AddLine(report, (f & 2) ? kResStoresAutonomously : kResNoStoreAutonomously);
        });
    }
    report.Add(0, "\n1011H Restore Default Parameters\n");
    VReportIndent indent(report);
    ListObject(report, read, canopen::kIdxRestoreParameters, kRestore, [&](uint8_t f) {
        AddLine(report, (f & 1) ? kResRestoresDefaults : kResNoRestoreDefaults);
    });
}
