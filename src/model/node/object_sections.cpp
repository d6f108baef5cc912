// The object sections of device files: reading a node's object lists with their
// sub-objects, compact forms and links, writing them back; and the node's object access.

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
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using canopen::AccessType;
using canopen::DataType;
using canopen::ObjectCode;

/// The access types as device files spell them, by code.
constexpr const char* kAccessNames[canopen::kAccessTypeCount] = {"rw",    "wo",  "ro",
                                                                 "const", "rwr", "rww"};
/// The longest ParameterName device files may hold; a longer one is cut to it.
constexpr size_t kMaxParameterName = 241;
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
            // By the key's length first, so that most lines cost one comparison.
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
    const std::string value = e->GetValueText();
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

namespace {

/// Reads the objects that one object list of a device file names into their node. An
/// object that an earlier list of the same file named is read again in place (the node's
/// load index finds it); what the file gets wrong goes to the node's load problems.
class VObjectListReader {
public:
    using ProblemSink = std::function<void(std::string)>;

    VObjectListReader(VNetNode& node, VMemIniFile& file,
                      std::unordered_map<uint16_t, VChannel*>& loadIndex, ProblemSink problem)
        : mNode(node), mNodeId(node.GetNodeId()), mFile(file), mLoadIndex(loadIndex),
          mProblem(std::move(problem)) {}

    /// Reads every object the list names, by its numbered keys; returns the PDO
    /// communication objects read.
    VPdoCommCount ReadList(const VSection& list, const std::string& listName) {
        VPdoCommCount read;
        const int32_t n = ListedCount(list, listName);
        for (int32_t i = 1; i <= n; ++i) {
            ProgressStep();
            const std::optional<uint16_t> index = ListedIndex(list, listName, i);
            if (!index)
                continue;
            // An object listed again (in this list or an earlier one) is read again in
            // place and counts once.
            const bool listedBefore = LoadedObject(*index) != nullptr;
            if (!ReadObject(*index) || listedBefore)
                continue;
            if (canopen::IsRxPdoComm(*index))
                ++read.rx;
            if (canopen::IsTxPdoComm(*index))
                ++read.tx;
        }
        return read;
    }

private:
    /// SupportedObjects of the list, kept to the number of indexes there are.
    int32_t ListedCount(const VSection& list, const std::string& listName) {
        return CheckedCount(listName + ": ", "SupportedObjects",
                            list.GetValueText("SupportedObjects"),
                            list.GetInt("SupportedObjects", 0),
                            IsUnreadableNumber(&list, "SupportedObjects"), kMaxListedObjects);
    }

    /// The object index of the list's key i. A missing or empty key names no object; any
    /// other text that is not an index is a problem.
    std::optional<uint16_t> ListedIndex(const VSection& list, const std::string& listName,
                                        int32_t i) {
        const std::string key = std::to_string(i);
        const int32_t index = list.GetInt(key, 0);
        if (index == 0) {
            const std::string text = list.GetValueText(key);
            if (!text.empty())
                mProblem(listName + " " + key + "=" + text + " is not an object index");
            return std::nullopt;
        }
        if (index < 0 || index > 0xFFFF) {
            mProblem(listName + " " + key + "=" + list.GetValueText(key) +
                     " is not an object index");
            return std::nullopt;
        }
        return static_cast<uint16_t>(index);
    }

    /// Reads one object section with its sub-objects and links; false when the file does not
    /// describe the object (no section, or no ParameterName).
    bool ReadObject(uint16_t index) {
        const std::string section = ObjectSectionName(index);
        const VSection* sec = mFile.FindSection(section);
        if (sec == nullptr) {
            mProblem("object [" + section + "] is listed but missing");
            return false;
        }
        const VObjectKeys keys(*sec);
        const std::string name = ParameterName(keys, "object [" + section + "]");
        if (name.empty()) {
            mProblem("object [" + section + "] has no ParameterName");
            return false;
        }
        VChannel* obj = LoadedObject(index);
        const bool isNew = obj == nullptr;
        if (isNew)
            obj = new VChannel(&mNode);
        ReadObjectKeys(*obj, index, name, *sec, keys);
        ReadObjectLinks(*obj);
        if (isNew) {
            mNode.AddObject(obj);
            mLoadIndex[index] = obj;
        }
        ReadSubObjects(*obj, keys, "object [" + section + "]: ");
        // An object with sub-objects is not mapped itself.
        if (HasSubObjects(obj))
            obj->SetPdoMapping(0);
        return true;
    }

