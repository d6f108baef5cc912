// Linking two nodes of real device files in the started program as a user
// does: Connect graphically from the first box's menu and a click on the
// second box open the graphic connection dialog, where a link is drawn with
// two clicks; Recalculate PDOs writes the PDOs; the project saved, closed and
// opened again has the same links, identifiers and mappings, and the DCFs read
// back by the device-file reader hold them. With the mouse alone: a bare drag
// from box to box moves the box; the box's menu starts a drag-connect that the
// mouse carries to the other box, the dialog's link is drawn with mouse clicks
// and after OK the two nodes' PDOs carry it.

#include "base/gconfig/global_configuration.h"
#include "base/projdir/project_dir.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/popup_menu.h"
#include "base/lang/resstr.h"
#include "res/res_ids.h"
#include "diagram/nodecfg/nodecfg.h"
#include "editor/assignment/assignment_dlg.h"
#include "editor/graphcnxn/graph_cnxn_dlg.h"
#include "toolkit/grid/grid.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_window.h"
#include "include/canopen/object_index.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/recalc/recalc.h"
#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/lang/rcloader.h"
#include "uikit/reports/report_dlg.h"
#include "in_process_program.h"
#include "network_links.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/wx.h>
#include <wx/dcmemory.h>

#include <map>
#include <optional>

namespace fs = std::filesystem;

bool IsNodeEdition() {
    return false;
}

ui::Application* zeltest::CreateTestApplication() {
    return new VzelApp;
}

