// Benchmark of the variable-list editor: a node of 2,000 variables (1,100 plain ones and
// the 9 sub-objects of each of 100 records), the editor opened and shown, then the
// tool-report filter applied. Prints both times and one target line each. Needs a display.

#include "editor/varlist/varlist_dialog.h"

#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "toolkit/grid/grid.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_pump.h"
#include "toolkit/ui/ui_resources.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <wx/choice.h>

namespace {

constexpr int kVariables = 2000;
constexpr double kTargetSeconds = 0.200;

void AddEntry(VNetNode& node, uint16_t index, int sub, uint32_t type, int n) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetName("Variable " + std::to_string(n));
    ch->SetValue(type, std::to_string(n % 200));
    ch->SetAccessType(n % 3 == 0 ? kAccessRO : kAccessRW);
    ch->SetPdoMapping(1);
    ch->SetCategoryBits(n % 10 == 0 ? 1u : 0u);
    node.InsertObject(ch);
}

void BuildNode(VNetNode& node) {
    int n = 0;
    for (; n < 1100; ++n)
        AddEntry(node, static_cast<uint16_t>(0x2000 + n), -1, 6, n);
    for (int r = 0; n < kVariables; ++r) {
        auto* record = new VChannel(&node);
        record->SetIndexSubIndex(static_cast<uint16_t>(0x3000 + r), 0, false);
        record->SetObjectType(9);
        record->SetName("Record " + std::to_string(r));
        node.AddObject(record);
        for (int s = 1; s <= 9 && n < kVariables; ++s, ++n)
            AddEntry(node, static_cast<uint16_t>(0x3000 + r), s, 7, n);
    }
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Target(const char* what, double seconds) {
    std::printf("target: %s under 200 ms: %s\n", what,
                seconds < kTargetSeconds ? "met" : "not met");
}

} // namespace

int main(int argc, char** argv) {
    auto* app = new ui::Application;
    app->SetAppName("bench");
    if (!ui::StartToolkit(argc, argv, app)) {
        std::fprintf(stderr, "the benchmark needs a display (run it under xvfb-run)\n");
        return 1;
    }
    ui::OpenResourceArchive(sys::ProgramDirectory() / "ZELrc.xrs");
    {
        VNetNode node(3);
        node.SetName("Controller");
        BuildNode(node);

        auto start = std::chrono::steady_clock::now();
        auto* editor = new VEditVarListDlg(nullptr, node, 7);
        editor->Show();
        ui::PumpPendingEvents();
        const double open = Since(start);
        const int rowsOpen = editor->Grid()->GetNumberRows();

        start = std::chrono::steady_clock::now();
        auto* filter = editor->Control<wxChoice>(kCtlVarListFilter);
        filter->SetSelection(1);
        wxCommandEvent pick(wxEVT_CHOICE, filter->GetId());
        filter->GetEventHandler()->ProcessEvent(pick);
        ui::PumpPendingEvents();
        const double filtered = Since(start);
        const int rowsFiltered = editor->Grid()->GetNumberRows();

        editor->Destroy();
        ui::PumpPendingEvents();
        std::printf("opening the editor on %d rows: %.1f ms\n", rowsOpen, open * 1000);
        std::printf("applying the filter (%d rows left): %.1f ms\n", rowsFiltered, filtered * 1000);
        Target("opening the variable-list editor on 2,000 variables", open);
        Target("applying a filter", filtered);
    }
    ui::StopToolkit();
    return 0;
}