    /// The section's ParameterName; one longer than device files may hold is cut to that
    /// length, and that is a problem.
    std::string ParameterName(const VObjectKeys& keys, const std::string& where) {
        std::string name = VObjectKeys::Text(keys.mName);
        if (name.size() > kMaxParameterName) {
            mProblem(where + ": ParameterName of " + std::to_string(name.size()) +
                     " characters cut to " + std::to_string(kMaxParameterName));
            name.resize(kMaxParameterName);
        }
        return name;
    }

    /// The object of that index read from an earlier list of this file, or null.
    VChannel* LoadedObject(uint16_t index) const {
        const auto it = mLoadIndex.find(index);
        return it != mLoadIndex.end() ? it->second : nullptr;
    }

    /// The object's own keys: name, value keys, access type (kept when the key is missing),
    /// PDO mapping (off unless the key says otherwise) and ObjFlags.
    void ReadObjectKeys(VChannel& obj, uint16_t index, const std::string& name, const VSection& sec,
                        const VObjectKeys& keys) {
        obj.SetName(name);
        obj.GetValue().ReadFromSection(&sec, mNodeId);
        obj.SetAccessType(AccessTypeOf(keys.mAccess, obj.GetAccessType()));
        obj.SetIndexSubIndex(index, 0, false);
        obj.SetPdoMapping(VObjectKeys::Bool(keys.mPdoMapping, false) ? 1 : 0);
        obj.SetObjFlags(static_cast<uint32_t>(VObjectKeys::Int(keys.mObjFlags, 0)));
        // The communication cycle period, the guard time and the life time factor carry
        // state word 0 with their device value.
        if (index == canopen::kIdxCommCyclePeriod || index == canopen::kIdxGuardTime ||
            index == canopen::kIdxLifeTimeFactor)
            obj.GetValue().SetDeviceState(0);
    }

    /// The object's links from its "%xObjectLinks" section (none without one).
    void ReadObjectLinks(VChannel& obj) {
        VObjectLinks& links = obj.GetLinks();
        links.Clear();
        const VSection* ls = mFile.FindSection(ObjectLinksSectionName(obj.GetIndex()));
        if (ls == nullptr)
            return;
        const int32_t m = std::clamp(ls->GetInt("ObjectLinks", 0), 0, kMaxObjectLinks);
        links.SetSize(static_cast<size_t>(m));
        for (int32_t j = 1; j <= m; ++j) {
            const int32_t linked = ls->GetInt(std::to_string(j), 0);
            links.Add(VIndexSubIndex(static_cast<uint16_t>(linked), 0, false));
        }
    }

    /// The sub-objects, in place of the ones the object had: the sections SubNumber
    /// announces, else the compact form CompactSubObj describes.
    void ReadSubObjects(VChannel& obj, const VObjectKeys& keys, const std::string& where) {
        if (VChannelList* old = obj.GetElements())
            old->Clear(true);
        const int32_t subNumber =
            CheckedCountKey(where, "SubNumber", keys.mSubNumber, kMaxSubObjects);
        if (subNumber > 0) {
            ReadSubObjectSections(obj, subNumber, where);
            return;
        }
        const int32_t compact =
            CheckedCountKey(where, "CompactSubObj", keys.mCompact, kMaxCompactSubObjects);
        if (compact > 0)
            ReadCompactSubObjects(obj, compact);
    }

    /// The sub-object sections in sub-index order until SubNumber of them are read; finding
    /// fewer is a problem.
    void ReadSubObjectSections(VChannel& obj, int32_t subNumber, const std::string& where) {
        int32_t found = 0;
        for (int k = 0; k <= kMaxSubIndexTried && found < subNumber; ++k)
            if (ReadSubObjectSection(obj, static_cast<uint8_t>(k)))
                ++found;
        if (found != subNumber)
            mProblem(where + "SubNumber " + std::to_string(subNumber) + " but " +
                     std::to_string(found) + " sub-objects found");
    }

