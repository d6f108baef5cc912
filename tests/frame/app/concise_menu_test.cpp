// Export > concise data as text, C source, binary and node files, chosen in the
// program started by its own start-up (the same as main()): three nodes in the
// diagram, each save dialog answered with a name without extension, and the
// files checked afterwards: the blocks of the binary file are the node files.
// The program runs in a forked child; it writes what went wrong to a report.

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_testhook.h"
#include "download_support.h"
#include "fault_hook.h"
#include "started_program.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <sstream>

namespace {

namespace fs = std::filesystem;

/// Answers each save dialog with "conc" in the work directory; every box or other dialog
/// is a fault.
class AnswerSaveDialogs : public zeltest::VFaultHook {
public:
    fs::path dir;
    std::vector<std::string> filters;

    int AnswerFileDialog(const ui::FileDialogRequest& request, std::string& out) override {
        if (!request.save)
            faults.push_back("an open dialog");
        filters.push_back(request.filter);
        out = (dir / "conc").string();
        return ui::kIdOk;
    }
};

/// In the started program: three nodes with ids 2, 3, 4, then the four exports.
void ExportThroughTheMenu(AnswerSaveDialogs& hook, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame || !gIS->mRoot) {
        report << "fault no main frame or diagram\n";
        return;
    }
    zeltest::PumpStartedProgram();
    while (zeltest::NetNodes().size() < 3)
        gIS->mRoot->AppendNode();
    std::vector<VNetNode*> nodes = zeltest::NetNodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        zelsim::FillProjectNode(*nodes[i], static_cast<uint8_t>(2 + i), 2, 4);
    for (int id : {kCmConciseText, kCmConciseSource, kCmConciseBinary, kCmConciseNodeFiles})
        zeltest::ChooseStartedCommand(id, report);
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    for (const std::string& f : hook.filters)
        report << "filter " << f << "\n";
    // Exit would ask to save the network.
    frame->Destroy();
    zeltest::PumpStartedProgram();
}

uint32_t Little(const std::string& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
    return v;
}

TEST(ConciseMenu, TheFourExportsWriteTheNodesOfTheDiagram) {
    zeltest::TempDir work;
    fs::create_directories(work / "sys");
    zeltest::WriteFile(work / "sys" / "CANDRV.INI", "");
    AnswerSaveDialogs hook;
    hook.dir = work.path();
    std::string failure;
    const std::string report = zeltest::RunStartedProgram(
        work.path(), hook, [&](std::ostream& out) { ExportThroughTheMenu(hook, out); },
        std::chrono::minutes(2), failure);
    EXPECT_EQ("", failure);
    std::istringstream lines(report);
    std::vector<std::string> filters;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
        else if (line.rfind("filter ", 0) == 0)
            filters.push_back(line.substr(7));
    }
    ASSERT_EQ(3u, filters.size()) << report;
    EXPECT_EQ(0u, filters[0].find("ASCII (*.TXT)|*.TXT|"));
    EXPECT_EQ(0u, filters[1].find("C Source (*.C)|*.C|"));
    EXPECT_EQ(0u, filters[2].find("Binary (*.bin)|*.bin|"));

    // The names typed without extension got the export's own.
    const std::string text = zeltest::ReadFile(work / "conc.TXT");
    EXPECT_EQ(0u, text.find(";Generation options:\n")) << text;
    EXPECT_NE(std::string::npos, text.find("NodeCount=3\nNode=2\n")) << text;
    const std::string source = zeltest::ReadFile(work / "conc.C");
    EXPECT_NE(std::string::npos, source.find("const unsigned char mFlashConcised1[] = {"));
    EXPECT_NE(std::string::npos, source.find("Node=4 "));

    // The all-nodes file is three blocks, each the node file of its node.
    const std::string all = zeltest::ReadFile(work / "conc.BIN");
    size_t at = 0;
    for (int id = 2; id <= 4; ++id) {
        ASSERT_LE(at + 8, all.size());
        EXPECT_EQ("MA", all.substr(at, 2));
        const uint32_t size = Little(all, at + 2, 4);
        EXPECT_EQ(id, static_cast<uint8_t>(all[at + 6]));
        EXPECT_EQ(0xFF, static_cast<uint8_t>(all[at + 7]));
        const std::string node = zeltest::ReadFile(work / ("N" + std::to_string(id) + ".BIN"));
        EXPECT_EQ(node, all.substr(at + 8, size)) << id;
        EXPECT_GT(Little(node, 0, 4), 8u) << id; // both PDOs and the objects
        at += 8 + size;
    }
    EXPECT_EQ(all.size(), at);
}

} // namespace