namespace {

/// Sends a mouse event to the window as the toolkit would.
void Mouse(wxWindow& window, wxEventType type, wxPoint at) {
    wxMouseEvent ev(type);
    ev.SetPosition(at);
    ev.SetEventObject(&window);
    ev.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
    ev.m_rightDown = type == wxEVT_RIGHT_DOWN;
    window.GetEventHandler()->ProcessEvent(ev);
}

/// The first point of the network window over the box.
std::optional<wxPoint> PointOver(VZelWindow& window, VDAOGBFunctionBlock& box) {
    const wxSize size = window.GetClientSize();
    for (int y = 0; y < size.GetHeight(); y += 2)
        for (int x = 0; x < size.GetWidth(); x += 2)
            if (box.HitTest(window.DeviceToLogical({x, y})))
                return wxPoint(x, y);
    return std::nullopt;
}

/// A left click on a row of the diagram, scrolled into view first.
void ClickRow(VODListBox& diagram, VGraphSide side, int row) {
    const wxRect r = diagram.RowRect(side, row);
    int ppu = 0;
    diagram.GetScrollPixelsPerUnit(nullptr, &ppu);
    if (ppu > 0)
        diagram.Scroll(-1, std::max(0, r.GetTop() - r.GetHeight()) / ppu);
    const wxPoint at = diagram.CalcScrolledPosition(
        wxPoint(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2));
    Mouse(diagram, wxEVT_LEFT_DOWN, at);
    Mouse(diagram, wxEVT_LEFT_UP, at);
}

/// The COB-ID of the node's transmit (or receive) PDO that maps the object; empty when no
/// PDO maps it.
std::optional<uint32_t> CobIdOfPdoMapping(const VNetNode& node, const VChannel& object,
                                          bool transmit) {
    auto number = [](const VChannel* c) -> std::optional<uint32_t> {
        if (!c)
            return std::nullopt;
        try {
            return static_cast<uint32_t>(std::stoul(c->GetValue().GetParameterValue(), nullptr, 0));
        } catch (...) {
            return std::nullopt;
        }
    };
    const uint16_t maps = transmit ? canopen::kIdxTxPdoMapFirst : canopen::kIdxRxPdoMapFirst;
    const uint16_t comms = transmit ? canopen::kIdxTxPdoCommFirst : canopen::kIdxRxPdoCommFirst;
    for (uint16_t n = 0; n < 512; ++n) {
        const auto count = number(node.FindObject(maps + n, 0, true));
        for (uint32_t sub = 1; count && sub <= std::min<uint32_t>(*count, 64); ++sub) {
            const auto value = number(node.FindObject(maps + n, static_cast<uint8_t>(sub), true));
            if (value && (*value >> 16) == object.GetIndex() &&
                ((*value >> 8) & 0xFF) == object.GetSubIndex())
                return number(node.FindObject(comms + n, 1, true));
        }
    }
    return std::nullopt;
}

class LinkDialogs : public zeltest::InProcessProgram {
protected:
    void TearDown() override {
        gCnxnMgr.RemoveAll(); // its links name the objects of the nodes that go now
        InProcessProgram::TearDown();
    }
    void PickDirectory(const fs::path& path) {
        hook.AnswerNextDialog([path](ui::Dialog& d) {
            d.SetControlText(kCtlDirPath, path.string());
            d.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
    }
    static std::vector<VDAOGBFunctionBlock*> Boxes() {
        std::vector<VDAOGBFunctionBlock*> out;
        gIS->mRoot->ForEach([&](VDisplayableObject& o) {
            if (VDAOGBFunctionBlock* b = o.AsNodeBox())
                out.push_back(b);
            return 0;
        });
        return out;
    }
    /// Two nodes (ids 1 and 2) of shared device files with a producer on the first that fits
    /// a consumer on the second; false when the corpus has no such pair.
    bool BuildTwoLinkableNodes() {
        auto eds = zeltest::SharedEdsFiles();
        if (eds.size() < 2)
            return false;
        gIS->mRoot->AppendNode();
        auto nodes = zeltest::NetNodes();
        if (nodes.size() != 2)
            return false;
        for (size_t i = 0; i < eds.size(); ++i)
            for (size_t j = 0; j < eds.size(); ++j) {
                if (i == j || nodes[0]->LoadFile(eds[i].string()) != 1 ||
                    nodes[1]->LoadFile(eds[j].string()) != 1)
                    continue;
                nodes[0]->SetNodeId(1);
                nodes[1]->SetNodeId(2);
                nodes[0]->SetName("Producer");
                nodes[1]->SetName("Consumer");
                for (VChannel* s : zeltest::MappableEntries(nodes[0]))
                    for (VChannel* r : zeltest::MappableEntries(nodes[1]))
                        if (VChannel::CanConnect(s, r) && VChannel::IsSender(s, r) &&
                            !VChannel::IsSender(r, s) && !VChannel::IsSender(r, nullptr) &&
                            Placeable(s, r)) {
                            producer = s;
                            consumer = r;
                            return true;
                        }
            }
        return false;
    }
    /// The rows of the producer (left column) and the consumer (right column); false, with a
    /// failure, when the diagram does not show both.
    bool LinkRows(const VODListBox& diagram, int& left, int& right) const {
        const auto& l = diagram.Column(kLeft);
        const auto& r = diagram.Column(kRight);
        left = static_cast<int>(std::find(l.begin(), l.end(), producer) - l.begin());
        right = static_cast<int>(std::find(r.begin(), r.end(), consumer) - r.begin());
        const bool shown = left < static_cast<int>(l.size()) && right < static_cast<int>(r.size());
        EXPECT_TRUE(shown) << "the diagram does not show the producer and the consumer";
        return shown;
    }
    /// True when a recalculation places a link between the two without a finding.
    static bool Placeable(VChannel* s, VChannel* r) {
        VCnxn* link = gCnxnMgr.Add(new VCnxn(s, r, VPDOTransmissionType(), 3));
        const int findings = Recalculate(gCnxnMgr, gReport, {.reportOnly = true});
        gCnxnMgr.Remove(link);
        return findings == 0;
    }
    /// The PDO objects of a node: address and parameter value of every entry 0x1400..0x1BFF.
    static std::map<std::string, std::string> PdoObjects(const VNetNode& node) {
        std::map<std::string, std::string> out;
        VChannelListIter it(node.GetObjects(), false, true, false, true);
        while (VChannel* c = it.Next())
            if (c->GetIndex() >= canopen::kIdxRxPdoCommFirst &&
                c->GetIndex() <= canopen::kIdxTxPdoMapLast && c->HasSubIndex())
                out[std::to_string(c->GetIndex()) + "." + std::to_string(c->GetSubIndex())] =
                    c->GetValue().GetParameterValue();
        return out;
    }
    /// The diagram painted into a bitmap shows its one link as a dark line between the two
    /// columns, and nothing there at a row without link.
    static void ExpectLinkLineDrawn(VODListBox& diagram) {
        const wxSize size = diagram.DiagramSize();
        ASSERT_GT(size.GetWidth(), 0);
        wxBitmap bitmap(size.GetWidth(), std::min(size.GetHeight(), 30000));
        {
            wxMemoryDC dc(bitmap);
            diagram.Draw(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        auto darkNear = [&](wxPoint p) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p.x + dx;
                    const int y = p.y + dy;
                    if (x >= 0 && y >= 0 && x < image.GetWidth() && y < image.GetHeight() &&
                        image.GetRed(x, y) < 64 && image.GetGreen(x, y) < 64 &&
                        image.GetBlue(x, y) < 64)
                        return true;
                }
            return false;
        };
        const auto [a, b] = diagram.LinkLine(0);
        ASSERT_LT(a.x, b.x);
        for (int k = 1; k < 8; ++k) {
            const wxPoint on(a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8);
            EXPECT_TRUE(darkNear(on)) << "no line at " << on.x << "," << on.y;
        }
        // Between the columns beside the line: white.
        const int x = (a.x + b.x) / 2;
        const int free = std::max(a.y, b.y) + 40 < image.GetHeight() ? std::max(a.y, b.y) + 40
                                                                     : std::min(a.y, b.y) - 40;
        if (free > 0 && std::abs(free - (a.y + b.y) / 2) > 20) {
            EXPECT_FALSE(darkNear({x, free})) << "a line where there is no link";
        }
    }
    /// The links as "node.index.sub>node.index.sub" lines.
    static std::vector<std::string> LinkTexts() {
        std::vector<std::string> out;
        VCnxnIterator it(&gCnxnMgr);
        auto text = [](const VChannel* c) {
            return std::to_string(c->GetNode()->GetNodeId().GetId()) + "." +
                   std::to_string(c->GetIndex()) + "." + std::to_string(c->GetSubIndex());
        };
        while (VCnxn* c = it.Next())
            if (c->IsComplete())
                out.push_back(text(c->GetSrc()) + ">" + text(c->GetDst()));
        std::sort(out.begin(), out.end());
        return out;
    }

    VChannel* producer = nullptr;
    VChannel* consumer = nullptr;
};

TEST_F(LinkDialogs, DragConnectedNodesRecalculatedSavedAndOpenedAgainKeepTheirPdos) {
    if (!BuildTwoLinkableNodes())
        GTEST_SKIP() << "the shared device files are missing or none fit";
    auto boxes = Boxes();
    ASSERT_EQ(2u, boxes.size());

    // Connect graphically from the first box's menu, then a click on the second box.
    bool dialogShown = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dialog = dynamic_cast<VGraphCnxnDlg*>(&d);
        EXPECT_NE(dialog, nullptr) << d.ResourceId();
        if (!dialog)
            return ui::kIdCancel;
        dialogShown = true;
        VODListBox& diagram = *dialog->Diagram();
        if (int l = 0, r = 0; LinkRows(diagram, l, r)) {
            diagram.ClickObject(kLeft, l);
            diagram.ClickObject(kRight, r);
        }
        EXPECT_EQ(1u, diagram.Links().size());
        if (diagram.Links().size() == 1)
            ExpectLinkLineDrawn(diagram);
        dialog->PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    boxes[0]->Activate();
    wxCommandEvent connect(wxEVT_MENU, ui::WxId(kCmContextCommand0 + 1));
    gZelApplication->Frame()->Client()->GetEventHandler()->ProcessEvent(connect);
    zeltest::PumpEvents();
    ASSERT_NE(gIS->mGraphicNodeCnxnSrc, nullptr) << "Connect graphically did not start";
    VZelWindow* window = gZelApplication->Frame()->Client();
    const std::optional<wxPoint> over = PointOver(*window, *boxes[1]);
    ASSERT_TRUE(over.has_value()) << "the second box is not in the window";
    window->EvLButtonDown({over->x, over->y});
    window->EvLButtonUp({over->x, over->y});
    zeltest::PumpEvents();
    ASSERT_TRUE(dialogShown);
    std::string seen;
    for (int d : hook.Dialogs())
        seen += std::to_string(d) + " ";
    for (const auto& b : hook.Boxes())
        seen += "[" + b.text + "] ";
    ASSERT_EQ(1u, gCnxnMgr.GetCount()) << seen;

    // Recalculate PDOs, the identifiers kept, the report confirmed.
    if (gCnxnMgr.HasMarkedPdos())
        hook.AnswerNextBox(ui::kIdNo);
    hook.AnswerNextDialog([](ui::Dialog& d) {
        EXPECT_NE(dynamic_cast<VReportDlg*>(&d), nullptr);
        return ui::kIdOk;
    });
    Choose(kCmRecalculate);
    auto nodes = zeltest::NetNodes();
    ASSERT_EQ(2u, nodes.size());
    const auto links = LinkTexts();
    ASSERT_EQ(1u, links.size());
    const auto pdos0 = PdoObjects(*nodes[0]);
    const auto pdos1 = PdoObjects(*nodes[1]);

    const fs::path project = dir / "linked";
    PickDirectory(project);
    Choose(kCmSaveProjectAs);
    ASSERT_TRUE(fs::exists(project / "D001.DCF"));
    Choose(kCmNewProject);
    EXPECT_EQ(0u, gCnxnMgr.GetCount());
    PickDirectory(project);
    Choose(kCmOpenProject);
    nodes = zeltest::NetNodes();
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(links, LinkTexts());
    EXPECT_EQ(pdos0, PdoObjects(*nodes[0]));
    EXPECT_EQ(pdos1, PdoObjects(*nodes[1]));

    // The device-file reader finds the same PDOs in the DCFs.
    VNetNode first;
    VNetNode second;
    ASSERT_EQ(1, first.LoadFile((project / "D001.DCF").string()));
    ASSERT_EQ(1, second.LoadFile((project / "D002.DCF").string()));
    EXPECT_EQ(pdos0, PdoObjects(first));
    EXPECT_EQ(pdos1, PdoObjects(second));
}

TEST_F(LinkDialogs, DragConnectWithTheMouseOpensTheDialogWhoseLinkReachesThePdos) {
    if (!BuildTwoLinkableNodes())
        GTEST_SKIP() << "the shared device files are missing or none fit";
    auto boxes = Boxes();
    ASSERT_EQ(2u, boxes.size());
    VDAOGBFunctionBlock* source = boxes[0];
    VDAOGBFunctionBlock* target = boxes[1];
    VZelWindow& window = *gZelApplication->Frame()->Client();
    bool dialogShown = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dialog = dynamic_cast<VGraphCnxnDlg*>(&d);
        EXPECT_NE(dialog, nullptr) << d.ResourceId();
        if (!dialog)
            return ui::kIdCancel;
        dialogShown = true;
        // The box the drag started from on the left, the drop target on the right.
        EXPECT_EQ("Producer", dialog->ControlText(kCtlGraphFirstName));
        EXPECT_EQ("Consumer", dialog->ControlText(kCtlGraphSecondName));
        VODListBox& diagram = *dialog->Diagram();
        int l = 0;
        int r = 0;
        if (!LinkRows(diagram, l, r))
            return ui::kIdCancel;
        ClickRow(diagram, kLeft, l);
        EXPECT_EQ(VGraphMode::kLinking, diagram.Mode());
        ClickRow(diagram, kRight, r);
        EXPECT_EQ(1u, diagram.Links().size());
        dialog->PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });

