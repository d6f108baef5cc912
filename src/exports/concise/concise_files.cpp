// The concise data files.

#include "exports/concise/concise_files.h"

#include "base/gconfig/global_configuration.h"
#include "base/projdir/project_dir.h"
#include "base/seams/msgbox.h"
#include "exports/concise/concise_list.h"
#include "model/channel/channel.h"
#include "model/channel/value_bytes.h"
#include "model/node/eds_header.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"
#include "platform/system/sys_profile.h"

#include <cstdio>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kMaxNodeId = 127;

void AppendLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

std::string Format(const char* format, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, args...);
    return buf;
}

void Tell(const std::string& text) {
    gMessageBoxOk(0, text.c_str());
}

/// Writes `bytes` into `path`; tells the user when that fails.
bool PutFile(const fs::path& path, const std::string& bytes, const std::string& name) {
    std::string error;
    if (sys::WriteFileAtomically(path, bytes, &error))
        return true;
    Tell("Error writing file " + name + " (" + error + ")");
    return false;
}

/// The data type and size a text line names for an entry.
uint32_t TextDataType(const VConciseEntry& e) {
    if (e.IsExplicit())
        return e.GetLength() == 4 ? 7 : 5;
    return e.GetDataType();
}

} // namespace

std::vector<uint8_t> ConciseEntryData(const VConciseEntry& entry) {
    const uint32_t size = entry.GetSize(false);
    std::vector<uint8_t> data;
    if (size == 0)
        return data;
    if (entry.IsExplicit()) {
        for (uint32_t i = 0; i < size; ++i)
            data.push_back(static_cast<uint8_t>(entry.GetValue() >> (8 * i)));
        return data;
    }
    VValueBytes bytes;
    const std::string text = entry.GetValueText(false);
    EncodeValueText(entry.GetDataType(), text, bytes);
    data.assign(bytes.Data(), bytes.Data() + std::min(bytes.length, size));
    // The 64-bit codes without a 64-bit reading carry a 32-bit number; the rest is zero.
    data.resize(size, 0);
    return data;
}

uint32_t AppendConciseBinary(const VNetNode& node, const VConciseOptions& options,
                             std::string& out) {
    VNetNodeSortedDownloadIterator list(node, options, false);
    const size_t countAt = out.size();
    AppendLittleEndian(out, 0, 4);
    uint32_t count = 0;
    while (const VConciseEntry* e = list.Next()) {
        const std::vector<uint8_t> data = ConciseEntryData(*e);
        if (data.empty())
            continue;
        AppendLittleEndian(out, e->GetIndex(), 2);
        AppendLittleEndian(out, e->GetSubIndex(), 1);
        AppendLittleEndian(out, static_cast<uint32_t>(data.size()), 4);
        out.append(reinterpret_cast<const char*>(data.data()), data.size());
        ++count;
    }
    for (int i = 0; i < 4; ++i)
        out[countAt + i] = static_cast<char>(count >> (8 * i));
    return count;
}

bool WriteConciseFile(const VNetNode& node, const fs::path& path, const VConciseOptions& options,
                      std::string* error) {
    std::string bytes;
    AppendConciseBinary(node, options, bytes);
    return sys::WriteFileAtomically(path, bytes, error);
}

std::string ConciseNodeText(const VNetNode& node, const VConciseOptions& options) {
    VNetNodeSortedDownloadIterator list(node, options, false);
    std::string lines;
    long count = 0;
    while (const VConciseEntry* e = list.Next()) {
        const uint32_t size = e->GetSize(false);
        if (size == 0)
            continue;
        ++count;
        lines += Format(" 0x%04x 0x%02x %2u/%-4lu", e->GetIndex(), e->GetSubIndex(),
                        TextDataType(*e), static_cast<unsigned long>(size));
        lines += " " + e->GetValueText(false) + "\n";
    }
    return Format(" ObjCount=%ld\n", count) + lines;
}

namespace {

/// The nodes with ids 1..127 in ascending order, each id once.
std::vector<const VNetNode*> NodesByUniqueId() {
    std::vector<const VNetNode*> nodes;
    std::set<uint16_t> seen;
    VNodeIdIterator it;
    while (const VNetNode* n = it.Next()) {
        const uint16_t id = n->GetNodeId().GetId();
        if (id >= 1 && id <= kMaxNodeId && seen.insert(id).second)
            nodes.push_back(n);
    }
    return nodes;
}

} // namespace

