// The object sections of device files and the node's object access.

#include "model/node/object_sections.h"

#include "base/diag/assertion.h"
#include "base/seams/progress.h"
#include "model/channel/channel.h"
#include "model/channel/value_text.h"
#include "base/memini/memini.h"
#include "model/node/netnode.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"
#include "include/canopen/object_index.h"

#include <algorithm>
#include <unordered_set>

namespace {

using canopen::AccessType;
using canopen::DataType;
using canopen::ObjectCode;

/// The access types as device files spell them, by code.
constexpr const char* kAccessNames[canopen::kAccessTypeCount] = {"rw",    "wo",  "ro",
                                                                 "const", "rwr", "rww"};
constexpr size_t kMaxObjectName = 98;
constexpr size_t kMaxSubObjectName = 99;
constexpr int kMaxSubIndexTried = 255; // sub-indices 0..255 are searched for sub-objects
constexpr int kMaxSubObjects = 256;    // an object has at most one per sub-index
constexpr int32_t kMaxCompactSubObjects = 254;
constexpr int32_t kMaxListedObjects = 0x10000;
constexpr int32_t kMaxObjectLinks = 0x10000;
constexpr uint8_t kLastMappingSubIndex = 254;
constexpr const char* kNrOfObjectsName = "NrOfObjects";

bool HasSubObjects(const VChannel* ch) {
    return ch->GetElements() != nullptr && ch->GetElements()->GetCount() > 0;
}

/// The sub-objects in sub-index order.
std::vector<VChannel*> SortedSubObjects(const VChannel* ch) {
    std::vector<VChannel*> subs;
    VChannelList* list = ch->GetElements();
    if (list == nullptr)
        return subs;
    subs.reserve(static_cast<size_t>(list->GetCount()));
    for (int i = 0; i < list->GetSlotCount(); ++i)
        if (VChannel* sub = list->GetSlot(i))
            subs.push_back(sub);
    std::stable_sort(subs.begin(), subs.end(), [](const VChannel* a, const VChannel* b) {
        return VChannel::CompareOrder(*a, *b) < 0;
    });
    return subs;
}

/// True for the data types whose values may hold a "$NODEID" expression.
bool TakesExpression(uint32_t dataType) {
    return dataType != Code(DataType::VisibleString) && dataType != Code(DataType::OctetString) &&
           dataType != Code(DataType::UnicodeString) && dataType != Code(DataType::Domain);
}

/// True when the key holds a text that does not read as a number.
bool IsUnreadableNumber(const VSection* s, const char* key) {
    return !s->GetValueText(key).empty() && s->GetInt(key, 0) == 0 && s->GetInt(key, 1) == 1;
}

/// The keys of an object or sub-object section that the node reads itself, found in one
/// pass over the section's lines (the value keys are read by the entry's value).
struct VObjectKeys {
    const VEntry* mName = nullptr;
    const VEntry* mPdoMapping = nullptr;
    const VEntry* mAccess = nullptr;
    const VEntry* mObjFlags = nullptr;
    const VEntry* mSubNumber = nullptr;
    const VEntry* mCompact = nullptr;

    explicit VObjectKeys(const VSection& section) {
        for (const VEntry* e : section.Entries()) {
            std::string_view k = e->GetKey();
            const VEntry** slot = nullptr;
            switch (k.size()) {
            case 8:
                slot = MemIniNamesEqual(k, "ObjFlags") ? &mObjFlags : nullptr;
                break;
            case 9:
                slot = MemIniNamesEqual(k, "SubNumber") ? &mSubNumber : nullptr;
                break;
            case 10:
                slot = MemIniNamesEqual(k, "PDOMapping")   ? &mPdoMapping
                       : MemIniNamesEqual(k, "AccessType") ? &mAccess
                                                           : nullptr;
                break;
            case 13:
                slot = MemIniNamesEqual(k, "ParameterName")   ? &mName
                       : MemIniNamesEqual(k, "CompactSubObj") ? &mCompact
                                                              : nullptr;
                break;
            default:
                break;
            }
            if (slot != nullptr && *slot == nullptr)
                *slot = e;
        }
    }