    // A bare drag from one box onto the other moves the box and opens nothing.
    auto from = PointOver(window, *source);
    auto onto = PointOver(window, *target);
    ASSERT_TRUE(from && onto) << "the boxes are not in the window";
    Mouse(window, wxEVT_LEFT_DOWN, *from);
    Mouse(window, wxEVT_MOTION, (*from + *onto) / 2);
    Mouse(window, wxEVT_MOTION, *onto);
    Mouse(window, wxEVT_LEFT_UP, *onto);
    zeltest::PumpEvents();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(nullptr, gIS->mGraphicNodeCnxnSrc);

    // The drag-connect: the first box's menu starts it, the mouse carries it over to the
    // second box and the press there drops it.
    from = PointOver(window, *source);
    onto = PointOver(window, *target);
    ASSERT_TRUE(from && onto) << "the boxes are not in the window";
    std::optional<VPopupMenu> shownMenu;
    VGrMnWindow::SetPopupShower([&](const VPopupMenu& menu, ui::Point) { shownMenu = menu; });
    Mouse(window, wxEVT_LEFT_DOWN, *from);
    Mouse(window, wxEVT_LEFT_UP, *from);
    Mouse(window, wxEVT_RIGHT_DOWN, *from);
    Mouse(window, wxEVT_RIGHT_UP, *from);
    VGrMnWindow::SetPopupShower(nullptr);
    ASSERT_TRUE(shownMenu.has_value()) << "the box shows no menu";
    int connect = -1;
    for (const VPopupItem& item : shownMenu->mItems)
        if (item.mText == VResStr(kResMenuConnect).GetText() && !item.IsGrayed())
            connect = item.mId;
    ASSERT_GE(connect, 0) << "the box's menu offers no graphic connection";
    wxCommandEvent choice(wxEVT_MENU, ui::WxId(connect));
    window.GetEventHandler()->ProcessEvent(choice);
    zeltest::PumpEvents();
    ASSERT_NE(gIS->mGraphicNodeCnxnSrc, nullptr) << "the drag-connect did not start";
    EXPECT_FALSE(dialogShown);
    for (int k = 1; k <= 4; ++k)
        Mouse(window, wxEVT_MOTION, *from + (*onto - *from) * k / 4);
    Mouse(window, wxEVT_LEFT_DOWN, *onto);
    Mouse(window, wxEVT_LEFT_UP, *onto);
    zeltest::PumpEvents();
    ASSERT_TRUE(dialogShown);
    EXPECT_EQ(nullptr, gIS->mGraphicNodeCnxnSrc);