std::vector<const VNetNode*> ConciseNodes(const VConciseOptions& options, bool withEntries) {
    const uint16_t master = gGetMasterNodeId();
    const bool masterIncluded = IsMasterIncluded(options);
    std::vector<const VNetNode*> nodes;
    for (const VNetNode* n : NodesByUniqueId()) {
        if (n->GetNodeId().GetId() == master && !masterIncluded)
            continue;
        if (withEntries && GetConciseSize(*n, options) <= 4)
            continue;
        nodes.push_back(n);
    }
    return nodes;
}

std::string ConciseTextFile(const VConciseOptions& options) {
    const std::vector<const VNetNode*> nodes = ConciseNodes(options, false);
    std::string text = ";Generation options:\n";
    text += Format("; Include Mappable     = %d\n", options.mIncludeMapable);
    text += Format("; Only Diff To Default = %d\n", options.mOnlyDiffToDefault);
    text += Format("NodeCount=%d\n", static_cast<int>(nodes.size()));
    for (const VNetNode* n : nodes) {
        text += Format("Node=%d\n", n->GetNodeId().GetId());
        text += ConciseNodeText(*n, options);
        text += "\n";
    }
    return text;
}

std::string ConciseAllNodesBinary(const VConciseOptions& options) {
    std::string out;
    // Each list is built once: a node without entries is taken out again.
    for (const VNetNode* n : ConciseNodes(options, false)) {
        const size_t blockAt = out.size();
        out += "MA";
        const size_t sizeAt = out.size();
        AppendLittleEndian(out, 0, 4);
        AppendLittleEndian(out, n->GetNodeId().GetId(), 1);
        AppendLittleEndian(out, 0xFF, 1);
        const size_t start = out.size();
        AppendConciseBinary(*n, options, out);
        const auto size = static_cast<uint32_t>(out.size() - start);
        if (size <= 4) {
            out.resize(blockAt);
            continue;
        }
        for (int i = 0; i < 4; ++i)
            out[sizeAt + i] = static_cast<char>(size >> (8 * i));
    }
    return out;
}

namespace {

/// One node's block of the C source; adds its bytes to `length`.
std::string SourceBlock(const VNetNode& node, const VConciseOptions& options, bool isMaster,
                        uint32_t size, uint32_t& length) {
    VNetNodeSortedDownloadIterator list(node, options, false);
    std::string entries;
    uint32_t count = 0;
    uint32_t bytes = 0;
    while (const VConciseEntry* e = list.Next()) {
        const std::vector<uint8_t> data = ConciseEntryData(*e);
        if (data.empty())
            continue;
        ++count;
        const auto n = static_cast<uint32_t>(data.size());
        entries += Format("  0x%02x, 0x%02x,             /* index              */\n",
                          e->GetIndex() & 0xFF, e->GetIndex() >> 8);
        entries +=
            Format("  0x%02x,                   /* sub-index          */\n", e->GetSubIndex());
        entries +=
            Format("  0x%02x, 0x%02x, 0x%02x, 0x%02x, /* parameter size (%lu) */\n", n & 0xFF,
                   (n >> 8) & 0xFF, (n >> 16) & 0xFF, n >> 24, static_cast<unsigned long>(n));
        entries += "  ";
        for (uint8_t b : data)
            entries += Format("0x%02x, ", b);
        for (uint32_t i = n; i < 4; ++i)
            entries += "      ";
        entries += "/* data item          */\n";
        bytes += 7 + n;
    }
    const uint16_t id = node.GetNodeId().GetId();
    std::string text = Format("/* ---------------------------- Node=%d ", id);
    text += isMaster ? " (Master=SELFID) ----------- */\n" : "---------------------------- */\n";
    text += "  'M', 'A',               /* magic */\n";
    text += Format("  0x%02x, 0x%02x,             /* block size of this data block (%lu) */\n",
                   size & 0xFF, (size >> 8) & 0xFF, static_cast<unsigned long>(size));
    if (isMaster)
        text += "  SELFID,                 /* Node ID MASTER CMT */\n";
    else
        text += Format("  0x%02x,                   /* Node ID            */\n", id);
    text += "  0xFF,                   /* align              */\n";
    text += Format("  0x%02x, 0x%02x, 0x%02x, 0x%02x, /* nr of entries (%lu) */\n", count & 0xFF,
                   (count >> 8) & 0xFF, (count >> 16) & 0xFF, count >> 24,
                   static_cast<unsigned long>(count));
    text += entries;
    text += "\n";
    length += 2 + 2 + 1 + 1 + 4 + bytes;
    return text;
}

} // namespace