    /// The value text ("" when missing or without value).
    static std::string Text(const VEntry* e) { return e ? e->GetValueText() : std::string(); }
    /// The value read as a 32-bit integer like VSection::GetInt; `def` when missing, empty
    /// or not a number (then `unreadable` is set for a non-empty text).
    static int32_t Int(const VEntry* e, int32_t def, bool* unreadable = nullptr) {
        if (e == nullptr || !e->GetValue() || e->GetValue()->empty())
            return def;
        VIntText r = ReadIntPrefix(*e->GetValue());
        if (!r.mFound || r.mOverflow) {
            if (unreadable)
                *unreadable = true;
            return def;
        }
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r.Signed())));
    }
    /// The value read as a boolean like VSection::GetBool.
    static bool Bool(const VEntry* e, bool def) {
        if (e != nullptr && e->GetValue()) {
            if (std::optional<bool> b = BoolFromLetter(*e->GetValue()))
                return *b;
        }
        return Int(e, def ? 1 : 0) != 0;
    }
};

/// ObjFlags without the bits kept in memory only.
uint32_t StoredObjFlags(const VChannel& ch) {
    return ch.GetObjFlags() & ~kObjFlagMadeByProgram;
}

void ClearMemoryMark(VChannel& ch) {
    ch.SetObjFlags(StoredObjFlags(ch));
}

void WriteObjFlags(VSection* s, uint32_t flags) {
    if (flags != 0)
        s->SetInt("ObjFlags", flags, true);
    else
        s->DeleteKey("ObjFlags");
}

void DeleteSectionIfPresent(VMemIniFile& file, const std::string& name) {
    // Deleting is costly in a large file; most names asked for are not there.
    if (file.FindSection(name) != nullptr)
        file.DeleteSection(name);
}

/// The compact form reproduces every sub-object exactly when read back: the rules of the
/// device-file format plus what the reader makes of sub-index 0 and of the object itself.
bool CanWriteCompact(const VChannel& obj, const std::vector<VChannel*>& subs) {
    if (gNetNodeEnv.mAllowCompact && !gNetNodeEnv.mAllowCompact())
        return false;
    uint16_t index = obj.GetIndex();
    if (index == canopen::kIdxNumberOfPdos || index == canopen::kIdxStoreParameters ||
        index == canopen::kIdxRestoreParameters || canopen::IsPdoParam(index))
        return false;
    if (subs.size() < 2 || subs.front()->GetSubIndex() != 0)
        return false;
    const VChannel* last = subs.back();
    const VChannelValue& lv = last->GetValue();
    size_t count = subs.size() - 1;

    const VChannel* sub0 = subs.front();
    const VChannelValue& v0 = sub0->GetValue();
    std::string countText = std::to_string(count);
    if (sub0->IsWritable() || !sub0->HasAccessType(AccessType::ReadOnly) ||
        sub0->GetName() != kNrOfObjectsName || v0.GetObjectType() != Code(ObjectCode::Var) ||
        v0.GetDataType() != Code(DataType::Unsigned8) || v0.GetDefaultValue() != countText ||
        v0.GetParameterValue() != countText || sub0->GetPdoMapping() != 0 ||
        StoredObjFlags(*sub0) != 0 || !v0.GetLowLimit().empty() || !v0.GetHighLimit().empty())
        return false;

    const VChannelValue& ov = obj.GetValue();
    if (ov.GetDataType() != lv.GetDataType() || ov.GetDefaultValue() != lv.GetDefaultValue() ||
        obj.GetAccessType() != last->GetAccessType() ||
        StoredObjFlags(obj) != StoredObjFlags(*last))
        return false;

    const VChannel* prev = nullptr;
    for (const VChannel* sub : subs) {
        unsigned k = sub->GetSubIndex();
        if (k == 0) {
            prev = sub;
            continue;
        }
        const VChannelValue& v = sub->GetValue();
        if (prev == nullptr || prev->GetSubIndex() != k - 1)
            return false;
        if (k > 1) {
            const VChannelValue& pv = prev->GetValue();
            if (v.GetDataType() != pv.GetDataType() ||
                v.Compare(v.GetDefaultValue(), pv.GetDefaultValue()) != 0 ||
                sub->GetAccessType() != prev->GetAccessType() ||
                sub->GetPdoMapping() != prev->GetPdoMapping() ||
                StoredObjFlags(*sub) != StoredObjFlags(*prev))
                return false;
        }
        if (sub->GetName() != obj.GetName() + std::to_string(k))
            return false;
        // What the reader gives every element: the last one's type, default and limits.
        if (v.GetObjectType() != Code(ObjectCode::Var) ||
            v.GetDefaultValue() != lv.GetDefaultValue() || v.GetLowLimit() != lv.GetLowLimit() ||
            v.GetHighLimit() != lv.GetHighLimit())
            return false;
        prev = sub;
    }
    return true;
}

} // namespace