    // OK recalculated the PDOs: the producer's transmit PDO and the consumer's receive PDO
    // map the two objects on one valid identifier.
    ASSERT_EQ(1u, gCnxnMgr.GetCount());
    EXPECT_NE(gCnxnMgr.FindBetween(producer, consumer), nullptr);
    const auto sent = CobIdOfPdoMapping(*producer->GetNode(), *producer, true);
    const auto received = CobIdOfPdoMapping(*consumer->GetNode(), *consumer, false);
    ASSERT_TRUE(sent.has_value()) << "no transmit PDO maps " << producer->GetName();
    ASSERT_TRUE(received.has_value()) << "no receive PDO maps " << consumer->GetName();
    EXPECT_EQ(*sent & 0x1FFFFFFFu, *received & 0x1FFFFFFFu);
    EXPECT_EQ(0u, *sent & 0x80000000u);
    EXPECT_EQ(0u, *received & 0x80000000u);
}

} // namespace

namespace {

/// The grid line of the assignment dialog that shows the object without partner.
int FreeLineOf(VAssignmentLines& lines, const VChannel* object) {
    for (int i = 0; i < lines.Count(); ++i)
        if (lines.At(i)->GetSrc() == object && !lines.At(i)->GetDst())
            return i;
    return -1;
}

TEST_F(LinkDialogs, PdoAssignmentLinksInTheGridAndOkRecalculates) {
    if (!BuildTwoLinkableNodes())
        GTEST_SKIP() << "the shared device files are missing or none fit";
    bool shown = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dialog = dynamic_cast<VAssignmentDlg*>(&d);
        EXPECT_NE(dialog, nullptr) << d.ResourceId();
        if (!dialog)
            return ui::kIdCancel;
        shown = true;
        const int line = FreeLineOf(dialog->Lines(), producer);
        EXPECT_GE(line, 0);
        // A node id that no node has leaves the line as it was.
        EXPECT_FALSE(dialog->GetGrid()->EditCell(line, kAssignPartnerId, "99"));
        EXPECT_TRUE(dialog->GetGrid()->EditCell(line, kAssignPartnerId, "2"));
        EXPECT_EQ("Consumer", dialog->Lines().CellText(line, kAssignPartnerName));
        EXPECT_TRUE(dialog->GetGrid()->EditCell(line, kAssignPartnerObject, consumer->GetName()));
        EXPECT_NE(gCnxnMgr.FindBetween(producer, consumer), nullptr);
        dialog->PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    Boxes()[0]->Activate();
    wxCommandEvent assign(wxEVT_MENU, ui::WxId(kCmContextCommand0 + 2));
    gZelApplication->Frame()->Client()->GetEventHandler()->ProcessEvent(assign);
    zeltest::PumpEvents();
    ASSERT_TRUE(shown);
    // Rebuilt from the PDOs the recalculation wrote.
    ASSERT_EQ(1u, gCnxnMgr.GetCount());
    EXPECT_NE(gCnxnMgr.FindBetween(producer, consumer), nullptr);
}

TEST_F(LinkDialogs, PdoAssignmentCancelPutsBackADeletedLink) {
    if (!BuildTwoLinkableNodes())
        GTEST_SKIP() << "the shared device files are missing or none fit";
    gCnxnMgr.Add(new VCnxn(producer, consumer, VPDOTransmissionType(), 3));
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto* dialog = dynamic_cast<VAssignmentDlg*>(&d);
        if (!dialog)
            return ui::kIdCancel;
        VAssignmentLines& lines = dialog->Lines();
        int line = -1;
        for (int i = 0; i < lines.Count(); ++i)
            if (lines.At(i)->GetDst() == consumer)
                line = i;
        EXPECT_GE(line, 0);
        dialog->GetGrid()->SelectRow(line);
        dialog->PressButton(kCtlAssignDelete);
        EXPECT_EQ(gCnxnMgr.FindBetween(producer, consumer), nullptr);
        dialog->PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    // The dialog the node box's command runs; the command rebuilds the links from the
    // nodes afterwards, so the manager is looked at right after the dialog.
    EXPECT_EQ(ui::kIdCancel, RunAssignmentDlg(nullptr, *producer->GetNode()));
    VCnxn* back = gCnxnMgr.FindBetween(producer, consumer);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTransmissionType().GetPriority(), 3);
    EXPECT_EQ(1u, gCnxnMgr.GetCount());
}

} // namespace
