#include "exports/idlist/reserved_conflicts.h"

#include "base/reports/report.h"
#include "base/types/pdo_cob_id.h"
#include "exports/dbc/dbc_export.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cobid/dbt_file.h"
#include "linking/recalc/recalc.h"
#include "model/channel/channel.h"
#include "model/channel/channel_owner.h"
#include "model/channel/channel_report.h"
#include "model/channel/chlist.h"
#include "model/nodeiter/node_iter.h"

namespace {

bool IsPdoCommunication(uint16_t index) {
    return (index >= 0x1400 && index <= 0x15FF) || (index >= 0x1800 && index <= 0x19FF);
}

} // namespace

int ReportReservedIdConflicts(const VDBTGridList& list, const std::vector<VChannelOwner*>& nodes,
                              VReport& report) {
    int found = 0;
    for (const VChannelOwner* node : nodes) {
        const VChannelList* objects = node->GetObjectList();
        for (int i = 0; objects && i < objects->GetSlotCount(); ++i) {
            VChannel* comm = objects->GetSlot(i);
            if (!comm || !IsPdoCommunication(comm->GetIndex()) || !comm->GetElements() ||
                comm->GetElements()->GetCount() == 0 || !comm->HasPdoMark())
                continue;
            const std::optional<uint32_t> value = ReadSubNumber(comm, 1);
            if (!value)
                continue;
            const VPDOCobId cobId = VPDOCobId::FromValue(*value);
            if (!cobId.IsValid())
                continue;
            VDBTIter reserved(&list);
            while (const sDBTInfo* entry = reserved.Next()) {
                if (ReadReservedIdText(entry->mId).mId != cobId.GetId())
                    continue;
                ReportChannel(report, *comm->FindElementBySubIndex(1), true);
                report.Add(1, "   \t\tFix PDO! \t\t");
                report.Add(0, entry->mId + " " + entry->mComment + "\n");
                ++found;
            }
        }
    }
    return found;
}

void CheckReservedIdConflicts(const VDBTGridList& list) {
    std::vector<VChannelOwner*> nodes;
    VNodeIdIterator it;
    while (VChannelOwner* node = it.NextOwner())
        nodes.push_back(node);
    gReport.Clear();
    gReport.Add(0, "DBT conflicts:\n");
    if (ReportReservedIdConflicts(list, nodes, gReport) == 0) {
        gReport.Clear();
        return;
    }
    gReport.Show(false);
    gReport.Clear();
    Recalculate(gCnxnMgr, gReport, {.confirmReport = false, .reassignAll = false});
}