    /// One sub-object from its section; false when there is none or it has no
    /// ParameterName. Without the keys a sub-object is read-only and not mapped, and the
    /// commands of the store and restore objects carry ObjFlags 1.
    bool ReadSubObjectSection(VChannel& obj, uint8_t sub) {
        const uint16_t index = obj.GetIndex();
        const VSection* ss = mFile.FindSection(SubObjectSectionName(index, sub));
        if (ss == nullptr)
            return false;
        const VObjectKeys keys(*ss);
        const std::string name =
            ParameterName(keys, "sub-object [" + SubObjectSectionName(index, sub) + "]");
        if (name.empty())
            return false;
        auto* ch = new VChannel(&mNode);
        ch->SetName(name);
        ch->GetValue().ReadFromSection(ss, mNodeId);
        ch->SetAccessType(AccessTypeOf(keys.mAccess, Code(AccessType::ReadOnly)));
        ch->SetIndexSubIndex(index, sub, true);
        ch->SetPdoMapping(VObjectKeys::Bool(keys.mPdoMapping, false) ? 1 : 0);
        const bool command =
            (index == canopen::kIdxStoreParameters || index == canopen::kIdxRestoreParameters) &&
            sub > 0;
        ch->SetObjFlags(static_cast<uint32_t>(VObjectKeys::Int(keys.mObjFlags, command ? 1 : 0)));
        obj.AddElement(ch);
        return true;
    }

    /// The compact form: sub-index 0 holding the count, then that many elements made from
    /// the object, each with its value from the "%xValue" section.
    void ReadCompactSubObjects(VChannel& obj, int32_t count) {
        obj.AddElement(MakeCompactCount(obj.GetIndex(), count));
        const VSection* values = mFile.FindSection(CompactValueSectionName(obj.GetIndex()));
        for (int32_t k = 1; k <= count; ++k)
            obj.AddElement(MakeCompactElement(obj, static_cast<uint8_t>(k), values));
    }

    /// Sub-index 0 of the compact form: "NrOfObjects", a read-only UNSIGNED8 VAR holding
    /// the count, not mapped, without flags.
    VChannel* MakeCompactCount(uint16_t index, int32_t count) {
        const std::string countText = std::to_string(count);
        auto* sub0 = new VChannel(&mNode);
        sub0->SetName(kNrOfObjectsName);
        sub0->GetValue().SetObjectType(ObjectCode::Var);
        sub0->GetValue().SetDataType(DataType::Unsigned8);
        sub0->GetValue().SetDefaultValue(countText);
        sub0->GetValue().SetParameterValue(countText);
        sub0->SetAccessType(AccessType::ReadOnly);
        sub0->SetIndexSubIndex(index, 0, true);
        sub0->SetPdoMapping(0);
        sub0->SetObjFlags(0);
        return sub0;
    }

    /// Element k of the compact form: named after the object with k, a VAR with the object's
    /// data type, default, limits, access type, PDO mapping and flags. Its value is key k of
    /// the value section, or the default; a "$NODEID" in it is evaluated.
    VChannel* MakeCompactElement(const VChannel& obj, uint8_t k, const VSection* values) {
        const VChannelValue& ov = obj.GetValue();
        auto* ch = new VChannel(&mNode);
        ch->SetName(obj.GetName() + std::to_string(k));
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
        ch->SetAccessType(obj.GetAccessType());
        ch->SetPdoMapping(obj.GetPdoMapping());
        ch->SetObjFlags(obj.GetObjFlags());
        ch->SetIndexSubIndex(obj.GetIndex(), k, true);
        return ch;
    }

    /// A count key of an object section, kept to 0..max (see CheckedCount).
    int32_t CheckedCountKey(const std::string& where, const char* key, const VEntry* entry,
                            int32_t max) {
        bool unreadable = false;
        const int32_t n = VObjectKeys::Int(entry, 0, &unreadable);
        return CheckedCount(where, key, VObjectKeys::Text(entry), n, unreadable, max);
    }

    /// A count kept to 0..max. A text that is not a number and a number out of range are
    /// problems, named by `where` and the key.
    int32_t CheckedCount(const std::string& where, const char* key, const std::string& text,
                         int32_t n, bool unreadable, int32_t max) {
        if (unreadable)
            mProblem(where + key + " " + text + " is not a number");
        if (n < 0 || n > max) {
            mProblem(where + key + " " + text + " is out of range");
            n = std::clamp(n, 0, max);
        }
        return n;
    }

    VNetNode& mNode;
    const VNodeId mNodeId;
    VMemIniFile& mFile;
    std::unordered_map<uint16_t, VChannel*>& mLoadIndex;
    ProblemSink mProblem;
};

} // namespace

