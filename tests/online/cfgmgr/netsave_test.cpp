// The configuration saved in the network over the in-process bus: simulated
// nodes get their downloads, a node that saves on command is asked to, and the
// simulated configuration manager receives each other node's concise data in
// its 0x1F22, zeros for the ids without data, and the store command; the
// concise file is gone afterwards. A concise file that cannot be written keeps
// the manager's entry of the node.

#include "online/cfgmgr/netsave_dlg.h"

#include "access_rig.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/node_diagram.h"
#include "download_support.h"
#include "exports/concise/concise_files.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <filesystem>

using namespace zelsim;

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kManager = 1;
const std::vector<uint8_t> kSave = {'s', 'a', 'v', 'e'};

class NetSave : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    VAccessRig rig;
    std::vector<std::unique_ptr<VNetNode>> project;
    VServicesGuard<VNodeDiagramServices> diagram{NodeDiagramServices()};
    VSimNode* manager = nullptr;

    void SetUp() override {
        zeltest::OpenBuiltResources();
        NodeDiagramServices().mVisitNodes = [this](const std::function<void(VChannelOwner*)>& f) {
            for (auto& n : project)
                f(n.get());
        };
        VConciseOptions& o = gGlobalConfiguration->GetConciseOptions();
        o.SetDefaults();
        o.mTryLocalStorage = 1;
        SetManager(true);
    }
    void TearDown() override {
        SetManager(false);
        gGlobalConfiguration->GetConciseOptions().SetDefaults();
    }
    static void SetManager(bool on) {
        VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
        net.SetMasterNodeId(VNodeId(on ? kManager : 0));
        net.SetConfigManager(on);
    }

    /// A project node and its simulated twin, which accepts the node's objects.
    VSimNode& Add(uint8_t id) {
        project.push_back(MakeProjectNode(id));
        VSimNode& sim = rig.AddNode(id);
        AcceptWrites(sim.Dictionary(), ExpectedWrites(*project.back()));
        return sim;
    }
    /// The manager: a node of the project with the per-node concise objects and the store.
    void AddManager() {
        manager = &Add(kManager);
        AddManagerObjects(manager->Dictionary());
    }
    /// A node that saves its parameters on command.
    static void CanStore(VSimNode& node) {
        node.Dictionary().AddNumber(0x1010, 0, VSimAccess::ReadOnly, 1, 1);
        node.Dictionary().Add(0x1010, 1, VSimAccess::ReadWrite, {1, 0, 0, 0});
    }
    std::vector<uint8_t> Value(VSimNode& node, uint16_t index, uint8_t sub) {
        const VSimObject* o = node.Dictionary().Find(index, sub);
        return o ? o->value : std::vector<uint8_t>{};
    }

    /// Opens the dialog, presses Start and, after the run, OK; the log and the manager text.
    std::vector<std::string> RunDialog(std::string* managerText = nullptr) {
        std::vector<std::string> log;
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            auto& dlg = dynamic_cast<VNetSaveDlg&>(d);
            if (managerText)
                *managerText = dlg.ControlText(kCtlNetSaveManager);
            EXPECT_EQ("Start", dlg.ControlText(ui::kIdOk));
            dlg.PressButton(kCtlConciseStatistics);
            dlg.PressButton(ui::kIdOk);
            EXPECT_TRUE(dlg.Run() && dlg.Run()->Done());
            EXPECT_EQ("OK", dlg.ControlText(ui::kIdOk));
            for (unsigned i = 0; i < dlg.LogList()->GetCount(); ++i)
                log.push_back(dlg.LogList()->GetString(i).ToStdString());
            dlg.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        RunNetSaveDialog();
        return log;
    }
    static bool Has(const std::vector<std::string>& log, const std::string& part) {
        for (const std::string& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    static std::string Joined(const std::vector<std::string>& log) {
        std::string s;
        for (const std::string& l : log)
            s += l + "\n";
        return s;
    }
};

TEST_F(NetSave, TheManagerReceivesTheConciseDataOfTheNodesThatDidNotStoreThemselves) {
    AddManager();
    std::vector<VWrite> node2;
    RecordWrites(Add(2).Dictionary(), node2);
    VSimNode& three = Add(3);
    CanStore(three);
    std::string managerText;
    const std::vector<std::string> log = RunDialog(&managerText);
    EXPECT_EQ("Configuration Manager: 1", managerText);

    EXPECT_EQ(ExpectedWrites(*project[1]), node2);
    EXPECT_EQ(kSave, Value(three, 0x1010, 1)) << Joined(log);
    std::string data2;
    AppendConciseBinary(*project[1], gGlobalConfiguration->GetConciseOptions(), data2);
    EXPECT_EQ(std::vector<uint8_t>(data2.begin(), data2.end()), Value(*manager, 0x1F22, 2));
    // Free unused nodes: every other id but the manager's own gets four zero bytes.
    const std::vector<uint8_t> none(4, 0);
    EXPECT_EQ(none, Value(*manager, 0x1F22, 3));
    EXPECT_EQ(none, Value(*manager, 0x1F22, 127));
    EXPECT_EQ((std::vector<uint8_t>{'o', 'l', 'd'}), Value(*manager, 0x1F22, kManager));
    EXPECT_EQ(1u, manager->Dictionary().Number(0x1F80, 0));
    EXPECT_EQ(127u, manager->Dictionary().Number(0x1F82, 128));
    EXPECT_EQ(kSave, Value(*manager, 0x1010, 1));

    EXPECT_TRUE(
        Has(log, "2: " + std::to_string(GetConciseSize(*project[1], VConciseOptions())) + " Byte"))
        << Joined(log);
    EXPECT_TRUE(Has(log, "Stored by the node itself: node 3")) << Joined(log);
    EXPECT_TRUE(Has(log, std::to_string(data2.size()) + " Bytes ok")) << Joined(log);
    EXPECT_FALSE(Has(log, "not stored")) << Joined(log);
    EXPECT_FALSE(fs::exists(VNetSaveRun(VConciseOptions(), nullptr).ConciseFile()));
}

TEST_F(NetSave, ANodeWhoseConciseFileCannotBeWrittenKeepsTheManagersEntry) {
    AddManager();
    Add(2);
    // A directory where the concise file goes: the file cannot be put in place.
    const fs::path file = VNetSaveRun(VConciseOptions(), nullptr).ConciseFile();
    fs::create_directories(file / "blocked");
    const std::vector<std::string> log = RunDialog();
    fs::remove_all(file);
    EXPECT_EQ((std::vector<uint8_t>{'o', 'l', 'd'}), Value(*manager, 0x1F22, 2));
    EXPECT_EQ(std::vector<uint8_t>(4, 0), Value(*manager, 0x1F22, 3));
    EXPECT_TRUE(Has(log, "could not be written")) << Joined(log);
    EXPECT_TRUE(Has(log, "Nothing was handed to the configuration manager.")) << Joined(log);
    EXPECT_TRUE(Has(log, "Configuration not stored: node 2")) << Joined(log);
}

TEST_F(NetSave, WithoutAManagerOnlyTheNodesAreWritten) {
    SetManager(false);
    std::vector<VWrite> node2;
    RecordWrites(Add(2).Dictionary(), node2);
    std::string managerText;
    const std::vector<std::string> log = RunDialog(&managerText);
    EXPECT_EQ("Configuration Manager: -", managerText);
    EXPECT_EQ(ExpectedWrites(*project[0]), node2);
    EXPECT_FALSE(Has(log, "Bytes ok")) << Joined(log);
    EXPECT_FALSE(Has(log, "configuration manager")) << Joined(log);
    EXPECT_TRUE(Has(log, "Configuration not stored: node 2")) << Joined(log);
}

} // namespace