const char* GetAccessTypeName(int32_t type) {
    if (type < 0 || type >= canopen::kAccessTypeCount)
        return nullptr;
    return kAccessNames[type];
}

namespace {

int32_t AccessTypeOf(const VEntry* e, int32_t current) {
    if (e == nullptr)
        return current;
    std::string value = e->GetValueText();
    if (value.size() > kMaxObjectName)
        value.resize(kMaxObjectName);
    if (value.empty())
        return current;
    for (int32_t t = 0; t < canopen::kAccessTypeCount; ++t)
        if (MemIniNamesEqual(value, kAccessNames[t]))
            return t;
    return VObjectKeys::Int(e, current);
}

} // namespace

int32_t ReadAccessType(const VSection* section, int32_t current) {
    return section ? AccessTypeOf(section->FindEntry("AccessType"), current) : current;
}

void WriteAccessType(VSection* section, int32_t type) {
    if (const char* name = GetAccessTypeName(type))
        section->SetString("AccessType", name);
    else
        section->SetInt("AccessType", type, true);
}

std::string ObjectSectionName(uint16_t index) {
    return HexLower(index);
}

std::string SubObjectSectionName(uint16_t index, uint8_t subIndex) {
    return HexLower(index) + "sub" + HexLower(subIndex);
}

std::string CompactValueSectionName(uint16_t index) {
    return ObjectSectionName(index) + "Value";
}

std::string ObjectLinksSectionName(uint16_t index) {
    return ObjectSectionName(index) + "ObjectLinks";
}

const char* ObjectListSectionName(int kind) {
    switch (kind) {
    case kObjectListMandatory:
        return "MandatoryObjects";
    case kObjectListOptional:
        return "OptionalObjects";
    case kObjectListManufacturer:
        return "ManufacturerObjects";
    default:
        return nullptr;
    }
}

VNetNodeChListIterator::VNetNodeChListIterator(const VNetNode& node, const VChannelWalk& walk)
    : mIter(node.GetObjects(), walk) {}

// ---------------------------------------------------------------------------
// Object access

VChannel* VNetNode::FindObject(uint16_t index, uint8_t subIndex, bool wantSub) const {
    if (!mObjects->IsSorted())
        mObjects->Sort();
    // Sorted by index with empty slots last: binary search for the first of that index.
    int lo = 0, hi = mObjects->GetCount();
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        VChannel* ch = mObjects->GetSlot(mid);
        if (ch != nullptr && ch->GetIndex() < index)
            lo = mid + 1;
        else
            hi = mid;
    }
    VChannel* obj = mObjects->GetSlot(lo);
    if (obj == nullptr || obj->GetIndex() != index) {
        // An entry whose key was changed in place leaves the order stale: look at every
        // slot before giving up, and put the list in order again when that finds it.
        obj = nullptr;
        for (int i = 0; i < mObjects->GetSlotCount() && obj == nullptr; ++i) {
            VChannel* ch = mObjects->GetSlot(i);
            if (ch != nullptr && ch->GetIndex() == index)
                obj = ch;
        }
        if (obj == nullptr)
            return nullptr;
        mObjects->Sort();
    }
    return wantSub ? GetSubObject(obj, subIndex) : obj;
}