bool ConciseCSource(const std::string& path, const VConciseOptions& options, std::string& text,
                    std::string& error) {
    const bool masterIncluded = IsMasterIncluded(options);
    const uint16_t master = gGetMasterNodeId();
    const std::tm now = NodeLocalTime();
    text = "/*--------------------------------------------------------------------\n";
    text += "  " + path + "\n";
    text += "  --------------------------------------------------------------------\n";
    text += Format("  Generated by Quorix Trelvandor %s\n", ProgramVersionText());
    text += "  at " + FormatEdsDate(now) + " " + FormatEdsTime(now) + "\n";
    text += "  Generation options:\n";
    text += "    Project " + gGetProjectName() + "\n";
    text += Format("    Include Mappable     = %d\n", options.mIncludeMapable);
    text += Format("    Only Diff To Default = %d\n", options.mOnlyDiffToDefault);
    text += Format("    With master itself   = %d\n", masterIncluded ? 1 : 0);
    text += "  --------------------------------------------------------------------*/\n\n";
    text += "/* TO DO: adapt the include path of the compiler */\n"
            "#include \"ml_adp\\sysadapt.h\"\n"
            "#include \"ml_adp\\canflash.h\"\n"
            "\n"
            "/* re-define some defines to force compiler errors in case the definitions\n"
            "   in canflash.h are not the same. */\n"
            "#define CONCISED_READ_ONLY\n"
            "#define NR_CMT_FLASH_BLOCKS 1\n"
            "\n";
    if (masterIncluded)
        text += "/* The special constant that is used in CMT (gConfigureSelf())\n"
                "   for getting a defined self configuration */\n"
                "#define SELFID 0xFE\n"
                "\n";
    else
        text += "/* The master itself is not included in Concise Data storage.\n"
                "   It's data is stored via 1010H directly. */\n";
    text += "const unsigned char mFlashConcised1[] = {\n";
    uint32_t length = 0;
    for (const VNetNode* n : ConciseNodes(options, true)) {
        const uint32_t size = GetConciseSize(*n, options);
        const uint16_t id = n->GetNodeId().GetId();
        if (size > kMaxConciseSourceBlock) {
            error = Format("The concise data of node %d (%lu bytes) do not fit into one block "
                           "of the C source (at most %lu bytes); nothing was written.",
                           id, static_cast<unsigned long>(size),
                           static_cast<unsigned long>(kMaxConciseSourceBlock));
            text.clear();
            return false;
        }
        text += SourceBlock(*n, options, masterIncluded && id == master, size, length);
    }
    text += "  EMPTY_FLASH             /* end marker         */\n";
    text += "}; /* end of mFlashConcised1[] */\n\n";
    text += "/* The following will lead to a compiler error message:\n"
            "     Check, if your setting of CONCISED_1_LEN is\n"
            "       greater or equal than the following define.\n"
            "         -> you can just delete the following line\n"
            "       lower than the following line\n"
            "         -> split the array above so that it will fit into your\n"
            "            flash/rom or increase your value, if this is possible.\n"
            "*/\n";
    text += Format("#define CONCISED_1_LEN %d\n", static_cast<int>(length));
    return true;
}

bool ExportConciseText(const fs::path& path) {
    return PutFile(path, ConciseTextFile(gGlobalConfiguration->GetConciseOptions()), path.string());
}

bool ExportConciseCSource(const fs::path& path) {
    std::string text, error;
    if (!ConciseCSource(path.string(), gGlobalConfiguration->GetConciseOptions(), text, error)) {
        Tell(error);
        return false;
    }
    return PutFile(path, text, path.string());
}

bool ExportConciseBinary(const fs::path& path) {
    return PutFile(path, ConciseAllNodesBinary(gGlobalConfiguration->GetConciseOptions()),
                   path.string());
}

bool CreateConciseNodeFiles(const fs::path& dir) {
    const VConciseOptions& options = gGlobalConfiguration->GetConciseOptions();
    std::set<uint16_t> written;
    for (const VNetNode* n : NodesByUniqueId()) {
        const uint16_t id = n->GetNodeId().GetId();
        std::string bytes;
        AppendConciseBinary(*n, options, bytes);
        if (bytes.size() <= 4)
            continue;
        const std::string name = Format("N%d.BIN", id);
        std::string error;
        if (!sys::WriteFileAtomically(dir / name, bytes, &error)) {
            Tell("Error writing file " + name + ". Stopped project creation. (" + error + ")");
            return false;
        }
        written.insert(id);
    }
    // Files of an earlier run whose node is gone or has no entries any more.
    for (uint16_t id = 1; id <= kMaxNodeId; ++id) {
        if (written.count(id))
            continue;
        std::error_code ec;
        fs::remove(dir / Format("N%d.BIN", id), ec);
    }
    return true;
}
