#pragma once
// Shared pieces of the master-core tests: a started core rig, a probe that
// notes when each frame went over the bus, and a foreign SDO client that talks
// to the tool's own dictionary frame by frame.

#include "coa_rig.h"
#include "include/canopen/canopen_defs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace zelsim {

/// A frame heard on the bus with the fake time at which it went over.
struct VTimedFrame {
    QbxFrame frame;
    uint32_t time;
};

/// Records every frame on the bus with its time.
class VTimedProbe {
public:
    explicit VTimedProbe(VCoaRig& rig) : mRig(rig), mProbe(rig.Bus(), 0) {
        mProbe.onFrame = [this](const QbxFrame& f) { frames.push_back({f, mRig.Clock().Now()}); };
    }
    std::vector<VTimedFrame> On(uint32_t id) const {
        std::vector<VTimedFrame> out;
        for (const VTimedFrame& f : frames)
            if (f.frame.id == id)
                out.push_back(f);
        return out;
    }
    void Send(const QbxFrame& f) { mProbe.Send(f, mRig.Options().kbit * 1000); }
    void Clear() { frames.clear(); }
    std::vector<VTimedFrame> frames;

private:
    VCoaRig& mRig;
    VSimProbe mProbe;
};

/// Result of one foreign SDO transfer with the tool's server.
struct VForeignResult {
    bool answered = false;
    uint32_t abort = 0; ///< 0 = no abort
    std::vector<uint8_t> data;
};

/// A foreign SDO client of the tool's own node id.
class VForeignClient {
public:
    VForeignClient(VCoaRig& rig, uint8_t serverId)
        : mRig(rig), mId(serverId), mProbe(rig.Bus(), 0) {
        mProbe.onFrame = [this](const QbxFrame& f) {
            if (f.id == uint32_t(canopen::kCobSdoTxBase + mId) && f.length == 8)
                mAnswers.push_back(f);
        };
    }

    VForeignResult Upload(uint16_t index, uint8_t sub) {
        VForeignResult r;
        auto a = Request({0x40, Lo(index), Hi(index), sub});
        if (!a)
            return r;
        r.answered = true;
        if (IsAbort(*a, r))
            return r;
        uint8_t cmd = a->data[0];
        if (cmd & canopen::kSdoExpeditedBit) {
            unsigned n = (cmd & canopen::kSdoSizeBit) ? 4 - ((cmd >> 2) & 3) : 4;
            r.data.assign(a->data + 4, a->data + 4 + n);
            return r;
        }
        uint8_t toggle = 0;
        for (int guard = 0; guard < 100000; ++guard) {
            auto s = Request({static_cast<uint8_t>(0x60 | toggle << 4)});
            if (!s || IsAbort(*s, r))
                return r;
            unsigned n = 7 - ((s->data[0] >> 1) & 7);
            r.data.insert(r.data.end(), s->data + 1, s->data + 1 + n);
            if (s->data[0] & 1)
                return r;
            toggle ^= 1;
        }
        return r;
    }

    VForeignResult Download(uint16_t index, uint8_t sub, const std::vector<uint8_t>& data,
                            bool sized = true) {
        VForeignResult r;
        std::optional<QbxFrame> a;
        if (data.size() <= 4 && !data.empty()) {
            uint8_t cmd = static_cast<uint8_t>(0x23 | (4 - data.size()) << 2);
            std::vector<uint8_t> f = {cmd, Lo(index), Hi(index), sub};
            f.insert(f.end(), data.begin(), data.end());
            a = Request(f);
            if (!a)
                return r;
            r.answered = true;
            IsAbort(*a, r);
            return r;
        }
        uint32_t n = static_cast<uint32_t>(data.size());
        std::vector<uint8_t> init = {static_cast<uint8_t>(sized ? 0x21 : 0x20), Lo(index),
                                     Hi(index), sub};
        for (int i = 0; i < 4; ++i)
            init.push_back(sized ? static_cast<uint8_t>(n >> (8 * i)) : 0);
        a = Request(init);
        if (!a)
            return r;
        r.answered = true;
        if (IsAbort(*a, r))
            return r;
        uint8_t toggle = 0;
        size_t off = 0;
        do {
            size_t k = std::min<size_t>(7, data.size() - off);
            bool last = off + k == data.size();
            std::vector<uint8_t> seg = {
                static_cast<uint8_t>(toggle << 4 | (7 - k) << 1 | (last ? 1 : 0))};
            seg.insert(seg.end(), data.begin() + off, data.begin() + off + k);
            auto s = Request(seg);
            if (!s || IsAbort(*s, r))
                return r;
            off += k;
            toggle ^= 1;
        } while (off < data.size());
        return r;
    }

    /// Sends an 8-byte request and waits up to 200 ms for the answer.
    std::optional<QbxFrame> Request(std::vector<uint8_t> bytes) {
        bytes.resize(8);
        QbxFrame f{};
        f.id = canopen::kCobSdoRxBase + mId;
        f.length = 8;
        std::memcpy(f.data, bytes.data(), 8);
        mAnswers.clear();
        mProbe.Send(f, mRig.Options().kbit * 1000);
        if (!mRig.RunUntil([this] { return !mAnswers.empty(); }, 200))
            return std::nullopt;
        return mAnswers.front();
    }

private:
    static uint8_t Lo(uint16_t v) { return static_cast<uint8_t>(v); }
    static uint8_t Hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }
    static bool IsAbort(const QbxFrame& f, VForeignResult& r) {
        if (f.data[0] != canopen::kSdoCsAbort)
            return false;
        r.abort = uint32_t(f.data[4]) | uint32_t(f.data[5]) << 8 | uint32_t(f.data[6]) << 16 |
                  uint32_t(f.data[7]) << 24;
        return true;
    }

    VCoaRig& mRig;
    uint8_t mId;
    VSimProbe mProbe;
    std::vector<QbxFrame> mAnswers;
};

/// Sub-codes of the recorded events of one type for one node.
inline std::vector<uint32_t> SubCodes(const VCoaRig& rig, uint32_t type, uint16_t node) {
    std::vector<uint32_t> out;
    for (const VCoaSeen& e : rig.events)
        if (e.record.type == type && e.record.node == node)
            out.push_back(e.record.subCode);
    return out;
}

} // namespace zelsim
