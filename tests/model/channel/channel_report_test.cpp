// How nodes, objects and connections are named in a report.

#include "fake_owner.h"
#include "model/channel/channel_report.h"

#include "base/reports/report.h"
#include "base/reports/report_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zeltest::FakeOwner;

TEST(ChannelReport, NodesChannelsAndConnections) {
    FakeOwner n5(5), n12(12);
    n5.mName = "Pump";
    std::unique_ptr<VChannel> sub(n5.Make(0x1400, 1, kAccessRW, 7, 0, "COB-ID"));
    std::unique_ptr<VChannel> obj(n12.Make(0x6200, -1, kAccessRW, 7, 0, "Out"));
    const std::string node = ReportText(kResReportNode);

    struct Case {
        bool hex;
        std::string expected;
    };
    const Case cases[] = {{false, node + "5 .COB-ID (1400,1)"},
                          {true, node + "0x5 .COB-ID (1400,1)"}};
    for (const Case& c : cases) {
        gShowNodeIdHex = c.hex;
        VReport r;
        ReportChannel(r, *sub, true);
        EXPECT_EQ(r.GetText(), c.expected);
    }
    gShowNodeIdHex = false;

    VReport r;
    ReportChannel(r, *obj, false);
    r.AddIndexSubIndex(VIndexSubIndex(0x1A0F, 0x1F, true));
    r.AddIndexSubIndex(VIndexSubIndex(0x100, 0, false));
    EXPECT_EQ(r.GetText(), "Out (6200) (1a0f,1f) (100)");

    VReport line;
    ReportNodeLine(line, &n5);
    EXPECT_EQ(line.GetText(), node + "5 Pump ");

    VReport cn;
    ReportConnection(cn, *sub, *obj);
    EXPECT_EQ(cn.GetText(), ReportText(kResReportConnection) + node + "5 .COB-ID (1400,1)\n -> " +
                                node + "12 .Out (6200)");

    gReport.Clear();
    ReportChannel(*obj, true);
    EXPECT_EQ(gReport.GetText(), node + "12 .Out (6200)");
    EXPECT_EQ(cn.GetCount(), 0);
}

} // namespace
