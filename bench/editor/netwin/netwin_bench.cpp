// Benchmark of the network window: a project of 127 node boxes in 16 groups is
// loaded and painted whole into an off-screen bitmap of 1024 × 768 pixels at
// the standard view, the smallest zoom and the largest (the zoom of the
// smallest zoom rectangle). Prints the time per full repaint at each zoom,
// then one line per target. Needs a display, e.g. under xvfb-run.

#include "base/memini/memini.h"
#include "base/seams/msgbox.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/netdoc/netdoc.h"
#include "editor/netwin/grmnbox.h"
#include "toolkit/ui/ui_app.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_dc_wx.h"
#include "toolkit/ui/ui_resources.h"

#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNodes = 127;
constexpr int kGroups = 16;
constexpr int kRuns = 30;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr double kRepaintTargetMs = 16.0;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// The project file: the nodes spread over the groups in turn, each with its node id.
std::string ProjectText() {
    std::vector<int> perGroup(kGroups, 0);
    for (int n = 0; n < kNodes; ++n)
        ++perGroup[static_cast<size_t>(n % kGroups)];
    std::string text = "[STATISTICS]\nGroups=" + std::to_string(kGroups) + "\n";
    int id = 1;
    for (int g = 1; g <= kGroups; ++g) {
        text += "[GROUP_" + std::to_string(g) +
                "]\nNodes=" + std::to_string(perGroup[size_t(g - 1)]) + "\nName=Group " +
                std::to_string(g) + "\nId=" + std::to_string(g) + "\n";
        for (int n = 1; n <= perGroup[size_t(g - 1)]; ++n)
            text += "[NODE_" + std::to_string(g) + "_" + std::to_string(n) +
                    "]\nNodeId=" + std::to_string(id++) + "\nRemark=axis " + std::to_string(n) +
                    "\n";
    }
    return text;
}

/// Median milliseconds of one full repaint: background and the whole diagram.
double RepaintMs(VGrMnWindow& window) {
    ui::OffscreenCanvas canvas({kWidth, kHeight});
    const ui::Rect all{0, 0, kWidth, kHeight};
    std::vector<double> times;
    for (int r = 0; r < kRuns; ++r) {
        const auto t0 = Clock::now();
        canvas.Dc().FillRectangle(all, ui::Brush::Solid(ui::Colour::White()));
        window.PaintDiagram(canvas.Dc(), all);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return Median(times);
}

} // namespace

int main(int argc, char** argv) {
    if (!ui::StartToolkit(argc, argv, new ui::Application)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    ui::OpenResourceArchive(sys::ProgramDirectory() / "ZELrc.xrs");
    MessageBoxServices().mShow = [](const VMessage&) { return msgbox::kIdOk; };
    InstallDiagram();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* window = new VGrMnWindow(frame);
    frame->SetClientSize(kWidth, kHeight);
    frame->Show();

    VMemIniFile project;
    project.LoadFromText(ProjectText());
    LoadNetwork(project);
    int32_t boxes = 0;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.CountNode(boxes); });
    std::printf("network: %d node boxes in %d groups, bitmap %d x %d\n", boxes, kGroups, kWidth,
                kHeight);

    const wxSize client = window->GetClientSize();
    const int32_t largest = FitZoom({client.x, client.y}, {kMinimumZoomRect, kMinimumZoomRect});
    const struct {
        const char* name;
        int32_t zoom;
    } zooms[] = {{"standard", kStandardZoom}, {"smallest", kMinimumZoom}, {"largest", largest}};
    std::vector<std::pair<const char*, double>> results;
    for (const auto& z : zooms) {
        window->SetZoomFactor(z.zoom);
        window->ScrollTo(0, 0);
        const double ms = RepaintMs(*window);
        std::printf("full repaint at %s zoom (%d %%): %.2f ms\n", z.name, z.zoom, ms);
        results.push_back({z.name, ms});
    }
    for (const auto& [name, ms] : results)
        std::printf("target: repaint under %.0f ms at %s zoom: %s\n", kRepaintTargetMs, name,
                    ms < kRepaintTargetMs ? "met" : "not met");
    frame->Destroy();
    UninstallDiagram();
    ui::StopToolkit();
    return 0;
}
