// Link establishing of a node's map: every link the node produces is placed
// into PDOs (the steps in establish_*.cpp), and links without a real sender are
// warned about.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/pdomap/establish_run.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "model/channel/channel_report.h"

VMapStruct* VMapStruct::MapOf(const VChannelOwner* node) const {
    if (node == &mNode->Owner())
        return const_cast<VMapStruct*>(this);
    return mMapOf ? mMapOf(node) : nullptr;
}

void VMapStruct::EstablishLinks() {
    VChannelOwner& owner = Owner();
    VEstablishRun run(*this);
    VNodeCnxnIterator it(mMgr, &owner);
    while (VCnxn* link = it.Next()) {
        if (link->IsAssigned())
            continue;
        VChannel* end = link->GetChannelOnNode(&owner);
        VChannel* partner = link->GetPartnerOnNode(&owner);
        if (!end || !partner || !VChannel::IsSender(end, partner))
            continue;
        if (run.Establish(*link, end, partner))
            link->SetAssigned(true);
    }
}

void VMapStruct::WarnNoRealSender() {
    VChannelOwner& owner = Owner();
    VNodeCnxnIterator it(mMgr, &owner);
    while (VCnxn* link = it.Next()) {
        if (link->IsAssigned())
            continue;
        VChannel* a = link->GetSrc();
        VChannel* b = link->GetDst();
        if (VChannel::IsSender(a, b) || VChannel::IsSender(b, a))
            continue;
        mReport->Add(0, "WARNING: The following connection does not contain a real sender "
                        "?!?!?!\n");
        VReportIndent indent(*mReport);
        ReportConnection(*mReport, *a, *b);
        mReport->NewLine();
    }
}
