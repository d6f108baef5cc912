// Node table of the master core: buffers, NMT and guarding per node.

#include "master/coa/coa_nodes.h"

#include "master/frames/bytes_le.h"
#include "master/coa/coa_events.h"
#include "master/coa/nodemast.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace canopen;
using namespace coacore;

namespace {

/// The body of LoadFileIntoBuffer once the file is open.
VFileLoad ReadOpenFile(int fd, uint8_t node) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return VFileLoad::NotAFile;
    if (st.st_size > off_t(kCoaMaxFileSize))
        return VFileLoad::TooLarge;
    uint32_t size = static_cast<uint32_t>(st.st_size);
    if (!coa_SetNodeBuffer(node, nullptr, size))
        return VFileLoad::NoBuffer;
    SdoData& b = gCoa.nodes[node].sdo;
    uint32_t got = 0;
    while (got < size) {
        ssize_t r = read(fd, b.data + got, size - got);
        if (r <= 0)
            break;
        got += static_cast<uint32_t>(r);
    }
    if (got != size)
        return VFileLoad::ShortRead;
    b.length = size;
    return VFileLoad::Loaded;
}

} // namespace

namespace coacore {

void UseInlineBuffer(VCoaNode& n) {
    delete[] n.heap;
    n.heap = nullptr;
    n.sdo.data = n.inlineBuffer;
    n.sdo.size = kCoaInlineBuffer;
}

void ResetNodes() {
    for (VCoaNode& n : gCoa.nodes) {
        delete[] n.heap;
        n = VCoaNode{};
        UseInlineBuffer(n);
    }
}

void StoreAbortCode(uint8_t node, uint32_t abortCode) {
    uint8_t b[kLe32Bytes];
    PutLe32(b, abortCode);
    coa_SetNodeBuffer(node, b, sizeof b);
}

VFileLoad LoadFileIntoBuffer(uint8_t node, const char* path, VFileLinks links) {
    int fd = open(path, O_RDONLY | O_CLOEXEC | (links == VFileLinks::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0)
        return VFileLoad::CannotOpen;
    VFileLoad result = ReadOpenFile(fd, node);
    close(fd);
    return result;
}

bool AddGuardSlots() {
    for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n) {
        int slot = nm_GuardAddNode(static_cast<uint8_t>(n));
        if (!slot)
            return false;
        gCoa.nodes[n].guardSlot = static_cast<uint16_t>(slot);
    }
    return true;
}

void OnGuardEvent(uint32_t status, int slot) {
    for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n)
        if (gCoa.nodes[n].guardSlot == slot) {
            coa_PostEvent(static_cast<uint16_t>(n), kCoaEvGuardStatus, status);
            return;
        }
}

} // namespace coacore

// ---- buffers ----

int coa_SetNodeBuffer(uint8_t node, const uint8_t* data, uint32_t length) {
    if (node > kMaxNodeId)
        return CoreError(kCoaErrParameter);
    VCoaNode& n = gCoa.nodes[node];
    // The data may lie in the node's own buffer: it is copied before that buffer is freed.
    if (length <= kCoaInlineBuffer) {
        uint8_t small[kCoaInlineBuffer];
        if (data && length)
            std::memcpy(small, data, length);
        UseInlineBuffer(n);
        if (data && length)
            std::memcpy(n.sdo.data, small, length);
    } else if (length > n.sdo.size) {
        uint8_t* p = new (std::nothrow) uint8_t[length];
        if (!p) {
            UseInlineBuffer(n);
            PutLe32(n.inlineBuffer, kAbortGeneral);
            if (n.sdo.length == 0)
                n.sdo.length = kCoaInlineBuffer;
            n.sdo.length = std::min(n.sdo.length, n.sdo.size);
            return CoreError(kCoaErrNoMemory);
        }
        if (data)
            std::memcpy(p, data, length);
        delete[] n.heap;
        n.heap = p;
        n.sdo.data = p;
        n.sdo.size = length;
    } else if (data) {
        std::memmove(n.sdo.data, data, length);
    }
    if (data)
        n.sdo.length = length;
    n.sdo.length = std::min(n.sdo.length, n.sdo.size);
    return 1;
}

const SdoData* coa_NodeBuffer(uint8_t node) {
    return node <= kMaxNodeId ? &gCoa.nodes[node].sdo : nullptr;
}

// ---- NMT and guarding ----

int coa_SendNmt(uint8_t node, uint32_t command) {
    if (node != kNmtAllNodes && !ValidNode(node))
        return CoreError(kCoaErrParameter);
    int slot = node ? gCoa.nodes[node].guardSlot : 0;
    if (!nm_Nmt(command, gCoa.handle, slot))
        return LibraryError();
    return 1;
}

int coa_GetGuardState(uint8_t node, CoaGuardState* record) {
    if (!record || !ValidNode(node))
        return CoreError(kCoaErrParameter);
    NmGuardState s{};
    int ok = nm_GuardGetState(&s, gCoa.nodes[node].guardSlot);
    *record = CoaGuardState{s.expected, s.reported, s.status};
    if (!ok)
        return LibraryError();
    return 1;
}

int coa_StartGuarding(uint8_t node, uint16_t guardTimeMs, uint8_t lifeTimeFactor) {
    if (!ValidNode(node))
        return CoreError(kCoaErrParameter);
    if (!nm_GuardStart(lifeTimeFactor, guardTimeMs, gCoa.handle, gCoa.nodes[node].guardSlot))
        return LibraryError();
    return 1;
}

int coa_StopGuarding(uint8_t node) {
    if (!ValidNode(node))
        return CoreError(kCoaErrParameter);
    if (!nm_GuardStop(gCoa.nodes[node].guardSlot))
        return LibraryError();
    return 1;
}
