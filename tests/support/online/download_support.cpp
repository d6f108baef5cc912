// Project nodes, expected writes and accepting dictionaries for download tests.

#include "download_support.h"

#include "base/gconfig/concise_options.h"
#include "exports/concise/concise_list.h"
#include "model/channel/channel.h"
#include "model/channel/sdo_transfer.h"
#include "node_builder.h"

#include <cstdio>
#include <sstream>

namespace zelsim {

namespace {

/// Takes the bytes an entry's download would send.
class VRecordingSdo : public VSdoTransfer {
public:
    std::vector<uint8_t> bytes;
    bool SdoDownload(uint16_t, uint16_t, uint8_t, const uint8_t* d, uint32_t n, bool) override {
        bytes.assign(d, d + n);
        return true;
    }
    bool StartSdoDownload(uint16_t, uint16_t, uint8_t, const uint8_t* d, uint32_t n) override {
        bytes.assign(d, d + n);
        return true;
    }
    bool SdoDownloadFile(uint16_t, uint16_t, uint8_t, const std::string&, bool) override {
        return false;
    }
    bool StartSdoDownloadFile(uint16_t, uint16_t, uint8_t, const std::string&) override {
        return false;
    }
};

std::string Hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%x", v);
    return b;
}

void AddPdo(VNetNode& node, uint16_t comm, uint32_t cobId, uint16_t object) {
    using zeltest::AddRecord;
    using zeltest::AddVar;
    AddRecord(node, comm);
    AddVar(node, comm, 1, Hex(cobId))->GetValue().SetDefaultValue(Hex(cobId | 0x80000000u));
    AddVar(node, comm, 2, "254", 5);
    const uint16_t map = static_cast<uint16_t>(comm + 0x200);
    AddRecord(node, map);
    AddVar(node, map, 0, "2", 5);
    AddVar(node, map, 1, Hex(uint32_t(object) << 16 | 0x0108));
    AddVar(node, map, 2, Hex(uint32_t(object) << 16 | 0x0208));
}

} // namespace

std::ostream& operator<<(std::ostream& out, const VWrite& w) {
    out << Hex(w.index) << "," << int(w.subIndex) << ":";
    for (uint8_t b : w.data)
        out << " " << int(b);
    return out;
}

std::unique_ptr<VNetNode> MakeProjectNode(uint8_t id, int pdos, int objects) {
    auto node = std::make_unique<VNetNode>(id);
    FillProjectNode(*node, id, pdos, objects);
    return node;
}

void FillProjectNode(VNetNode& node, uint8_t id, int pdos, int objects) {
    using zeltest::AddVar;
    node.SetNodeId(id);
    node.SetName("node" + std::to_string(id));
    AddVar(node, 0x1000, -1, "0x191", 7, kAccessRO);
    for (int p = 0; p < pdos; ++p) {
        AddPdo(node, static_cast<uint16_t>(0x1400 + p), 0x200u + 0x100u * p + id,
               static_cast<uint16_t>(0x6200 + p));
        AddPdo(node, static_cast<uint16_t>(0x1800 + p), 0x180u + 0x100u * p + id,
               static_cast<uint16_t>(0x6000 + p));
    }
    AddVar(node, 0x1017, -1, std::to_string(100 + id), 6);
    for (int o = 1; o < objects; ++o) {
        if (o == 1)
            AddVar(node, 0x2000, o, "name of " + std::to_string(id), 9);
        else
            AddVar(node, 0x2000 + o / 200, static_cast<uint8_t>(o % 200), std::to_string(o * id),
                   7);
    }
}

std::vector<VWrite> ExpectedWrites(const VNetNode& node) {
    VNetNodeSortedDownloadIterator list(node, VDownloadOptions(VConciseOptions()), false);
    std::vector<VWrite> out;
    VRecordingSdo sdo;
    while (const VConciseEntry* e = list.Next()) {
        bool ok = false;
        sdo.bytes.clear();
        if (e->Download(node.GetNodeId().GetId(), false, false, ok, &sdo))
            out.push_back({e->GetIndex(), e->GetSubIndex(), sdo.bytes});
    }
    return out;
}

void AcceptWrites(VSimObjectDictionary& od, const std::vector<VWrite>& writes) {
    for (const VWrite& w : writes)
        od.AddDomain(w.index, w.subIndex, VSimAccess::ReadWrite, {}, 255);
}

void RecordWrites(VSimObjectDictionary& od, std::vector<VWrite>& into) {
    od.onWrite = [&into](uint16_t index, uint8_t sub, const std::vector<uint8_t>& data) {
        into.push_back({index, sub, data});
        return 0u;
    };
}

std::string FormatWrites(uint8_t node, const std::vector<VWrite>& writes) {
    std::ostringstream out;
    for (const VWrite& w : writes) {
        out << int(node) << " " << w.index << " " << int(w.subIndex) << " " << w.data.size();
        for (uint8_t b : w.data)
            out << " " << int(b);
        out << "\n";
    }
    return out.str();
}

std::vector<VWrite> ParseWrites(const std::string& report, uint8_t node) {
    std::vector<VWrite> out;
    std::istringstream in(report);
    int n, index, sub;
    size_t count;
    while (in >> n >> index >> sub >> count) {
        VWrite w{static_cast<uint16_t>(index), static_cast<uint8_t>(sub), {}};
        for (size_t i = 0; i < count; ++i) {
            int b = 0;
            in >> b;
            w.data.push_back(static_cast<uint8_t>(b));
        }
        if (n == node)
            out.push_back(w);
    }
    return out;
}

void AddManagerObjects(VSimObjectDictionary& od) {
    for (unsigned i = 1; i <= 127; ++i)
        od.AddDomain(0x1F22, static_cast<uint8_t>(i), VSimAccess::ReadWrite, {'o', 'l', 'd'},
                     0x10000);
    od.AddNumber(0x1F80, 0, VSimAccess::ReadWrite, 4, 0);
    od.AddNumber(0x1F82, 128, VSimAccess::ReadWrite, 1, 0);
    od.Add(0x1010, 1, VSimAccess::ReadWrite, {0, 0, 0, 0});
}

} // namespace zelsim