VChannel* VNetNode::GetSubObject(const VChannel* object, uint8_t subIndex) {
    return object != nullptr ? object->FindElementBySubIndex(subIndex) : nullptr;
}

VChannel* VNetNode::FindObjectAt(const VIndexSubIndex& key) const {
    VChannel* obj = FindObject(key.GetIndex(), 0, false);
    if (obj == nullptr)
        return nullptr;
    if (key.HasLength()) {
        if (VChannel* sub = GetSubObject(obj, key.GetSubIndex()))
            return sub;
        return key.GetSubIndex() == 0 && !HasSubObjects(obj) ? obj : nullptr;
    }
    return key.HasSubIndex() ? GetSubObject(obj, key.GetSubIndex()) : obj;
}

void VNetNode::AddObject(VChannel* object) {
    if (object == nullptr)
        return;
    if (object->GetOwner() == nullptr)
        object->SetOwner(this);
    mObjects->Add(object);
}

void VNetNode::InsertObject(VChannel* object) {
    if (object == nullptr)
        return;
    if (!object->HasSubIndex()) {
        AddObject(object);
        return;
    }
    VChannel* parent = FindObject(object->GetIndex(), 0, false);
    if (parent == nullptr) {
        parent = new VChannel(this);
        parent->SetIndexSubIndex(object->GetIndex(), 0, false);
        parent->SetObjectType(ObjectCode::Array);
        parent->SetName("Array");
        parent->SetPdoMapping(0);
        AddObject(parent);
    }
    if (object->GetOwner() == nullptr)
        object->SetOwner(this);
    parent->AddElement(object);
}

namespace {

/// True when `list` holds `entry` itself (not merely an entry of the same key).
bool HoldsEntry(const VChannelList* list, const VChannel* entry) {
    if (list == nullptr)
        return false;
    for (int i = 0; i < list->GetSlotCount(); ++i)
        if (list->GetSlot(i) == entry)
            return true;
    return false;
}

} // namespace

void VNetNode::RemoveObject(VChannel* object, bool destroy) {
    if (object == nullptr)
        return;
    if (HoldsEntry(mObjects, object)) {
        mObjects->Remove(object, destroy);
        return;
    }
    // A sub-object is searched by identity: keys may be shared for a moment (an entry
    // being moved, duplicates from a file), so the first entry of its key need not be it.
    // The objects of its index are looked at first, then every other object, for an entry
    // whose key was changed before it was taken out.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < mObjects->GetSlotCount(); ++i) {
            VChannel* parent = mObjects->GetSlot(i);
            if (parent == nullptr || (parent->GetIndex() == object->GetIndex()) != (pass == 0))
                continue;
            if (HoldsEntry(parent->GetElements(), object)) {
                parent->GetElements()->Remove(object, destroy);
                mObjects->Sort(); // the node's list counts as changed
                return;
            }
        }
}

void VNetNode::RemoveSurplusMappingEntries() {
    for (int i = 0; i < mObjects->GetSlotCount(); ++i) {
        VChannel* obj = mObjects->GetSlot(i);
        if (obj == nullptr || !HasSubObjects(obj))
            continue;
        uint16_t index = obj->GetIndex();
        if (!canopen::IsPdoMap(index))
            continue;
        VChannel* sub0 = GetSubObject(obj, 0);
        if (sub0 == nullptr)
            continue;
        bool ok = false;
        int32_t n = sub0->GetValue().GetParameterValueAsInt(ok);
        if (!ok)
            continue;
        VChannelList* subs = obj->GetElements();
        for (int k = 0; k < subs->GetSlotCount(); ++k) {
            VChannel* sub = subs->GetSlot(k);
            if (sub && static_cast<int32_t>(sub->GetSubIndex()) > n &&
                sub->GetSubIndex() <= kLastMappingSubIndex && sub->IsChangeable())
                subs->Remove(sub, true);
        }
    }
}

