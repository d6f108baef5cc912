#include "exports/idlist/id_list.h"

#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "linking/cobid/dbt_file.h"
#include "res/res_ids.h"

#include <cstdio>

namespace {

/// Room the closing line of a report that could not take every line needs.
constexpr size_t kOverflowReserve = 96;

std::string Numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

} // namespace

std::string& VUsedIDList::operator[](size_t id) {
    if (id < kSize)
        return mNames[id];
    mSpare.clear();
    return mSpare;
}

const std::string& VUsedIDList::operator[](size_t id) const {
    return id < kSize ? mNames[id] : mSpare;
}

size_t VUsedIDList::CountNamed() const {
    size_t n = 0;
    for (const std::string& name : mNames)
        n += name.empty() ? 0 : 1;
    return n;
}

VExportContainerDataList::~VExportContainerDataList() {
    AddStandardNames();
}

void VExportContainerDataList::AddMessage(const VSDXMsg& message, const std::vector<VSDXSig>&) {
    if (message.mId >= VUsedIDList::kSize)
        return; // a 29-bit identifier
    mNames[message.mId] = message.mName;
    MarkId(message.mId);
}

void VExportContainerDataList::AddIfFree(uint32_t id, const std::string& name) {
    if (!IsIdFree(VPDOCobId::FromValue(id)))
        return;
    mNames[id] = name;
    MarkId(id);
}

void VExportContainerDataList::AddStandardNames() {
    AddIfFree(0, "NMT");
    AddIfFree(0x80, "SYNC");
    AddIfFree(0x100, "TIME");
    for (int n = 1; n <= 127; ++n)
        AddIfFree(0x80 + n, Numbered("EMCY %d", n));
    for (int n = 1; n <= 127; ++n)
        AddIfFree(0x600 + n, Numbered("CSDO_%03d", n));
    for (int n = 1; n <= 127; ++n)
        AddIfFree(0x580 + n, Numbered("SSDO_%03d", n));
    AddIfFree(0x7E4, "LSS Slave");
    AddIfFree(0x7E5, "LSS Master");
    if (!mNetwork.mReservedIdDirectory.empty()) {
        VDBTFileIter reserved(mNetwork.mReservedIdDirectory);
        while (const sDBTInfo* entry = reserved.Next())
            if (!entry->mComment.empty())
                AddIfFree(ReadReservedIdText(entry->mId).mId, entry->mComment);
    }
    AddIfFree(0x6E0, "SDO Manager");
    for (int n = 1; n <= 127; ++n)
        AddIfFree(0x700 + n, Numbered("HBGuard_%03d", n));
}

void CollectCobIdNames(VUsedIDList& names, const VSigdexNetwork& network) {
    VExportContainer container(new VExportContainerDataList(names, network), true);
    container.Open({});
    ExportNetwork(container, network);
}

void CollectCobIdNames(VUsedIDList& names) {
    CollectCobIdNames(names, VSigdexNetwork::Current());
}

bool AddReportLineWithin(VReport& report, const std::string& line, size_t reserve) {
    if (report.GetText().size() + line.size() + reserve >= VReport::kMaxLength)
        return false;
    report.Add(0, line);
    return true;
}

void FormatCobIdNames(const VUsedIDList& names, VReport& report) {
    report.Clear();
    report.Add(0, VResStr(kResUsedIdHeading));
    report.Add(0, "\n\n");
    size_t left = 0;
    for (size_t id = 0; id < VUsedIDList::kSize; ++id) {
        if (names[id].empty())
            continue;
        char number[48];
        std::snprintf(number, sizeof number, "%zu\t\t0x%zx\t\t", id, id);
        if (left > 0 || !AddReportLineWithin(report, number + names[id] + "\n", kOverflowReserve))
            ++left;
    }
    if (left > 0)
        report.Add(0, Numbered("... %d more identifiers in use are not listed.\n",
                               static_cast<int>(left)));
}

void ReportCobIdNames(const VUsedIDList& names) {
    FormatCobIdNames(names, gReport);
    gReport.Show(true);
}
