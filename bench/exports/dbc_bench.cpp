// Benchmark: a network of 127 nodes, each sending 10 words in 3 transmit PDOs
// (1,270 links, to the next two nodes alternately), exported into a message
// database and read back. Prints both times. Targets: each under 200 ms.
// Usage: bench_exports_dbc [directory] (default: a temporary one).

#include "exports/dbc/dbc_export.h"
#include "libs/msgdb/msgdb.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/channel/channel_owner.h"
#include "model/channel/chlist.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kNodes = 127;
constexpr int kSent = 10;
constexpr int kPerPdo = 4;
constexpr double kTargetMs = 200.0;

class BenchNode : public VChannelOwner {
public:
    explicit BenchNode(uint16_t id) : mId(id), mName("Node " + std::to_string(id)) {}
    VNodeId GetNodeId() const override { return mId; }
    std::string GetName() const override { return mName; }
    const VChannelList* GetObjectList() const override { return &mObjects; }

    VChannel* Entry(uint16_t index, int sub, uint32_t type, const std::string& name,
                    const std::string& value = {}) {
        auto* ch = new VChannel(this);
        ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
        ch->GetValue().SetDataType(type);
        ch->SetName(name);
        if (!value.empty())
            ch->GetValue().SetParameterValue(value);
        return ch;
    }
    VChannel* Var(uint16_t index, const std::string& name) {
        VChannel* v = Entry(index, -1, 6, name);
        mObjects.Add(v);
        return v;
    }
    void Record(uint16_t index, const std::vector<std::string>& values) {
        VChannel* top = Entry(index, -1, 0, "rec");
        top->SetObjectType(9);
        top->AddElement(Entry(index, 0, 5, "count", std::to_string(values.size())));
        for (size_t i = 0; i < values.size(); ++i)
            top->AddElement(Entry(index, static_cast<int>(i + 1), 7, "sub", values[i]));
        mObjects.Add(top);
    }

    VNodeId mId;
    std::string mName;
    VChannelList mObjects;
};

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir =
        argc > 1 ? fs::path(argv[1])
                 : fs::temp_directory_path() / ("bench_dbc_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::unique_ptr<BenchNode>> nodes;
    std::vector<std::vector<VChannel*>> sent(kNodes), received(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        nodes.push_back(std::make_unique<BenchNode>(static_cast<uint16_t>(i + 1)));
        for (int j = 0; j < kSent; ++j) {
            sent[i].push_back(
                nodes[i]->Var(static_cast<uint16_t>(0x2000 + j), "Out" + std::to_string(j)));
            received[i].push_back(
                nodes[i]->Var(static_cast<uint16_t>(0x2100 + j), "In" + std::to_string(j)));
        }
    }
    uint32_t cobId = 0x200;
    size_t links = 0;
    for (int i = 0; i < kNodes; ++i) {
        for (int p = 0; p * kPerPdo < kSent; ++p, ++cobId) {
            std::vector<std::string> map;
            for (int j = p * kPerPdo; j < kSent && j < (p + 1) * kPerPdo; ++j)
                map.push_back(Hex((0x2000u + j) << 16 | 16));
            nodes[i]->Record(static_cast<uint16_t>(0x1800 + p), {Hex(cobId), "255"});
            nodes[i]->Record(static_cast<uint16_t>(0x1A00 + p), map);
        }
        for (int j = 0; j < kSent; ++j) {
            const int partner = (i + 1 + j % 2) % kNodes;
            gCnxnMgr.Add(new VCnxn(sent[i][j], received[partner][j], VPDOTransmissionType(), 0));
            ++links;
        }
    }
    VSigdexNetwork net;
    for (auto& n : nodes)
        net.mNodes.push_back(n.get());
    net.mLinks = &gCnxnMgr;
    net.mGeneratedBy = "bench";
    const fs::path file = dir / "BENCH.DBC";
    fs::remove(file);

    auto t0 = std::chrono::steady_clock::now();
    const bool written = ExportSigdexDatabase(file.string(), net);
    auto t1 = std::chrono::steady_clock::now();
    SigdexManager reader;
    SigdexHandle db = 0;
    const bool read = reader.OpenDatabase(file, db) == SigdexError::Ok;
    const size_t messages = read ? reader.Database(db)->Messages().size() : 0;
    auto t2 = std::chrono::steady_clock::now();
    const double exportMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double readMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    std::printf("network: %d nodes, %zu links\n", kNodes, links);
    std::printf("export: %.1f ms (%s, %ju bytes)\n", exportMs, written ? "written" : "FAILED",
                static_cast<uintmax_t>(written ? fs::file_size(file) : 0));
    std::printf("read back: %.1f ms (%zu messages)\n", readMs, messages);
    if (argc <= 1)
        fs::remove_all(dir);
    std::printf("target: export under 200 ms: %s\n",
                written && exportMs < kTargetMs ? "met" : "not met");
    std::printf("target: read back under 200 ms: %s\n",
                read && readMs < kTargetMs ? "met" : "not met");
    return written && read ? 0 : 1;
}