// ---------------------------------------------------------------------------
// Reading

VPdoCommCount VNetNode::ReadObjectSection(VMemIniFile* file, int kind) {
    VPdoCommCount read;
    const char* listName = ObjectListSectionName(kind);
    if (listName == nullptr)
        FailAssertion("vFail()", __FILE__, __LINE__);
    VSection* list = file ? file->FindSection(listName) : nullptr;
    if (list == nullptr)
        return read;
    int32_t n = list->GetInt("SupportedObjects", 0);
    if (IsUnreadableNumber(list, "SupportedObjects"))
        AddLoadProblem(std::string(listName) + ": SupportedObjects " +
                       list->GetValueText("SupportedObjects") + " is not a number");
    if (n < 0 || n > kMaxListedObjects) {
        AddLoadProblem(std::string(listName) + ": SupportedObjects " +
                       list->GetValueText("SupportedObjects") + " is out of range");
        n = std::clamp(n, 0, kMaxListedObjects);
    }
    for (int32_t i = 1; i <= n; ++i) {
        Progress().Step();
        std::string key = std::to_string(i);
        int32_t index = list->GetInt(key, 0);
        if (index == 0) {
            std::string text = list->GetValueText(key);
            if (!text.empty())
                AddLoadProblem(std::string(listName) + " " + key + "=" + text +
                               " is not an object index");
            continue;
        }
        if (index < 0 || index > 0xFFFF) {
            AddLoadProblem(std::string(listName) + " " + key + "=" + list->GetValueText(key) +
                           " is not an object index");
            continue;
        }
        const auto objectIndex = static_cast<uint16_t>(index);
        if (!ReadOneObject(*file, objectIndex))
            continue;
        if (canopen::IsRxPdoComm(objectIndex))
            ++read.rx;
        if (canopen::IsTxPdoComm(objectIndex))
            ++read.tx;
    }
    return read;
}

