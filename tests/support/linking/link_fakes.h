#pragma once
// Small stand-ins for what PDO linking reaches outside itself: nodes with PDO
// objects, the network that lists them, and a message sink that records.

#include "base/util/hex.h"
#include "fake_owner.h"
#include "linking/netaccess/link_network.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"

#include <memory>
#include <string>
#include <vector>

namespace linktest {

/// A node with helpers to add PDO objects and plain variables.
class FakeNode : public zeltest::FakeOwner {
public:
    explicit FakeNode(uint16_t id) : FakeOwner(id) { mName = "node" + std::to_string(id); }

    /// A top-level variable (no sub-objects) of the node.
    VChannel* AddVar(uint16_t index, int32_t access, uint32_t type = 7) {
        VChannel* ch = Make(index, -1, access, type, 1, "var" + std::to_string(index));
        mObjects.Add(ch);
        return ch;
    }
    /// A record at `index` with sub 0 (count) and the given subs; returns the record.
    VChannel* AddRecord(uint16_t index, const std::vector<std::pair<uint8_t, std::string>>& subs,
                        int32_t access = kAccessRW) {
        VChannel* top = Make(index, -1, kAccessRO, 0, 0, "rec");
        top->SetObjectType(9);
        VChannel* s0 = Make(index, 0, kAccessRO, 5, 0, "count");
        s0->GetValue().SetParameterValue(std::to_string(subs.size()));
        top->AddElement(s0);
        for (auto& [sub, value] : subs) {
            VChannel* s = Make(index, sub, access, 7, 0, "sub" + std::to_string(sub));
            s->GetValue().SetParameterValue(value);
            top->AddElement(s);
        }
        mObjects.Add(top);
        return top;
    }
    /// A PDO communication object with COB-ID (sub 1) and transmission type (sub 2).
    VChannel* AddPdoComm(uint16_t index, const std::string& cobId, int32_t cobAccess = kAccessRW,
                         const std::string& transType = "255") {
        VChannel* top = AddRecord(index, {{1, cobId}, {2, transType}});
        top->FindElementBySubIndex(1)->SetAccessType(cobAccess);
        return top;
    }
    /// A PDO mapping object with the mapping values as entries 1..n (sub 0 writable).
    VChannel* AddPdoMapping(uint16_t index, const std::vector<uint32_t>& entries) {
        std::vector<std::pair<uint8_t, std::string>> subs;
        uint8_t n = 1;
        for (uint32_t v : entries)
            subs.emplace_back(n++, HexPrefixed(v));
        VChannel* map = AddRecord(index, subs);
        map->FindElementBySubIndex(0)->SetAccessType(kAccessRW);
        return map;
    }
    /// Sub 1 of a communication object.
    VChannel* CobIdEntry(uint16_t index) {
        for (int i = 0; i < mObjects.GetSlotCount(); ++i)
            if (VChannel* ch = mObjects.GetSlot(i); ch && ch->GetIndex() == index)
                return ch->FindElementBySubIndex(1);
        return nullptr;
    }
    std::string CobIdText(uint16_t index) {
        VChannel* e = CobIdEntry(index);
        return e ? e->GetValue().GetParameterValue() : std::string("<none>");
    }
};

/// A network of fake nodes, installed while it lives.
class FakeNetwork : public VLinkNetwork {
public:
    FakeNetwork() { SetLinkNetwork(this); }
    ~FakeNetwork() override { SetLinkNetwork(nullptr); }
    FakeNode& Add(uint16_t id) {
        mNodes.push_back(std::make_unique<FakeNode>(id));
        return *mNodes.back();
    }
    void ForEachNode(const std::function<void(VChannelOwner&)>& visit) override {
        for (auto& n : mNodes)
            visit(*n);
    }
    std::vector<std::unique_ptr<FakeNode>> mNodes;
};

/// Records every message and question instead of showing it, while it lives; questions
/// are answered from a queue (No when it is empty).
class MessageRecorder {
public:
    MessageRecorder() {
        LinkServices().mMessage = [this](int level, const std::string& text) {
            mMessages.push_back(text);
        };
        LinkServices().mAsk = [this](int level, const std::string& text) {
            mQuestions.push_back(text);
            if (mAnswers.empty())
                return false;
            bool a = mAnswers.front();
            mAnswers.erase(mAnswers.begin());
            return a;
        };
    }
    ~MessageRecorder() {
        LinkServices().mMessage = nullptr;
        LinkServices().mAsk = nullptr;
    }
    std::vector<std::string> mMessages;
    std::vector<std::string> mQuestions;
    std::vector<bool> mAnswers;
};

} // namespace linktest