VPdoCommCount VNetNode::ReadObjectSection(VMemIniFile* file, int kind) {
    const char* listName = ObjectListSectionName(kind);
    if (listName == nullptr)
        FailAssertion("vFail()", __FILE__, __LINE__);
    const VSection* list = file ? file->FindSection(listName) : nullptr;
    if (list == nullptr)
        return {};
    VObjectListReader reader(*this, *file, mLoadIndex,
                             [this](std::string text) { AddLoadProblem(std::move(text)); });
    return reader.ReadList(*list, listName);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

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

/// Removes every section of that name: a later copy of a section the file holds twice
/// would otherwise be read in place of the one removed.
void DeleteSectionIfPresent(VMemIniFile& file, const std::string& name) {
    // Deleting is costly in a large file; most names asked for are not there.
    while (file.FindSection(name) != nullptr)
        file.DeleteSection(name);
}

/// The objects the compact form may describe: not the PDO counts, the store and restore
/// commands or the PDO parameters, which devices expect one section per sub-object.
bool TakesCompactForm(uint16_t index) {
    return index != canopen::kIdxNumberOfPdos && index != canopen::kIdxStoreParameters &&
           index != canopen::kIdxRestoreParameters && !canopen::IsPdoParam(index);
}

/// Sub-index 0 is what the reader makes of CompactSubObj: "NrOfObjects", a read-only
/// UNSIGNED8 VAR holding the count as default and value, not mapped, without flags or limits.
bool IsCompactCount(const VChannel& sub0, size_t count) {
    const VChannelValue& v0 = sub0.GetValue();
    const std::string countText = std::to_string(count);
    return !sub0.IsWritable() && sub0.HasAccessType(AccessType::ReadOnly) &&
           sub0.GetName() == kNrOfObjectsName && v0.GetObjectType() == Code(ObjectCode::Var) &&
           v0.GetDataType() == Code(DataType::Unsigned8) && v0.GetDefaultValue() == countText &&
           v0.GetParameterValue() == countText && sub0.GetPdoMapping() == 0 &&
           StoredObjFlags(sub0) == 0 && v0.GetLowLimit().empty() && v0.GetHighLimit().empty();
}

/// The object keys the compact form writes come from the last element, so the object must
/// already hold them: data type, default, access type and flags.
bool ObjectMatchesLastElement(const VChannel& obj, const VChannel& last) {
    const VChannelValue& ov = obj.GetValue();
    const VChannelValue& lv = last.GetValue();
    return ov.GetDataType() == lv.GetDataType() && ov.GetDefaultValue() == lv.GetDefaultValue() &&
           obj.GetAccessType() == last.GetAccessType() &&
           StoredObjFlags(obj) == StoredObjFlags(last);
}

/// An element of the compact form is alike its predecessor: data type, default, access
/// type, PDO mapping and flags.
bool AlikeItsPredecessor(const VChannel& sub, const VChannel& prev) {
    const VChannelValue& v = sub.GetValue();
    const VChannelValue& pv = prev.GetValue();
    return v.GetDataType() == pv.GetDataType() &&
           v.Compare(v.GetDefaultValue(), pv.GetDefaultValue()) == 0 &&
           sub.GetAccessType() == prev.GetAccessType() &&
           sub.GetPdoMapping() == prev.GetPdoMapping() &&
           StoredObjFlags(sub) == StoredObjFlags(prev);
}

/// The elements follow each other without a gap, each alike its predecessor, named after
/// the object with its sub-index, and hold what the reader gives every element: a VAR with
/// the last element's default and limits.
bool ElementsAsTheReaderMakesThem(const VChannel& obj, const std::vector<VChannel*>& subs) {
    const VChannelValue& lv = subs.back()->GetValue();
    const VChannel* prev = nullptr;
    for (const VChannel* sub : subs) {
        const unsigned k = sub->GetSubIndex();
        if (k == 0) {
            prev = sub;
            continue;
        }
        if (prev == nullptr || prev->GetSubIndex() != k - 1)
            return false;
        if (k > 1 && !AlikeItsPredecessor(*sub, *prev))
            return false;
        if (sub->GetName() != obj.GetName() + std::to_string(k))
            return false;
        const VChannelValue& v = sub->GetValue();
        if (v.GetObjectType() != Code(ObjectCode::Var) ||
            v.GetDefaultValue() != lv.GetDefaultValue() || v.GetLowLimit() != lv.GetLowLimit() ||
            v.GetHighLimit() != lv.GetHighLimit())
            return false;
        prev = sub;
    }
    return true;
}

/// The compact form reproduces every sub-object exactly when read back: the rules of the
/// device-file format plus what the reader makes of sub-index 0 and of the object itself.
bool CanWriteCompact(const VChannel& obj, const std::vector<VChannel*>& subs) {
    if (!NodeAllowCompact())
        return false;
    if (!TakesCompactForm(obj.GetIndex()))
        return false;
    if (subs.size() < 2 || subs.front()->GetSubIndex() != 0)
        return false;
    return IsCompactCount(*subs.front(), subs.size() - 1) &&
           ObjectMatchesLastElement(obj, *subs.back()) && ElementsAsTheReaderMakesThem(obj, subs);
}

/// A key of decimal digits only ("12"), as the numbered keys of lists and value sections are.
bool IsDecimalKey(std::string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Removes the numbered keys above the new count up to the old one: they would name
/// objects the node no longer has.
void DeleteStaleListKeys(VSection& list, int32_t count, int32_t oldCount) {
    if (oldCount <= count)
        return;
    std::vector<std::string> stale;
    for (VEntry* e : list.Entries()) {
        const std::string_view key = e->GetKey();
        if (key.size() > 6 || !IsDecimalKey(key))
            continue;
        const long k = std::stol(std::string(key));
        if (k > count && k <= oldCount)
            stale.emplace_back(key);
    }
    for (const std::string& key : stale)
        list.DeleteKey(key);
}

/// How the PDOMapping key is written: decimal for an object, hex for a sub-object.
enum class MappingForm { Decimal, Hex };

/// The keys an object or sub-object section shares: ParameterName, the value keys,
/// AccessType, PDOMapping and ObjFlags without the marks kept in memory only.
void WriteEntryKeys(VSection& section, VChannel& entry, MappingForm mapping) {
    section.SetString("ParameterName", entry.GetName());
    entry.GetValue().WriteToSection(&section);
    WriteAccessType(&section, entry.GetAccessType());
    section.SetInt("PDOMapping", entry.GetPdoMapping(), mapping == MappingForm::Hex);
    ClearMemoryMark(entry);
    WriteObjFlags(&section, entry.GetObjFlags());
}

/// The object section of the object's own keys: SubNumber (removed for an object without
/// sub-objects), the entry keys; CompactSubObj is removed (the compact form writes it
/// again).
void WriteObjectKeys(VMemIniFile& file, VChannel& obj) {
    VSection* sec = file.GetSection(ObjectSectionName(obj.GetIndex()));
    if (HasSubObjects(&obj))
        sec->SetInt("SubNumber", obj.GetElements()->GetCount(), false);
    else
        sec->DeleteKey("SubNumber");
    WriteEntryKeys(*sec, obj, MappingForm::Decimal);
    sec->DeleteKey("CompactSubObj");
}

/// The links section stays as the device file had it; only a file without one (a DCF
/// written from scratch) gets the links the node read.
void WriteObjectLinks(VMemIniFile& file, const VChannel& obj) {
    const VObjectLinks& links = obj.GetLinks();
    const std::string name = ObjectLinksSectionName(obj.GetIndex());
    if (links.GetUsed() == 0 || file.FindSection(name) != nullptr)
        return;
    VSection* ls = file.GetSection(name);
    ls->SetInt("ObjectLinks", static_cast<int64_t>(links.GetUsed()), false);
    for (size_t j = 0; j < links.GetUsed(); ++j)
        ls->SetString(std::to_string(j + 1), HexPrefixedUpper(links.Get(j).GetIndex(), 4));
}

/// Removes the sub-object sections of the sub-indices 0..last that the object does not
/// have: a stale section there would be read in place of a sub-object.
void DeleteMissingSubSections(VMemIniFile& file, uint16_t index,
                              const std::unordered_set<unsigned>& present, unsigned last) {
    for (unsigned k = 0; k <= last; ++k)
        if (!present.count(k))
            DeleteSectionIfPresent(file, SubObjectSectionName(index, static_cast<uint8_t>(k)));
}

/// The element values of the compact form that differ from the default, in the "%xValue"
/// section with their count; keys of elements that went back to the default are removed so
/// that the old value cannot return, and a section left without values goes.
void WriteCompactValues(VMemIniFile& file, uint16_t index, const std::vector<VChannel*>& subs) {
    const std::string& defaultValue = subs.back()->GetValue().GetDefaultValue();
    const std::string valueName = CompactValueSectionName(index);
    VSection* values = file.FindSection(valueName);
    std::unordered_set<std::string> written;
    for (const VChannel* sub : subs) {
        if (sub->GetSubIndex() == 0)
            continue;
        const std::string& value = sub->GetValue().GetParameterValue();
        if (value == defaultValue)
            continue;
        if (values == nullptr)
            values = file.GetSection(valueName);
        std::string key = std::to_string(sub->GetSubIndex());
        values->SetString(key, value);
        written.insert(std::move(key));
    }
    if (values != nullptr) {
        std::vector<std::string> stale;
        for (VEntry* e : values->Entries()) {
            const std::string_view key = e->GetKey();
            if (e->HasValue() && IsDecimalKey(key) && !written.count(std::string(key)))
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
}

/// The compact form: CompactSubObj and the element keys in the object section (in place
/// of SubNumber), taken from the last element, then the element values; the sub-object
/// sections go.
void WriteCompactForm(VMemIniFile& file, uint16_t index, const std::vector<VChannel*>& subs) {
    VChannel& last = *subs.back();
    const VChannelValue& lv = last.GetValue();
    VSection* sec = file.GetSection(ObjectSectionName(index));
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
    WriteCompactValues(file, index, subs);
}

/// The full form: one section per sub-object; the value section of a compact form and the
/// sections in the gaps go.
void WriteFullForm(VMemIniFile& file, uint16_t index, const std::vector<VChannel*>& subs,
                   const std::unordered_set<unsigned>& present) {
    for (VChannel* sub : subs) {
        VSection* ss = file.GetSection(SubObjectSectionName(index, sub->GetSubIndex()));
        if (ss == nullptr)
            FailAssertion("subSection", __FILE__, __LINE__);
        WriteEntryKeys(*ss, *sub, MappingForm::Hex);
    }
    DeleteSectionIfPresent(file, CompactValueSectionName(index));
    const unsigned highest = subs.back()->GetSubIndex();
    if (highest > 0)
        DeleteMissingSubSections(file, index, present, highest - 1);
}

/// The sub-objects in the compact form when it reproduces them, else in the full form.
void WriteSubObjects(VNetNode& node, VMemIniFile& file, VChannel& obj) {
    const uint16_t index = obj.GetIndex();
    // The element count of a dynamic array is brought up to date before it is written.
    const bool dynamic = node.SupportsDynamicChannels() && VChannel::LiesInDynamicRange(&obj);
    if (dynamic)
        NodeUpdateNrOfElements(node, obj);
    const std::vector<VChannel*> subs = SortedSubObjects(&obj);
    std::unordered_set<unsigned> present;
    for (const VChannel* sub : subs)
        present.insert(sub->GetSubIndex());
    if (CanWriteCompact(obj, subs))
        WriteCompactForm(file, index, subs);
    else
        WriteFullForm(file, index, subs, present);
    // The mapping entries a dynamic array no longer has must not come back from the file.
    if (dynamic)
        DeleteMissingSubSections(file, index, present, kLastMappingSubIndex);
}

} // namespace

int VNetNode::WriteObjectSection(VMemIniFile* file, int kind) {
    const char* listName = ObjectListSectionName(kind);
    if (listName == nullptr)
        FailAssertion("vFail()", __FILE__, __LINE__);
    if (file == nullptr)
        return 0;
    const int32_t oldCount = file->GetSection(listName)->GetInt("SupportedObjects", 0);
    int32_t count = 0;
    VNetNodeChListIterator it(*this, {.withParents = true});
    while (VChannel* obj = it.Next()) {
        if (obj->GetObjectClass() != kind)
            continue;
        // The list section is asked for again each time: writing an object adds sections.
        file->GetSection(listName)->SetString(std::to_string(++count),
                                              HexPrefixed(obj->GetIndex(), 4));
        WriteOneObject(*file, *obj);
        ProgressStep();
    }
    VSection* list = file->GetSection(listName);
    list->SetInt("SupportedObjects", count, false);
    DeleteStaleListKeys(*list, count, oldCount);
    return 1;
}

void VNetNode::WriteOneObject(VMemIniFile& file, VChannel& obj) {
    WriteObjectKeys(file, obj);
    WriteObjectLinks(file, obj);
    if (HasSubObjects(&obj))
        WriteSubObjects(*this, file, obj);
}
