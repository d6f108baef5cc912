// Benchmark of the graphic connection dialog: two nodes of the largest device file of the
// corpus (the most objects), the dialog opened and its diagram painted, 64 variables linked
// with two clicks each, then the recalculation of the links. Prints the times and one
// target line each. Needs a display.

#include "editor/graphcnxn/graph_cnxn_dlg.h"

#include "base/reports/report.h"
#include "base/seams/link_services.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cnxnedit/link_edit.h"
#include "linking/netaccess/link_network.h"
#include "linking/nodelink/node_link.h"
#include "linking/recalc/recalc.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_pump.h"
#include "toolkit/ui/ui_resources.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/dcmemory.h>

namespace fs = std::filesystem;

namespace {

constexpr int kLinks = 64;
constexpr double kPaintMs = 100.0;
constexpr double kLinkMs = 10.0;
constexpr double kRecalcMs = 100.0;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class TwoNodes : public VLinkNetwork {
public:
    void ForEachNode(const std::function<void(VChannelOwner&)>& visit) override {
        for (VNetNode* n : mNodes)
            visit(*n);
    }
    std::vector<VNetNode*> mNodes;
};

/// The device description (EDS) of the corpus that gives the most objects.
fs::path LargestFile() {
    const char* env = std::getenv("ZEL_SHARED_EDS_DIR");
    const fs::path dir = env && *env ? fs::path(env) : fs::path(ZEL_BENCH_EDS_DIR);
    fs::path best;
    int most = -1;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".eds")
            continue;
        VNetNode node(1);
        if (node.LoadFile(e.path().string()) != 1)
            continue;
        const int count = node.GetObjects()->GetCount();
        if (count > most) {
            most = count;
            best = e.path();
        }
    }
    return best;
}

void Target(const char* what, double ms, double limit) {
    std::printf("target: %s under %.0f ms: %s\n", what, limit, ms < limit ? "met" : "not met");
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
    const fs::path file = LargestFile();
    if (file.empty()) {
        std::fprintf(stderr, "no device files\n");
        return 1;
    }
    InstallPdoLinking();
    LinkServices().mShowReport = [](VReport&) {};
    LinkServices().mConfirmReport = [](VReport&) { return true; };
    LinkServices().mAsk = [](int, const std::string&) { return false; };
    LinkServices().mMessage = [](int, const std::string&) {};
    LinkServices().mProjectDirectory = [] { return fs::temp_directory_path(); };
    VNetNode first(1);
    VNetNode second(2);
    first.LoadFile(file.string());
    second.LoadFile(file.string());
    first.SetName("first");
    second.SetName("second");
    TwoNodes net;
    net.mNodes = {&first, &second};
    SetLinkNetwork(&net);
    int entries = 0;
    ForEachEntry(first, [&](VChannel*) { ++entries; });
    std::printf("device file: %s (%d objects, %d entries per node)\n",
                file.filename().string().c_str(), first.GetObjects()->GetCount(), entries);

    double paint = 0;
    double worstLink = 0;
    double allLinks = 0;
    int made = 0;
    {
        // The toolkit's first window of the run costs what no later one does.
        VGraphCnxnTransfer warmUp(first, second);
        auto* warm = new VGraphCnxnDlg(nullptr, warmUp);
        warm->Show();
        ui::PumpPendingEvents();
        warm->Destroy();
        ui::PumpPendingEvents();
    }
    {
        VGraphCnxnTransfer transfer(first, second);
        auto start = Clock::now();
        auto* dialog = new VGraphCnxnDlg(nullptr, transfer);
        const double built = Ms(Clock::now() - start);
        dialog->Show();
        ui::PumpPendingEvents();
        VODListBox& diagram = *dialog->Diagram();
        const double opened = Ms(Clock::now() - start);
        const auto drawStart = Clock::now();
        diagram.Refresh();
        diagram.Update();
        paint = Ms(Clock::now() - start);
        std::printf("made %.1f ms, shown %.1f ms, drawn %.1f ms\n", built, opened - built,
                    Ms(Clock::now() - drawStart));
        // Each consumer takes the first producer of the other node that fits it, the second
        // node's consumers first.
        for (VGraphSide consumers : {kRight, kLeft}) {
            const VGraphSide producers = consumers == kRight ? kLeft : kRight;
            const auto& in = diagram.Column(consumers);
            const auto& out = diagram.Column(producers);
            for (size_t r = 0; r < in.size() && made < kLinks; ++r) {
                VChannel* c = in[r];
                if (VChannel::IsSender(c, nullptr) || !diagram.MayStartLink(c))
                    continue;
                for (size_t l = 0; l < out.size(); ++l) {
                    VChannel* s = out[l];
                    if (!VChannel::IsSender(s, nullptr) || s->GetIndex() < 0x2000 ||
                        !VChannel::CanConnect(s, c))
                        continue;
                    const auto t = Clock::now();
                    diagram.ClickObject(producers, static_cast<int>(l));
                    diagram.ClickObject(consumers, static_cast<int>(r));
                    const double ms = Ms(Clock::now() - t);
                    worstLink = std::max(worstLink, ms);
                    allLinks += ms;
                    ++made;
                    break;
                }
            }
        }
        CopyLinksOfNodes(transfer.mLinks, gCnxnMgr, &first, &second);
        dialog->Destroy();
        ui::PumpPendingEvents();
    }
    const auto start = Clock::now();
    const int findings = Recalculate(gCnxnMgr, gReport, {.confirmReport = false});
    const double recalc = Ms(Clock::now() - start);

    std::printf("dialog opened and painted: %.1f ms\n", paint);
    std::printf("links made: %d, each at most %.2f ms (%.2f ms on average)\n", made, worstLink,
                made ? allLinks / made : 0.0);
    std::printf("recalculation: %.1f ms (%d report entries)\n", recalc, findings);
    Target("the dialog painted", paint, kPaintMs);
    Target("each link", made == kLinks ? worstLink : 1e9, kLinkMs);
    Target("the recalculation", recalc, kRecalcMs);
    gCnxnMgr.RemoveAll();
    SetLinkNetwork(nullptr);
    return 0;
}