bool VNetNode::ReadOneObject(VMemIniFile& file, uint16_t index) {
    VSection* sec = file.FindSection(ObjectSectionName(index));
    if (sec == nullptr) {
        AddLoadProblem("object [" + ObjectSectionName(index) + "] is listed but missing");
        return false;
    }
    VObjectKeys keys(*sec);
    std::string name = VObjectKeys::Text(keys.mName);
    if (name.size() > kMaxObjectName)
        name.resize(kMaxObjectName);
    if (name.empty()) {
        AddLoadProblem("object [" + ObjectSectionName(index) + "] has no ParameterName");
        return false;
    }

    VChannel* obj = nullptr;
    if (auto it = mLoadIndex.find(index); it != mLoadIndex.end())
        obj = it->second;
    bool isNew = obj == nullptr;
    if (isNew)
        obj = new VChannel(this);
    obj->SetName(name);
    obj->GetValue().ReadFromSection(sec, mNodeId);
    obj->SetAccessType(AccessTypeOf(keys.mAccess, obj->GetAccessType()));
    obj->SetIndexSubIndex(index, 0, false);
    obj->SetPdoMapping(VObjectKeys::Bool(keys.mPdoMapping, true) ? 1 : 0);
    obj->SetObjFlags(static_cast<uint32_t>(VObjectKeys::Int(keys.mObjFlags, 0)));
    if (index == canopen::kIdxCommCyclePeriod || index == canopen::kIdxGuardTime ||
        index == canopen::kIdxLifeTimeFactor)
        obj->GetValue().SetDeviceState(0);

    VObjectLinks& links = obj->GetLinks();
    links.Clear();
    if (VSection* ls = file.FindSection(ObjectLinksSectionName(index))) {
        int32_t m = std::clamp(ls->GetInt("ObjectLinks", 0), 0, kMaxObjectLinks);
        links.SetSize(static_cast<size_t>(m));
        for (int32_t j = 1; j <= m; ++j) {
            int32_t linked = ls->GetInt(std::to_string(j), 0);
            links.Add(VIndexSubIndex(static_cast<uint16_t>(linked), 0, false));
        }
    }
    if (isNew) {
        AddObject(obj);
        mLoadIndex[index] = obj;
    }

    // Sub-objects.
    if (VChannelList* old = obj->GetElements())
        old->Clear(true);
    std::string secName = ObjectSectionName(index);
    bool unreadable = false;
    int32_t subNumber = VObjectKeys::Int(keys.mSubNumber, 0, &unreadable);
    if (unreadable)
        AddLoadProblem("object [" + secName + "]: SubNumber " + VObjectKeys::Text(keys.mSubNumber) +
                       " is not a number");
    if (subNumber < 0 || subNumber > kMaxSubObjects) {
        AddLoadProblem("object [" + secName + "]: SubNumber " + VObjectKeys::Text(keys.mSubNumber) +
                       " is out of range");
        subNumber = std::clamp(subNumber, 0, kMaxSubObjects);
    }
    if (subNumber > 0) {
        int found = 0;
        for (int k = 0; k <= kMaxSubIndexTried && found < subNumber; ++k) {
            uint8_t sub = static_cast<uint8_t>(k);
            VSection* ss = file.FindSection(SubObjectSectionName(index, sub));
            if (ss == nullptr)
                continue;
            VObjectKeys subKeys(*ss);
            std::string subName = VObjectKeys::Text(subKeys.mName);
            if (subName.size() > kMaxSubObjectName)
                subName.resize(kMaxSubObjectName);
            if (subName.empty())
                continue;
            auto* ch = new VChannel(this);
            ch->SetName(subName);
            ch->GetValue().ReadFromSection(ss, mNodeId);
            ch->SetAccessType(AccessTypeOf(subKeys.mAccess, Code(AccessType::ReadOnly)));
            ch->SetIndexSubIndex(index, sub, true);
            ch->SetPdoMapping(VObjectKeys::Bool(subKeys.mPdoMapping, true) ? 1 : 0);
            bool command = (index == canopen::kIdxStoreParameters ||
                            index == canopen::kIdxRestoreParameters) &&
                           sub > 0;
            ch->SetObjFlags(
                static_cast<uint32_t>(VObjectKeys::Int(subKeys.mObjFlags, command ? 1 : 0)));
            obj->AddElement(ch);
            ++found;
        }
        if (found != subNumber)
            AddLoadProblem("object [" + secName + "]: SubNumber " + std::to_string(subNumber) +
                           " but " + std::to_string(found) + " sub-objects found");
    } else {
        bool badCompact = false;
        int32_t compact = VObjectKeys::Int(keys.mCompact, 0, &badCompact);
        if (badCompact)
            AddLoadProblem("object [" + secName + "]: CompactSubObj " +
                           VObjectKeys::Text(keys.mCompact) + " is not a number");
        if (compact < 0 || compact > kMaxCompactSubObjects) {
            AddLoadProblem("object [" + secName + "]: CompactSubObj " +
                           VObjectKeys::Text(keys.mCompact) + " is out of range");
            compact = std::clamp(compact, 0, kMaxCompactSubObjects);
        }
        if (compact > 0) {
            const VChannelValue& ov = obj->GetValue();
            std::string countText = std::to_string(compact);
            auto* sub0 = new VChannel(this);
            sub0->SetName(kNrOfObjectsName);
            sub0->GetValue().SetObjectType(ObjectCode::Var);
            sub0->GetValue().SetDataType(DataType::Unsigned8);
            sub0->GetValue().SetDefaultValue(countText);
            sub0->GetValue().SetParameterValue(countText);
            sub0->SetAccessType(AccessType::ReadOnly);
            sub0->SetIndexSubIndex(index, 0, true);
            sub0->SetPdoMapping(0);
            sub0->SetObjFlags(0);
            obj->AddElement(sub0);
            VSection* values = file.FindSection(CompactValueSectionName(index));
            for (int32_t k = 1; k <= compact; ++k) {
                auto* ch = new VChannel(this);
                ch->SetName(obj->GetName() + std::to_string(k));
                VChannelValue& v = ch->GetValue();
                v.SetObjectType(ObjectCode::Var);
                v.SetDataType(ov.GetDataType());
                v.SetDefaultValue(ov.GetDefaultValue());
                v.SetLowLimit(ov.GetLowLimit());
                v.SetHighLimit(ov.GetHighLimit());
                std::string value = values ? values->GetValueText(std::to_string(k)) : "";
                if (value.empty())
                    value = ov.GetDefaultValue();
                if (mNodeId.IsValid() && TakesExpression(v.GetDataType()))
                    EvalNodeIdExpression(value, mNodeId.GetId());
                v.SetParameterValue(value);
                ch->SetAccessType(obj->GetAccessType());
                ch->SetPdoMapping(obj->GetPdoMapping());
                ch->SetObjFlags(obj->GetObjFlags());
                ch->SetIndexSubIndex(index, static_cast<uint8_t>(k), true);
                obj->AddElement(ch);
            }
        }
    }
    if (HasSubObjects(obj))
        obj->SetPdoMapping(0);
    return true;
}

