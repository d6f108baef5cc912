#include "exports/dbc/dbc_export.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "libs/msgdb/msgdb.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cobid/dbt_file.h"
#include "linking/netaccess/link_network.h"
#include "model/channel/channel_owner.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"

#include <cctype>
#include <cstdio>

namespace {

/// User data of a database this export created.
constexpr const char* kUserData = "HINBNNNYYNNNYYNNNNNNNNNNNNYNNNYYYNNYNNNNNN/4//%%/4/'%**4NNN///";

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string Printf(const char* format, long value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

/// `name`, or `name` with "_2", "_3", ... (cut to fit) when it is in `used`; entered there.
std::string Unique(std::string name, std::set<std::string>& used) {
    const std::string stem = name;
    for (int suffix = 2; used.count(name); ++suffix) {
        const std::string tail = "_" + std::to_string(suffix);
        name = stem.substr(0, kSigdexMaxName - tail.size()) + tail;
    }
    used.insert(name);
    return name;
}

void ShowError(const std::string& text) {
    gMessageBoxOk(0, text.c_str());
}

} // namespace

std::string MakeSigdexName(std::string_view name, std::string_view fallback) {
    if (name.empty())
        return std::string(fallback);
    std::string out;
    for (char c : name.substr(0, kSigdexMaxName)) {
        if (out.empty())
            out += IsLetter(c) ? c : 'X';
        else
            out += IsLetter(c) || std::isdigit(static_cast<unsigned char>(c)) ? c : '_';
    }
    return out;
}

std::string MakeSigdexNameOrNumber(std::string_view name, unsigned long number) {
    return MakeSigdexName(name, Printf("M%lu", static_cast<long>(number)));
}

VSigdexNetwork VSigdexNetwork::Current() {
    VSigdexNetwork net;
    VNodeIdIterator it;
    while (VChannelOwner* node = it.NextOwner())
        net.mNodes.push_back(node);
    net.mLinks = &gCnxnMgr;
    net.mReservedIdDirectory = LinkProjectDirectory();
    net.mGeneratedBy = NodeApplicationName();
    return net;
}

bool VExportContainerData::IsIdFree(const VPDOCobId& cobId) const {
    const uint32_t id = cobId.GetId();
    return id < mUsed.size() && !mUsed.test(id);
}

void VExportContainerData::MarkId(uint32_t id) {
    if (id < mUsed.size())
        mUsed.set(id);
}

VExportContainerDataLib::VExportContainerDataLib(const VSigdexNetwork& network)
    : mNetwork(network), mManager(std::make_unique<SigdexWriteManager>()) {}

VExportContainerDataLib::~VExportContainerDataLib() {
    Close();
}

SigdexDatabase* VExportContainerDataLib::Database() {
    return mOpen ? mManager->Database(mDb) : nullptr;
}

bool VExportContainerDataLib::Open(const std::string& path) {
    if (path.empty())
        return false;
    bool created = false;
    if (mManager->OpenDatabase(path, mDb) != SigdexError::Ok) {
        const SigdexError error = mManager->CreateDatabase("Work", mDb, path);
        if (error != SigdexError::Ok) {
            ShowError("Error opening database " + path + " (" + GetSigdexErrorText(error) + ")");
            return false;
        }
        created = true;
        mManager->SetUserData(kUserData, mDb);
    }
    mOpen = true;
    SigdexDatabase& db = *mManager->Database(mDb);

    // A database whose messages came from elsewhere is rebuilt only when the user agrees.
    const auto generated = db.mAttributes.find("AUTOGENERATION");
    const bool ours = generated != db.mAttributes.end() &&
                      std::holds_alternative<double>(generated->second) &&
                      std::get<double>(generated->second) == 1;
    if (!created && !ours && !db.Messages().empty()) {
        char text[1024];
        std::snprintf(text, sizeof text, VResStr(kResSigdexReplaceMessages).GetText(),
                      path.c_str());
        if (gMessageBox(0, text, msgbox::kMbYesNo | msgbox::kMbIconQuestion) != msgbox::kIdYes) {
            mManager->CloseDatabase(mDb);
            mOpen = false;
            return false;
        }
    }

    struct Definition {
        const char* name;
        SigdexObjectKind kind;
        SigdexValueKind value;
        double minimum, maximum;
    };
    for (const Definition& d :
         {Definition{"AUTOGENERATION", SigdexObjectKind::Database, SigdexValueKind::Integer, 0, 1},
          Definition{"GeneratedBy", SigdexObjectKind::Database, SigdexValueKind::String, 0, 0},
          Definition{"CO_ID", SigdexObjectKind::Node, SigdexValueKind::Integer, 0, 127}}) {
        SigdexAttrDefinition* def = db.GetAttrDefinition(d.name);
        if (!def)
            def = db.CreateAttrDefinition(d.name, d.kind, d.value);
        if (!def) {
            ShowError(std::string("Error creating attribute definition ") + d.name);
            mManager->CloseDatabase(mDb);
            mOpen = false;
            return false;
        }
        def->mMinimum = d.minimum;
        def->mMaximum = d.maximum;
        def->mHasDefault = true;
        def->mDefault =
            d.value == SigdexValueKind::String ? SigdexValue(std::string()) : SigdexValue(0.0);
    }
    db.SetAttrValue("AUTOGENERATION", 1.0);
    db.SetAttrValue("GeneratedBy", mNetwork.mGeneratedBy);

    // Every network node gets a database name of its own, even when two names read
    // the same once cleaned.
    std::set<std::string> used;
    for (const VChannelOwner* node : mNetwork.mNodes) {
        const std::string fallback = "N" + std::to_string(node->GetNodeId().GetId());
        mNodeNames[node] = Unique(MakeSigdexName(node->GetName(), fallback), used);
    }
    std::vector<SigdexNode*> stale;
    for (SigdexNode& node : db.Nodes())
        if (!used.count(node.mName))
            stale.push_back(&node);
    for (SigdexNode* node : stale)
        db.DeleteNode(*node);
    std::vector<SigdexEnvvar*> unused;
    for (SigdexEnvvar& envvar : db.Envvars())
        if (envvar.mAccess == 0)
            unused.push_back(&envvar);
    for (SigdexEnvvar* envvar : unused)
        db.DeleteEnvvar(*envvar);
    for (const VChannelOwner* node : mNetwork.mNodes) {
        const std::string& name = mNodeNames[node];
        SigdexNode* record = db.GetNode(name);
        if (!record)
            record = db.CreateNode(name);
        if (record && node->GetNodeId().IsValid())
            db.SetAttrValue(*record, "CO_ID", static_cast<double>(node->GetNodeId().GetId()));
    }
    std::vector<SigdexMessage*> messages;
    for (SigdexMessage& message : db.Messages())
        messages.push_back(&message);
    for (SigdexMessage* message : messages)
        db.DeleteMessage(*message);
    return true;
}

SigdexNode* VExportContainerDataLib::NodeOf(const VChannelOwner* node) {
    SigdexDatabase* db = Database();
    auto it = node ? mNodeNames.find(node) : mNodeNames.end();
    return db && it != mNodeNames.end() ? db->GetNode(it->second) : nullptr;
}

SigdexNode* VExportContainerDataLib::NodeWithId(int nodeId) {
    for (const VChannelOwner* node : mNetwork.mNodes)
        if (node->GetNodeId().GetId() == nodeId)
            return NodeOf(node);
    return nullptr;
}

void VExportContainerDataLib::AddMessage(const VSDXMsg& message,
                                         const std::vector<VSDXSig>& signals) {
    SigdexDatabase* db = Database();
    if (db) {
        SigdexMessage* record = db->GetMessageA(message.mId);
        if (!record)
            record = db->CreateMessage(
                message.mId, Unique(MakeSigdexNameOrNumber(message.mName, message.mId & 0x1FFFFFFF),
                                    mMessageNames));
        if (record) {
            record->mDlc = message.mDlc;
            SigdexNode* sender = NodeOf(message.mSenderNode);
            if (!sender && !message.mSender.empty())
                sender = db->GetNode(MakeSigdexName(message.mSender, ""));
            record->mTransmitter = sender ? sender->mName : std::string();
            for (size_t i = 0; i < message.mSignalCount && i < signals.size(); ++i) {
                const VSDXSig& s = signals[i];
                const std::string name = MakeSigdexNameOrNumber(s.mName, i);
                SigdexSignal* signal = SigdexDatabase::GetSignal(*record, name);
                if (!signal)
                    signal = SigdexDatabase::CreateSignal(*record, name);
                if (!signal)
                    continue;
                signal->mStartBit = s.mStartBit;
                signal->mLength = s.mBitLength;
                signal->mByteOrder =
                    s.mMotorola ? SigdexByteOrder::BigEndian : SigdexByteOrder::LittleEndian;
                signal->mSigned = s.mSigned != 0;
                signal->mComment = s.mComment;
                for (const VChannelOwner* receiver : s.mReceivers)
                    if (SigdexNode* node = NodeOf(receiver))
                        SigdexDatabase::AddReceiver(*signal, *node);
            }
        }
    }
    MarkId(message.mId);
}

void VExportContainerDataLib::AddStandardMessages() {
    SigdexDatabase& db = *Database();
    struct Sig {
        const char* name;
        int start, length;
        std::vector<std::pair<int, const char*>> values;
    };
    auto add = [&](uint32_t id, const std::string& name, int dlc, SigdexNode* transmitter,
                   const std::vector<Sig>& signals) -> SigdexMessage* {
        if (!IsIdFree(VPDOCobId::FromValue(id)))
            return nullptr;
        SigdexMessage* m = db.GetMessageA(id);
        if (!m)
            m = db.CreateMessage(id, Unique(name, mMessageNames));
        MarkId(id);
        if (!m)
            return nullptr;
        m->mDlc = dlc;
        m->mTransmitter = transmitter ? transmitter->mName : std::string();
        for (const Sig& s : signals) {
            SigdexSignal* signal = SigdexDatabase::GetSignal(*m, s.name);
            if (!signal)
                signal = SigdexDatabase::CreateSignal(*m, s.name);
            if (!signal)
                continue;
            signal->mStartBit = s.start;
            signal->mLength = s.length;
            signal->mByteOrder = SigdexByteOrder::LittleEndian;
            signal->mSigned = false;
            for (auto& [value, text] : s.values)
                SigdexDatabase::SetValueDescription(*signal, text, value);
        }
        return m;
    };
    auto numbered = [](const char* format, int n) { return Printf(format, n); };

    SigdexNode* master = db.GetNode("NMTMaster");
    if (!master && IsIdFree(VPDOCobId::FromValue(0)))
        master = db.CreateNode("NMTMaster");
    add(0, "NMTZeroMsg", 2, master,
        {{"CS",
          0,
          8,
          {{1, "Start"},
           {2, "Stop"},
           {128, "Enter Pre-Operational"},
           {129, "Reset Node"},
           {130, "Reset Communication"}}},
         {"Node_ID", 8, 8, {{0, "All"}}}});
    add(0x80, "SYNC", 0, nullptr, {});
    for (int n = 1; n <= 127; ++n)
        add(0x80 + n, numbered("EMCY_%03d", n), 8, NodeWithId(n),
            {{"ErrorCode", 0, 16, {}},
             {"ErrorRegister", 16, 8, {}},
             {"ManufacturerSpecific1", 24, 8, {}},
             {"ManufacturerSpecific2", 32, 8, {}},
             {"ManufacturerSpecific3", 40, 8, {}},
             {"ManufacturerSpecific4", 48, 8, {}},
             {"ManufacturerSpecific5", 56, 8, {}}});
    for (int n = 1; n <= 127; ++n) {
        const std::string name = numbered("CSDO_%03d", n);
        SigdexNode* node = NodeWithId(n);
        SigdexMessage* m = add(0x600 + n, name, 8, nullptr, {});
        if (m && node) {
            SigdexSignal* cs = SigdexDatabase::GetSignal(*m, name + "_CS");
            if (!cs)
                cs = SigdexDatabase::CreateSignal(*m, name + "_CS");
            if (cs) {
                cs->mStartBit = 0;
                cs->mLength = 8;
                SigdexDatabase::AddReceiver(*cs, *node);
            }
        }
    }
    for (int n = 1; n <= 127; ++n)
        add(0x580 + n, numbered("SSDO_%03d", n), 8, NodeWithId(n), {});
    add(0x7E4, "LSS_S", 8, nullptr, {});
    add(0x7E5, "LSS_M", 8, nullptr, {});
    if (!mNetwork.mReservedIdDirectory.empty()) {
        VDBTFileIter reserved(mNetwork.mReservedIdDirectory);
        while (const sDBTInfo* info = reserved.Next()) {
            const VPDOCobId cobId(info->mId);
            if (!cobId.IsValid() || info->mComment.empty())
                continue;
            add(cobId.GetId(),
                MakeSigdexName(info->mComment, Printf("exception_%ld", cobId.GetId())), 8, nullptr,
                {});
        }
    }
    add(0x6E0, "DynSDOReq", 0, nullptr, {});
    for (int n = 1; n <= 127; ++n)
        add(0x700 + n, numbered("HBGuard_%03d", n), 1, NodeWithId(n),
            {{"State",
              0,
              7,
              {{0, "Bootup"}, {4, "Stopped"}, {5, "Operational"}, {127, "PreOperational"}}},
             {"Toggle", 7, 1, {}}});
}

bool VExportContainerDataLib::Close() {
    if (!mOpen)
        return mWritten;
    NodePumpMessages();
    AddStandardMessages();
    NodePumpMessages();
    const SigdexError error = mManager->WriteDatabase(mDb);
    if (error != SigdexError::Ok)
        ShowError("Error " + GetSigdexErrorText(error) + ")");
    mManager->CloseDatabase(mDb);
    mOpen = false;
    mWritten = error == SigdexError::Ok;
    return mWritten;
}

bool ExportSigdexDatabase(const std::string& path, const VSigdexNetwork& network) {
    auto* data = new VExportContainerDataLib(network);
    VExportContainer container(data, true);
    if (!container.Open(path))
        return false;
    ExportNetwork(container, network);
    return data->Close();
}

bool ExportSigdexDatabase(const std::string& path) {
    return ExportSigdexDatabase(path, VSigdexNetwork::Current());
}
