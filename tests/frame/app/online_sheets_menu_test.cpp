// Online > Generic Access and Online > LSS chosen in the program started by its
// own start-up (the same as main()), with the CAN interface named in the
// application INI of a private system directory, against simulated nodes run
// by another process on the virtual bus. The sheets are driven through the ui
// test hook as a user drives them; the child reports what the sheets showed,
// and the simulated-node program reports every frame it heard, which the test
// checks frame by frame.

#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "base/gconfig/global_configuration.h"
#include "online/access/co_master.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "toolkit/ui/ui_testhook.h"
#include "sim_nodes_process.h"
#include "online_run_hook.h"
#include "started_program.h"
#include "virtual_buses.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <chrono>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace zelsim;

/// The virtual bus of this test alone.
constexpr int kBus = zeltest::kOnlineSheetsMenuBus;
constexpr uint8_t kNode = 2;
constexpr uint8_t kOtherNode = 3;
constexpr uint8_t kLssNode = 20;
constexpr uint8_t kNewLssId = 30;

using Script = std::function<void(ui::PropertySheet&, std::ostream&)>;

/// Answers the start query with OK, records every other box, runs one script for the sheet.
class SheetHook : public ui::TestHook {
public:
    Script script;
    std::ostringstream* report = nullptr;
    std::vector<std::string> boxes;
    bool sheetShown = false;

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        if ((request.style & 0xF) == msgbox::kMbOkCancel)
            return ui::kIdOk; // the start query
        boxes.push_back(request.text);
        return ui::DefaultMessageBoxAnswer(request.style);
    }
    int AnswerSheet(ui::PropertySheet& sheet) override {
        sheetShown = true;
        if (script && report)
            script(sheet, *report);
        sheet.PressButton(ui::kIdOk);
        return ui::kIdOk;
    }
    int AnswerDialog(ui::Dialog&) override {
        boxes.push_back("a dialog");
        return ui::kIdCancel;
    }
};

SheetHook* gHook = nullptr;

/// Pumps the program as its nested waits do until `done` holds (at most `ms`).
bool PumpUntil(const std::function<bool()>& done, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        GetCanAccess()->PumpMessages();
    return done();
}

/// Boxes shown since `from` that contain `part`.
size_t BoxesWith(size_t from, const std::string& part) {
    size_t n = 0;
    for (size_t i = from; i < gHook->boxes.size(); ++i)
        n += gHook->boxes[i].find(part) != std::string::npos;
    return n;
}

/// Chooses the command in the started program as the menu sends it; the sheet's script
/// runs inside.
void Choose(int command, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame) {
        report << "fault no main frame\n";
        return;
    }
    wxUpdateUIEvent enabler(ui::WxId(command));
    enabler.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(enabler) || !enabler.GetEnabled())
        report << "fault command " << command << " is not enabled\n";
    wxCommandEvent choice(wxEVT_MENU, ui::WxId(command));
    choice.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(choice))
        report << "fault command " << command << " is not handled\n";
    if (!gHook->sheetShown)
        report << "fault no sheet\n";
    for (const std::string& b : gHook->boxes)
        report << "box " << b << "\n";
    frame->Destroy();
}

/// Runs the program with `script` for the sheet of `command`; the report's lines.
std::vector<std::string> RunSheet(const fs::path& work, uint32_t kbit, int command, Script script) {
    zeltest::WriteOnlineSystemDirectory(work, kBus);
    SheetHook hook;
    hook.script = std::move(script);
    std::string failure;
    const std::string report = zeltest::RunStartedProgram(
        work, hook,
        [&](std::ostream& out) {
            gHook = &hook;
            // The project's bit rate is the simulated nodes' one.
            gGlobalConfiguration->GetNetConfig().SetBaudrate(kbit);
            std::ostringstream inner;
            hook.report = &inner;
            Choose(command, out);
            out << inner.str();
        },
        std::chrono::minutes(2), failure);
    EXPECT_EQ("", failure);
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
        lines.push_back(line);
    }
    return lines;
}

/// What one run against the simulated nodes gave.
struct Outcome {
    std::vector<std::string> lines; ///< the child's report
    VHeard heard;                   ///< every frame on the bus
    std::vector<VWrite> received;   ///< the writes node kNode took
    uint32_t kbit = 0;              ///< the bus's bit rate at the start
};

