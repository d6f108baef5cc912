// Throughput of the object-dictionary browser's read-all: the node of the largest
// device file of the corpus, simulated by another process on the virtual bus with
// every answer 200 us late, read object by object through the browser page in its
// sheet. Prints entries per second and the time to build and paint the tree of the
// node's entries; one target line each. Needs a display (run it under xvfb-run) and the
// shared device files.

#include "base/gconfig/global_configuration.h"
#include "base/reports/report.h"
#include "base/seams/configuration_services.h"
#include "base/seams/msgbox.h"
#include "base/seams/report_view.h"
#include "model/node/netnode.h"
#include "online/access/co_master.h"
#include "online/odbrowser/od_browser.h"
#include "od_support.h"
#include "platform/system/sys_dirs.h"
#include "sim_nodes_process.h"
#include "test_env.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_pump.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_sheet.h"
#include "toolkit/ui/ui_testhook.h"
#include "virtual_buses.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include <wx/frame.h>
#include <wx/treectrl.h>

using namespace zelsim;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kVirtualBus = zeltest::kBenchObjectBrowserBus;
constexpr uint8_t kNodeId = 5;
constexpr uint32_t kAnswerDelayUs = 200;
constexpr double kTargetEntriesPerSecond = 3000;
constexpr double kTargetPaintSeconds = 0.100;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The device file of the corpus with the most object sections.
std::filesystem::path LargestDeviceFile() {
    std::filesystem::path best;
    size_t most = 0;
    const std::regex section(R"(^\[[0-9A-Fa-f]{4}(sub[0-9A-Fa-f]+)?\]\s*$)", std::regex::icase);
    for (const auto& file : zeltest::SharedEdsFiles()) {
        std::ifstream in(file);
        size_t n = 0;
        for (std::string line; std::getline(in, line);)
            n += std::regex_match(line, section) ? 1 : 0;
        if (n > most) {
            most = n;
            best = file;
        }
    }
    return best;
}

/// Answers the sheet with the measurements: build and paint the tree, then read all.
class Measure : public ui::TestHook {
public:
    double paint = 0;
    double read = 0;
    size_t items = 0;
    bool connected = false;

    int AnswerMessageBox(const ui::MessageBoxRequest&) override { return 1; }
    int AnswerSheet(ui::PropertySheet& sheet) override {
        auto* page = dynamic_cast<VNodeMan*>(sheet.Page(0));
        if (!page)
            return 2;
        sheet.Show();
        ui::PumpPendingEvents();
        auto start = Clock::now();
        page->BuildTree(true);
        page->Tree()->Update();
        paint = Since(start);
        items = page->ItemCount();
        page->Connect();
        for (int i = 0; i < 5000 && GetCanAccess()->GetSdoState(kNodeId) != 1; ++i)
            GetCanAccess()->PumpMessages();
        connected = GetCanAccess()->GetSdoState(kNodeId) == 1;
        start = Clock::now();
        page->CmReadAll();
        read = Since(start);
        sheet.Hide();
        return 2;
    }
};

void Targets(double rate, double paint) {
    std::printf("target: read all at least 3000 entries/s with answers after 200 us: %s\n",
                rate >= kTargetEntriesPerSecond ? "met" : "not met");
    std::printf("target: the tree of the largest device file painted in under 100 ms: %s\n",
                paint > 0 && paint < kTargetPaintSeconds ? "met" : "not met");
}

} // namespace

/// The benchmark runs the project edition.
bool IsNodeEdition() {
    return false;
}

int main(int argc, char** argv) {
    zeltest::PrivateEnvironment env;
    auto* app = new ui::Application;
    app->SetAppName("bench");
    if (!ui::StartToolkit(argc, argv, app)) {
        std::fprintf(stderr, "the benchmark needs a display (run it under xvfb-run)\n");
        Targets(0, 0);
        return 1;
    }
    ui::OpenResourceArchive(sys::ProgramDirectory() / "ZELrc.xrs");
    const std::filesystem::path eds = LargestDeviceFile();
    if (eds.empty()) {
        std::printf("no shared device files\n");
        Targets(0, 0);
        return 1;
    }
    auto* mainWindow = new wxFrame(nullptr, wxID_ANY, "bench");
    app->SetTopWindow(mainWindow);
    {
        zeltest::TempDir dir;
        VSimNodesOptions o;
        o.bus = kVirtualBus;
        o.firstId = kNodeId;
        o.lastId = kNodeId;
        o.eds = eds.string();
        o.answerDelayUs = kAnswerDelayUs;
        VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, dir.path(), o);
        if (!nodes.Listening()) {
            std::printf("simulated nodes did not start\n");
            Targets(0, 0);
            return 1;
        }
        const auto ini = dir / "ZELAPP.INI";
        std::ofstream(ini) << "[CanInterface]\nFile=virtual:" << o.bus
                           << "\n[Options]\nTimeOut=1000\n";
        ConfigurationServices().mApplicationIni = [ini] { return ini; };
        gGlobalConfiguration->GetNetConfig().SetBaudrate(nodes.Options().kbit);
        MessageBoxServices().mShow = [](const VMessage&) { return 1; }; // the start query: OK
        ReportViewServices().mShow = [](const VReport&, bool) { return true; };

        VNetNode node;
        node.SetNodeId(kNodeId);
        if (node.LoadFile(eds.string()) != 1) {
            std::printf("%s does not load\n", eds.filename().c_str());
            Targets(0, 0);
            return 1;
        }
        const size_t entries = CountDictionaryEntries(node);
        Measure measure;
        ui::SetTestHook(&measure);
        RunObjectBrowserSheet(node, mainWindow);
        ui::SetTestHook(nullptr);
        GetCanAccess()->Disconnect();
        nodes.Finish();

        const int failed = gReport.GetCount();
        const double rate = measure.read > 0 ? (entries - failed) / measure.read : 0;
        std::printf("%s: %zu entries, %zu tree items; SDO channel open: %s\n",
                    eds.filename().c_str(), entries, measure.items,
                    measure.connected ? "yes" : "no");
        std::printf("tree built and painted: %.1f ms\n", measure.paint * 1000);
        std::printf("read all: %.3f s, %d failed, %.0f entries/s\n", measure.read, failed, rate);
        Targets(failed == 0 ? rate : 0, measure.paint);
    }
    mainWindow->Destroy();
    ui::StopToolkit();
    return 0;
}