// ---------------------------------------------------------------------------
// Writing

int VNetNode::WriteObjectSection(VMemIniFile* file, int kind) {
    const char* listName = ObjectListSectionName(kind);
    if (listName == nullptr)
        FailAssertion("vFail()", __FILE__, __LINE__);
    if (file == nullptr)
        return 0;
    VSection* list = file->GetSection(listName);
    int32_t oldCount = list->GetInt("SupportedObjects", 0);
    int32_t i = 0;
    VNetNodeChListIterator it(*this, {.withParents = true});
    while (VChannel* obj = it.Next()) {
        if (obj->GetObjectClass() != kind)
            continue;
        list->SetString(std::to_string(++i), HexPrefixed(obj->GetIndex(), 4));
        WriteOneObject(*file, *obj);
        Progress().Step();
        list = file->GetSection(listName);
    }
    list->SetInt("SupportedObjects", i, false);
    // Numbered keys past the new count would name objects the node no longer has.
    if (oldCount > i) {
        std::vector<std::string> stale;
        for (VEntry* e : list->Entries()) {
            std::string_view key = e->GetKey();
            if (key.empty() || key.size() > 6 ||
                !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            long k = std::stol(std::string(key));
            if (k > i && k <= oldCount)
                stale.emplace_back(key);
        }
        for (const std::string& key : stale)
            list->DeleteKey(key);
    }
    return 1;
}

void VNetNode::WriteOneObject(VMemIniFile& file, VChannel& obj) {
    uint16_t index = obj.GetIndex();
    VSection* sec = file.GetSection(ObjectSectionName(index));
    bool hasSubs = HasSubObjects(&obj);
    if (hasSubs)
        sec->SetInt("SubNumber", obj.GetElements()->GetCount(), false);
    else
        sec->DeleteKey("SubNumber");
    sec->SetString("ParameterName", obj.GetName());
    obj.GetValue().WriteToSection(sec);
    WriteAccessType(sec, obj.GetAccessType());
    sec->SetInt("PDOMapping", obj.GetPdoMapping(), false);
    ClearMemoryMark(obj);
    WriteObjFlags(sec, obj.GetObjFlags());
    sec->DeleteKey("CompactSubObj");
    // The links section stays as the device file had it; only a file without one (a DCF
    // written from scratch) gets the links the node read.
    const VObjectLinks& links = obj.GetLinks();
    if (links.GetUsed() > 0 && file.FindSection(ObjectLinksSectionName(index)) == nullptr) {
        VSection* ls = file.GetSection(ObjectLinksSectionName(index));
        ls->SetInt("ObjectLinks", static_cast<int64_t>(links.GetUsed()), false);
        for (size_t j = 0; j < links.GetUsed(); ++j)
            ls->SetString(std::to_string(j + 1), HexPrefixedUpper(links.Get(j).GetIndex(), 4));
        sec = file.GetSection(ObjectSectionName(index));
    }
    if (!hasSubs)
        return;

    bool dynamic = SupportsDynamicChannels() && VChannel::LiesInDynamicRange(&obj);
    if (dynamic && gNetNodeEnv.mUpdateNrOfElements)
        gNetNodeEnv.mUpdateNrOfElements(*this, obj);
    std::vector<VChannel*> subs = SortedSubObjects(&obj);
    std::unordered_set<unsigned> present;
    for (const VChannel* sub : subs)
        present.insert(sub->GetSubIndex());

    if (CanWriteCompact(obj, subs)) {
        VChannel& last = *subs.back();
        const VChannelValue& lv = last.GetValue();
        sec->SetInt("CompactSubObj", static_cast<int64_t>(subs.size() - 1), false);
        sec->DeleteKey("SubNumber");
        sec->SetInt("DataType", lv.GetDataType(), false);
        sec->SetString("DefaultValue", lv.GetDefaultValue());
        sec->SetString("LowLimit", lv.GetLowLimit());
        sec->SetString("HighLimit", lv.GetHighLimit());
        WriteAccessType(sec, last.GetAccessType());
        sec->SetInt("PDOMapping", last.GetPdoMapping(), true);
        ClearMemoryMark(last);
        WriteObjFlags(sec, last.GetObjFlags());

        // Element values that differ from the default; keys of elements that went back to
        // the default are removed so that the old value cannot return.
        std::string valueName = CompactValueSectionName(index);
        VSection* values = file.FindSection(valueName);
        std::unordered_set<std::string> written;
        for (const VChannel* sub : subs) {
            if (sub->GetSubIndex() == 0)
                continue;
            const std::string& value = sub->GetValue().GetParameterValue();
            if (value == lv.GetDefaultValue())
                continue;
            if (values == nullptr)
                values = file.GetSection(valueName);
            std::string key = std::to_string(sub->GetSubIndex());
            values->SetString(key, value);
            written.insert(key);
        }
        if (values != nullptr) {
            std::vector<std::string> stale;
            for (VEntry* e : values->Entries()) {
                std::string_view key = e->GetKey();
                if (e->HasValue() && !key.empty() &&
                    std::all_of(key.begin(), key.end(),
                                [](char c) { return c >= '0' && c <= '9'; }) &&
                    !written.count(std::string(key)))
                    stale.emplace_back(key);
            }
            for (const std::string& key : stale)
                values->DeleteKey(key);
        }
        for (const VChannel* sub : subs)
            DeleteSectionIfPresent(file, SubObjectSectionName(index, sub->GetSubIndex()));
        if (!written.empty())
            file.GetSection(valueName)->SetInt("NrOfEntries", static_cast<int64_t>(written.size()),
                                               false);
        else
            DeleteSectionIfPresent(file, valueName);
    } else {
        for (VChannel* sub : subs) {
            VSection* ss = file.GetSection(SubObjectSectionName(index, sub->GetSubIndex()));
            if (ss == nullptr)
                FailAssertion("subSection", __FILE__, __LINE__);
            ss->SetString("ParameterName", sub->GetName());
            sub->GetValue().WriteToSection(ss);
            WriteAccessType(ss, sub->GetAccessType());
            ss->SetInt("PDOMapping", sub->GetPdoMapping(), true);
            ClearMemoryMark(*sub);
            WriteObjFlags(ss, sub->GetObjFlags());
        }
        DeleteSectionIfPresent(file, CompactValueSectionName(index));
        // A stale section in a gap would be read in place of a later sub-object.
        unsigned highest = subs.back()->GetSubIndex();
        for (unsigned k = 0; k < highest; ++k)
            if (!present.count(k))
                DeleteSectionIfPresent(file, SubObjectSectionName(index, static_cast<uint8_t>(k)));
    }

    if (dynamic)
        for (unsigned k = 0; k <= kLastMappingSubIndex; ++k)
            if (!present.count(k))
                DeleteSectionIfPresent(file, SubObjectSectionName(index, static_cast<uint8_t>(k)));
}