/// Starts the simulated nodes of `o` on this test's bus, runs the program with `script` for
/// the sheet of `command`, and ends the nodes.
Outcome RunAgainstNodes(VSimNodesOptions o, int command, Script script) {
    zeltest::TempDir work;
    o.bus = kBus;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, work.path(), o);
    Outcome out;
    EXPECT_TRUE(nodes.Listening());
    if (!nodes.Listening())
        return out;
    out.kbit = nodes.Options().kbit;
    out.lines = RunSheet(work.path(), out.kbit, command, std::move(script));
    nodes.Finish();
    out.heard = nodes.Heard();
    out.received = nodes.Received(kNode);
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// The data bytes of the frames heard on one identifier.
std::vector<std::vector<uint8_t>> Bytes(const std::vector<VHeardFrame>& frames) {
    std::vector<std::vector<uint8_t>> out;
    for (const VHeardFrame& f : frames)
        out.emplace_back(f.frame.data, f.frame.data + f.frame.length);
    return out;
}

/// The frames from the first one equal to `first` on.
std::vector<std::vector<uint8_t>> From(std::vector<std::vector<uint8_t>> frames,
                                       const std::vector<uint8_t>& first) {
    auto it = std::find(frames.begin(), frames.end(), first);
    return {it, frames.end()};
}

std::vector<uint8_t> Le(uint32_t v, unsigned size) {
    std::vector<uint8_t> out;
    for (unsigned i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

/// One write of the generic access test: the type's combo entry, the value text, the bytes.
struct TypedWrite {
    uint8_t code;
    std::string text;
    std::vector<uint8_t> bytes;
};

const std::vector<TypedWrite>& TypedWrites() {
    static const std::vector<TypedWrite> writes = {
        {1, "0", {0}},
        {2, "-2", {0xFE}},
        {3, "0x1F", {0x1F, 0}},
        {4, "-100000", Le(static_cast<uint32_t>(-100000), 4)},
        {5, "200", {200}},
        {6, "0xABCD", {0xCD, 0xAB}},
        {7, "4000000000", Le(4000000000u, 4)},
        {8, "2.25", Le(0x40100000, 4)},
        {9, "hello", {'h', 'e', 'l', 'l', 'o'}},
        {9, "", {}},
    };
    return writes;
}

/// The SDO requests a master sends for an upload and for the writes above (expedited up to
/// four bytes, a string segmented with its size, the empty one as one empty last segment).
std::vector<std::vector<uint8_t>> ExpectedSdoRequests() {
    std::vector<std::vector<uint8_t>> out;
    for (uint8_t code = 1; code <= 9; ++code)
        out.push_back({0x40, static_cast<uint8_t>(TypedObjectIndex(code)), 0x21, 0, 0, 0, 0, 0});
    // The eight bytes of the string come in two segments, each asked for with its toggle.
    out.push_back({0x60, 0, 0, 0, 0, 0, 0, 0});
    out.push_back({0x70, 0, 0, 0, 0, 0, 0, 0});
    for (const TypedWrite& w : TypedWrites()) {
        const uint8_t lo = static_cast<uint8_t>(TypedObjectIndex(w.code));
        const size_t n = w.bytes.size();
        if (n >= 1 && n <= 4) {
            std::vector<uint8_t> f = {static_cast<uint8_t>(0x23 | (4 - n) << 2), lo, 0x21, 0};
            f.insert(f.end(), w.bytes.begin(), w.bytes.end());
            f.resize(8, 0);
            out.push_back(f);
            continue;
        }
        out.push_back({0x21, lo, 0x21, 0, static_cast<uint8_t>(n), 0, 0, 0});
        std::vector<uint8_t> seg = {static_cast<uint8_t>((7 - n) << 1 | 1)};
        seg.insert(seg.end(), w.bytes.begin(), w.bytes.end());
        seg.resize(8, 0);
        out.push_back(seg);
    }
    return out;
}

/// Drives both pages of the generic access sheet through every control.
void DriveGenericAccess(ui::PropertySheet& sheet, std::ostream& report) {
    ui::PropertyPage* sdo = sheet.Page(0);
    if (!sdo || !PumpUntil([] { return GetCanAccess()->IsReady(); }, 10000)) {
        report << "fault the sheet did not go online\n";
        return;
    }
    auto set = [&](int id, const std::string& text) {
        if (!sdo->SetControlText(id, text))
            report << "fault no control " << id << "\n";
    };
    auto press = [&](ui::PropertyPage* page, int id) {
        if (!page->PressButton(id))
            report << "fault no button " << id << "\n";
    };
    set(kCtlGenAccNode, std::to_string(kNode));
    set(kCtlGenAccSubIndex, "0");
    for (uint8_t code = 1; code <= 9; ++code) {
        char index[8];
        std::snprintf(index, sizeof index, "%04x", TypedObjectIndex(code));
        set(kCtlGenAccIndex, index);
        sdo->SelectControlEntry(kCtlGenAccType, code - 1);
        press(sdo, kCtlGenAccRead);
        report << "read " << int(code) << " " << sdo->ControlText(kCtlGenAccValue) << "\n";
    }
    for (const TypedWrite& w : TypedWrites()) {
        char index[8];
        std::snprintf(index, sizeof index, "%04x", TypedObjectIndex(w.code));
        set(kCtlGenAccIndex, index);
        sdo->SelectControlEntry(kCtlGenAccType, w.code - 1);
        set(kCtlGenAccValue, w.text);
        press(sdo, kCtlGenAccWrite);
    }
    // Refused before anything goes out: a value beyond its type, no node for NMT.
    sdo->SelectControlEntry(kCtlGenAccType, 1);
    set(kCtlGenAccValue, "128");
    press(sdo, kCtlGenAccWrite);
    set(kCtlGenAccNode, std::to_string(kOtherNode));
    for (int id : {kCtlGenAccNmtStart, kCtlGenAccNmtPreOp, kCtlGenAccNmtStop, kCtlGenAccNmtReset,
                   kCtlGenAccNmtResetComm})
        press(sdo, id);
    set(kCtlGenAccNode, "");
    press(sdo, kCtlGenAccNmtStart);
    set(kCtlGenAccNode, "0");
    press(sdo, kCtlGenAccNmtPreOp);

    sheet.SelectPage(1);
    ui::PropertyPage* pdo = sheet.Page(1);
    pdo->SetControlChecked(kCtlPdoHexMode, true);
    press(pdo, kCtlPdoHexMode);
    pdo->SetControlText(kCtlPdoId, "201");
    pdo->SetControlText(kCtlPdoData1, "11");
    pdo->SetControlText(kCtlPdoData2, "fe");
    press(pdo, kCtlPdoSend);
    pdo->SetControlText(kCtlPdoId, "800"); // 2048: no 11-bit identifier
    press(pdo, kCtlPdoSend);
    pdo->SetControlChecked(kCtlPdoHexMode, false);
    press(pdo, kCtlPdoHexMode);
    pdo->SetControlText(kCtlPdoId, "2047");
    pdo->SetControlText(kCtlPdoData1, "");
    pdo->SetControlText(kCtlPdoData2, "");
    press(pdo, kCtlPdoSend);
    press(pdo, kCtlSyncSend);
    // Let the last frames leave before the sheet closes.
    PumpUntil([] { return false; }, 200);
}

TEST(OnlineSheetsMenu, GenericAccessReadsAndWritesEveryTypeSendsNmtPdoAndSyncFrameByFrame) {
    VSimNodesOptions o;
    o.firstId = kNode;
    o.lastId = kOtherNode;
    o.typedObjects = true;
    const Outcome run = RunAgainstNodes(o, kCmGenericAccess, DriveGenericAccess);
    const std::vector<std::string>& lines = run.lines;

    // What the value field showed for each type.
    for (const char* line :
         {"read 1 1", "read 2 -1", "read 3 -32768", "read 4 -2147483647", "read 5 0xab",
          "read 6 0xbeef", "read 7 0xdeadbeef", "read 8 1.500000", "read 9 sim node"})
        EXPECT_TRUE(Has(lines, line)) << line;
    EXPECT_TRUE(Has(lines, "box The value does not fit the data type Int8."));
    EXPECT_TRUE(Has(lines, "box Enter the id of a node, or 0 to address all nodes."));
    EXPECT_TRUE(Has(lines, "box Invalid ID (the identifier must lie from 0 to 2047)"));

    // What node 2 took, and every request on its SDO channel.
    std::vector<VWrite> expected;
    for (const TypedWrite& w : TypedWrites())
        expected.push_back({TypedObjectIndex(w.code), 0, w.bytes});
    EXPECT_EQ(run.received, expected);
    const VHeard& heard = run.heard;
    const std::vector<std::vector<uint8_t>> requests = ExpectedSdoRequests();
    EXPECT_EQ(From(Bytes(heard.On(0x600 + kNode)), requests.front()), requests);

    // The NMT commands: five to node 3, none for the empty field, one to all.
    const std::vector<std::vector<uint8_t>> nmt = {{1, kOtherNode},    {0x80, kOtherNode},
                                                   {2, kOtherNode},    {0x81, kOtherNode},
                                                   {0x82, kOtherNode}, {0x80, 0}};
    EXPECT_EQ(From(Bytes(heard.On(0)), nmt.front()), nmt);
    // The frames by hand: 0x201 with two bytes, none on 2048, 0x7FF empty, SYNC.
    EXPECT_EQ(Bytes(heard.On(0x201)), (std::vector<std::vector<uint8_t>>{{0x11, 0xFE}}));
    EXPECT_TRUE(heard.On(0x800).empty());
    EXPECT_EQ(Bytes(heard.On(0x7FF)), (std::vector<std::vector<uint8_t>>{{}}));
    EXPECT_EQ(Bytes(heard.On(0x80)), (std::vector<std::vector<uint8_t>>{{}}));
}

/// Reads the identity of the LSS slave, gives it a new node id, then switches the bus to
/// 125 kbit/s, each sequence awaited until its end is told.
void DriveLss(ui::PropertySheet& sheet, std::ostream& report) {
    if (!PumpUntil([] { return GetCanAccess()->IsReady(); }, 10000)) {
        report << "fault the sheet did not go online\n";
        return;
    }
    sheet.SelectPage(1);
    ui::PropertyPage* id = sheet.Page(1);
    id->SetControlText(kCtlLssReadNode, std::to_string(kLssNode));
    id->PressButton(kCtlLssReadIdentity);
    for (int field : {kCtlLssVendor, kCtlLssProduct, kCtlLssRevision, kCtlLssSerial})
        report << "identity " << id->ControlText(field) << "\n";
    id->SetControlText(kCtlLssNewId, std::to_string(kNewLssId));
    size_t from = gHook->boxes.size();
    id->PressButton(kCtlLssConfigureNodeId);
    PumpUntil([&] { return BoxesWith(from, "LSS successfully finished") > 0; }, 5000);
    PumpUntil([] { return false; }, 1500); // a time-out of a silent slave is told meanwhile

    sheet.SelectPage(0);
    ui::PropertyPage* rate = sheet.Page(0);
    rate->SetControlText(kCtlLssBitRate, " 125");
    rate->SetControlText(kCtlLssDelay, "200");
    from = gHook->boxes.size();
    rate->PressButton(kCtlLssConfigureBitRate);
    PumpUntil([&] { return BoxesWith(from, "LSS successfully finished") > 0; }, 5000);
    PumpUntil([] { return false; }, 200);
}

std::vector<uint8_t> LssFrame(uint8_t specifier, std::vector<uint8_t> bytes = {}) {
    bytes.insert(bytes.begin(), specifier);
    bytes.resize(8, 0);
    return bytes;
}

std::vector<uint8_t> LssValue(uint8_t specifier, uint32_t v) {
    return LssFrame(specifier, Le(v, 4));
}

TEST(OnlineSheetsMenu, LssReadsTheIdentityGivesANewNodeIdAndSwitchesTheBitRateFrameByFrame) {
    VSimNodesOptions o;
    o.firstId = kNode;
    o.lastId = kNode;
    o.lssId = kLssNode;
    const Outcome run = RunAgainstNodes(o, kCmLss, DriveLss);
    const std::vector<std::string>& lines = run.lines;

    const VLssAddress a = kSimLssAddress;
    for (uint32_t v : {a.vendor, a.product, a.revision, a.serial})
        EXPECT_TRUE(Has(lines, "identity " + std::to_string(v))) << v;
    const VHeard& heard = run.heard;
    const std::vector<std::vector<uint8_t>> requests = {
        // the node id: waiting mode, the selection by address, the id, store, waiting mode
        LssFrame(0x04, {0}), LssValue(0x40, a.vendor), LssValue(0x41, a.product),
        LssValue(0x42, a.revision), LssValue(0x43, a.serial), LssFrame(0x11, {kNewLssId}),
        LssFrame(0x17), LssFrame(0x04, {0}),
        // the bit rate: configuration mode, table index 4, activation after 200 ms, store,
        // waiting mode
        LssFrame(0x04, {1}), LssFrame(0x13, {0, 4}), LssFrame(0x15, {200, 0}), LssFrame(0x17),
        LssFrame(0x04, {0})};
    EXPECT_EQ(Bytes(heard.On(0x7E5)), requests);
    EXPECT_EQ(Bytes(heard.On(0x7E4)), (std::vector<std::vector<uint8_t>>{
                                          LssFrame(0x44), LssFrame(0x11, {0}), LssFrame(0x17, {0}),
                                          LssFrame(0x13, {0}), LssFrame(0x17, {0})}));
    // The store after the switch came at the new rate.
    const std::vector<VHeardFrame> lss = heard.On(0x7E5);
    ASSERT_EQ(lss.size(), requests.size());
    EXPECT_EQ(lss[10].kbit, run.kbit);
    EXPECT_EQ(lss[11].kbit, 125u);
    EXPECT_EQ(heard.storedNodeId, kNewLssId);
    EXPECT_EQ(heard.storedBitIndex, 4);
    EXPECT_EQ(2, std::count(lines.begin(), lines.end(), "box LSS successfully finished"));
}

TEST(OnlineSheetsMenu, LssWithASilentSlaveSelectsReleasesTheBusAndConfiguresNothing) {
    VSimNodesOptions o;
    o.firstId = kNode;
    o.lastId = kNode;
    o.lssId = kLssNode;
    o.lssSilent = true;
    const Outcome run =
        RunAgainstNodes(o, kCmLss, [](ui::PropertySheet& sheet, std::ostream& report) {
            if (!PumpUntil([] { return GetCanAccess()->IsReady(); }, 10000)) {
                report << "fault the sheet did not go online\n";
                return;
            }
            sheet.SelectPage(1);
            ui::PropertyPage* id = sheet.Page(1);
            const VLssAddress a = kSimLssAddress;
            id->SetControlText(kCtlLssVendor, std::to_string(a.vendor));
            id->SetControlText(kCtlLssProduct, std::to_string(a.product));
            id->SetControlText(kCtlLssRevision, std::to_string(a.revision));
            id->SetControlText(kCtlLssSerial, std::to_string(a.serial));
            id->SetControlText(kCtlLssNewId, std::to_string(kNewLssId));
            id->PressButton(kCtlLssConfigureNodeId);
            PumpUntil([] { return false; }, 1800); // the slave's time to answer runs out
        });
    const std::vector<std::string>& lines = run.lines;

    const VLssAddress a = kSimLssAddress;
    const VHeard& heard = run.heard;
    EXPECT_EQ(Bytes(heard.On(0x7E5)),
              (std::vector<std::vector<uint8_t>>{
                  LssFrame(0x04, {0}), LssValue(0x40, a.vendor), LssValue(0x41, a.product),
                  LssValue(0x42, a.revision), LssValue(0x43, a.serial), LssFrame(0x04, {0})}));
    EXPECT_TRUE(heard.On(0x7E4).empty());
    EXPECT_EQ(heard.storedNodeId, 0xFF);
    // The nodes are brought back to pre-operational after the time-out.
    const std::vector<std::vector<uint8_t>> nmt = Bytes(heard.On(0));
    ASSERT_FALSE(nmt.empty());
    EXPECT_EQ(nmt.back(), (std::vector<uint8_t>{0x80, 0}));
    EXPECT_FALSE(Has(lines, "box LSS successfully finished"));
}

} // namespace
