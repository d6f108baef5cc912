// Expansion of module descriptions into a modular node's objects.

#include "model/modobjects/module_objects.h"

#include "base/filenames/file_lookup.h"
#include "base/util/hex.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/memini/memini.h"
#include "model/modular/node_modules.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/node/object_sections.h"
#include "include/canopen/object_index.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using canopen::AccessType;
using canopen::DataType;
using canopen::ObjectCode;

constexpr int kMaxListEntries = 1024; ///< keys of a module's object lists read at most
constexpr uint32_t kMaxSubObjects = 254;
constexpr int32_t kNoExtendLimit = 254;
constexpr int kMaxFixedSubIndex = 255;
constexpr int kMaxMappingEntries = 64;
constexpr size_t kMaxNameLength = 254;

void ShowMessage(const std::string& text) {
    NodeShowMessage(text);
}

/// The node's DCF, opened read-only, unless descriptions were given.
class VDescriptions {
public:
    VDescriptions(VNetNode& node, VMemIniFile* given) : mFile(given) {
        if (mFile != nullptr)
            return;
        const std::string base = NodeProjectDirectory();
        mAuto = std::make_unique<VAutoMemIniFile>(gResolveFileName(node.GetDcfFileName(), base),
                                                  kMemIniReadOnly);
        mFile = mAuto->Get();
    }
    VMemIniFile* Get() const { return mFile; }
    bool IsReadable() const {
        return mFile != nullptr &&
               (mFile->WasRead() || mFile->LoadStatus() == VMemIniLoad::kNotLoaded);
    }

private:
    std::unique_ptr<VAutoMemIniFile> mAuto;
    VMemIniFile* mFile;
};

/// The object indexes a module lists in one of its lists ("M%dSubExtends" and the like),
/// in key order.
std::vector<uint16_t> ListedIndexes(VMemIniFile* ini, const std::string& section) {
    std::vector<uint16_t> v;
    const int32_t n = std::clamp<int32_t>(MemIniGetInt(section, modkeys::kNrOfEntries, 0, ini), 0,
                                          kMaxListEntries);
    for (int k = 1; k <= n; ++k)
        v.push_back(static_cast<uint16_t>(MemIniGetInt(section, std::to_string(k), 0, ini)));
    return v;
}

bool HasSection(VMemIniFile* ini, const std::string& name) {
    return ini != nullptr && ini->FindSection(name) != nullptr;
}

/// One listing of an object in a plugged module's SubExtends whose section exists.
struct SectionUse {
    int module = 0;     ///< module number, 1-based
    int occurrence = 0; ///< how many places before this one hold the same module
    int listing = 0;    ///< ordinal of the listing within the module (from the last key)
    std::string section;
    uint32_t count = 0;
};

/// The listings of an index over a selection, in the order that numbers the sub-objects:
/// places in order, each module's SubExtends keys from the last to the first.
std::vector<SectionUse> Uses(VMemIniFile* ini, const VSelectedNodeModules& sel, uint16_t index,
                             VModuleObjCount* total) {
    std::vector<SectionUse> uses;
    std::map<int, int> seen;
    for (int p = 0; p < sel.GetCount(); ++p) {
        const int m = sel.Get(p) + 1;
        const int occurrence = seen[m]++;
        const std::vector<uint16_t> listed = ListedIndexes(ini, ModuleSubExtendsSection(m));
        int listing = 0;
        for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
            if (*it != index)
                continue;
            const std::string section = ModuleSubExtSection(m, index);
            if (total)
                total->AddSection(ini, section);
            if (!HasSection(ini, section))
                continue;
            VModuleObjCount one;
            one.AddSection(ini, section);
            uses.push_back({m, occurrence, listing++, section, one.GetValue()});
        }
    }
    return uses;
}

/// Where sub-object k of an extended object comes from.
using SubOrigin = std::tuple<int, int, int, uint32_t>; // module, occurrence, listing, offset

/// The plan for one extended object: its limit and, per sub-index 1..limit, the section
/// that describes it and where it comes from.
struct ExtendPlan {
    uint16_t index = 0;
    uint32_t limit = 0;
    std::string templateSection;
    std::vector<std::string> sections;             ///< [k-1]
    std::vector<std::optional<SubOrigin>> origins; ///< [k-1]
};

ExtendPlan Plan(VMemIniFile* ini, const VSelectedNodeModules& sel, uint16_t index, uint32_t count) {
    ExtendPlan plan;
    plan.index = index;
    const std::vector<SectionUse> uses = Uses(ini, sel, index, nullptr);
    int32_t limit = static_cast<int32_t>(std::min(count, kMaxSubObjects));
    for (const SectionUse& u : uses) {
        if (plan.templateSection.empty())
            plan.templateSection = u.section;
        int32_t extend = MemIniGetInt(u.section, "ObjExtend", kNoExtendLimit, ini);
        if (extend < 1 || extend > kNoExtendLimit - 1)
            extend = kNoExtendLimit;
        limit = std::min(limit, extend);
    }
    plan.limit = static_cast<uint32_t>(std::max(limit, 0));
    for (uint32_t k = 1; k <= plan.limit; ++k) {
        uint32_t running = 0;
        std::string section;
        std::optional<SubOrigin> origin;
        for (const SectionUse& u : uses) {
            if (running + u.count >= k) {
                section = u.section;
                origin = SubOrigin{u.module, u.occurrence, u.listing, k - running};
                break;
            }
            running += u.count;
        }
        if (section.empty())
            section = plan.templateSection;
        plan.sections.push_back(section);
        plan.origins.push_back(origin);
    }
    return plan;
}

/// The distinct non-zero indexes of one list kind over all supported modules.
std::set<uint16_t> AllListed(VMemIniFile* ini, int supported, std::string (*sectionOf)(int)) {
    std::set<uint16_t> all;
    for (int m = 1; m <= supported; ++m)
        for (uint16_t i : ListedIndexes(ini, sectionOf(m)))
            if (i != 0)
                all.insert(i);
    return all;
}

VChannel* NewEntry(VNetNode& node, uint16_t index, int sub) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    return ch;
}

/// Name, value keys, access type, PDO-mapping flag and ObjFlags of an entry from a section.
void ReadEntry(VChannel& ch, VMemIniFile* ini, const std::string& name, int32_t defaultAccess,
               bool defaultMapping) {
    VSection* s = ini->FindSection(name);
    ch.GetValue().ReadFromSection(s, ch.GetOwner() ? ch.GetOwner()->GetNodeId() : VNodeId());
    ch.SetAccessType(ReadAccessType(s, defaultAccess));
    ch.SetPdoMapping(s && s->GetBool("PDOMapping", defaultMapping) ? 1 : 0);
    ch.SetObjFlags(static_cast<uint32_t>(s ? s->GetInt("ObjFlags", 0) : 0));
}

void BuildFixedObject(VNetNode& node, VMemIniFile* ini, int m, uint16_t index) {
    const std::string section = ModuleFixedSection(m, index);
    std::string name = MemIniGetText(section, "ParameterName", ini).substr(0, kMaxNameLength);
    if (name.empty())
        return;
    VChannel* obj = node.FindObject(index, 0, false);
    const bool isNew = obj == nullptr;
    if (isNew)
        obj = NewEntry(node, index, -1);
    obj->SetName(name);
    ReadEntry(*obj, ini, section, obj->GetAccessType(), false);
    if (isNew)
        node.AddObject(obj);
    if (obj->GetElements())
        obj->GetElements()->Clear(true);
    const int32_t subNumber =
        std::clamp<int32_t>(MemIniGetInt(section, "SubNumber", 0, ini), 0, kMaxFixedSubIndex + 1);
    const int32_t compact = std::clamp<int32_t>(MemIniGetInt(section, "CompactSubObj", 0, ini), 0,
                                                static_cast<int32_t>(kMaxSubObjects));
    if (subNumber > 0) {
        int found = 0;
        for (int k = 0; k <= kMaxFixedSubIndex && found < subNumber; ++k) {
            const std::string ss = ModuleFixedSubSection(m, index, static_cast<uint8_t>(k));
            const std::string subName = MemIniGetText(ss, "ParameterName", ini);
            if (subName.empty())
                continue;
            VChannel* sub = NewEntry(node, index, k);
            sub->SetName(subName.substr(0, kMaxNameLength));
            ReadEntry(*sub, ini, ss, Code(AccessType::ReadOnly), true);
            obj->AddElement(sub);
            ++found;
        }
    } else if (compact > 0) {
        VChannel* count = NewEntry(node, index, 0);
        count->SetName("NrOfObjects");
        count->SetObjectType(ObjectCode::Var);
        count->SetValue(DataType::Unsigned8, std::to_string(compact));
        count->GetValue().SetDefaultValue(std::to_string(compact));
        count->SetAccessType(AccessType::ReadOnly);
        count->SetPdoMapping(0);
        obj->AddElement(count);
        for (int k = 1; k <= compact; ++k) {
            VChannel* sub = NewEntry(node, index, k);
            sub->SetName(name + std::to_string(k));
            sub->SetObjectType(ObjectCode::Var);
            sub->GetValue().SetDataType(obj->GetDataType());
            sub->GetValue().SetDefaultValue(obj->GetValue().GetDefaultValue());
            sub->GetValue().SetParameterValue(obj->GetValue().GetDefaultValue());
            sub->SetAccessType(obj->GetAccessType());
            sub->SetPdoMapping(obj->GetPdoMapping());
            sub->SetObjFlags(obj->GetObjFlags());
            obj->AddElement(sub);
        }
    }
    if (obj->GetElements() && obj->GetElements()->GetCount() > 0)
        obj->SetPdoMapping(0);
}

/// Values of a sub-object kept across a rebuild.
struct KeptValue {
    std::string parameter;
    std::string device;
};

void ApplyExtendPlan(VNetNode& node, VMemIniFile* ini, const ExtendPlan& plan,
                     const std::map<SubOrigin, KeptValue>& kept) {
    VChannel* obj = node.FindObject(plan.index, 0, false);
    if (obj != nullptr) {
        if (VChannelList* subs = obj->GetElements()) {
            std::vector<VChannel*> drop;
            for (int i = 0; i < subs->GetSlotCount(); ++i)
                if (VChannel* s = subs->GetSlot(i))
                    if (s->GetSubIndex() > plan.limit)
                        drop.push_back(s);
            for (VChannel* s : drop)
                node.RemoveObject(s, true);
        }
        if (plan.limit == 0) {
            node.RemoveObject(obj, true);
            return;
        }
    }
    if (plan.limit == 0)
        return;
    if (obj == nullptr) {
        obj = NewEntry(node, plan.index, -1);
        obj->SetName(MemIniGetText(plan.templateSection, "ParameterName", ini));
        obj->SetObjectType(ObjectCode::Array);
        obj->SetPdoMapping(0);
        node.InsertObject(obj);
    }
    for (uint32_t k = 1; k <= plan.limit; ++k) {
        const std::string& section = plan.sections[k - 1];
        VChannel* sub = obj->FindElementBySubIndex(static_cast<uint8_t>(k));
        const bool isNew = sub == nullptr;
        if (isNew)
            sub = NewEntry(node, plan.index, static_cast<int>(k));
        sub->SetName(MemIniGetText(section, "ParameterName", ini) + "_" + std::to_string(k));
        ReadEntry(*sub, ini, section, Code(AccessType::ReadWrite), false);
        if (plan.origins[k - 1])
            if (auto it = kept.find(*plan.origins[k - 1]); it != kept.end()) {
                sub->GetValue().SetParameterValue(it->second.parameter);
                sub->GetValue().SetDeviceValue(it->second.device);
            }
        if (isNew)
            node.InsertObject(sub);
    }
    VChannel* count = obj->FindElementBySubIndex(0);
    if (count == nullptr) {
        count = NewEntry(node, plan.index, 0);
        count->SetName("NrOfEntries");
        count->SetAccessType(AccessType::ReadOnly);
        count->SetPdoMapping(0);
        count->GetValue().SetDataType(DataType::Unsigned8);
        node.InsertObject(count);
    }
    count->GetValue().SetParameterValue(HexPrefixed(plan.limit));
}

} // namespace

int BuildModuleObjects(VNetNode& node, const VSelectedNodeModules& newSelection,
                       VMemIniFile* descriptions) {
    VDescriptions desc(node, descriptions);
    VMemIniFile* ini = desc.Get();
    const int32_t supported =
        std::clamp<int32_t>(MemIniGetInt(modkeys::kSupportedModules, modkeys::kNrOfEntries, 0, ini),
                            0, VPossibleNodeModules::kMaxModules);
    if (!desc.IsReadable() || supported == 0) {
        ShowMessage(kInvalidModuleDescriptionsText);
        return 0;
    }
    for (int p = 0; p < newSelection.GetCount(); ++p)
        if (newSelection.Get(p) < 0 || newSelection.Get(p) >= supported) {
            const char* file = MemIniGetFileName(ini);
            ShowMessage(std::string("Invalid Module entry in ") + (file ? file : ""));
            return 0;
        }
    const VSelectedNodeModules& oldSelection = node.GetSelectedModules();

    // Plan every change first, so a description that turns out to be incomplete leaves
    // the node untouched.
    std::vector<ExtendPlan> plans;
    std::vector<ExtendPlan> oldPlans;
    for (uint16_t index : AllListed(ini, supported, &ModuleSubExtendsSection)) {
        VModuleObjCount oldCount, newCount;
        Uses(ini, oldSelection, index, &oldCount);
        Uses(ini, newSelection, index, &newCount);
        if (oldCount == newCount)
            continue;
        ExtendPlan plan = Plan(ini, newSelection, index, newCount.GetValue());
        if (plan.limit > 0 && plan.templateSection.empty()) {
            ShowMessage(kInvalidModuleDescriptionsText);
            return 0;
        }
        oldPlans.push_back(Plan(ini, oldSelection, index, oldCount.GetValue()));
        plans.push_back(std::move(plan));
    }

    for (size_t i = 0; i < plans.size(); ++i) {
        // Values of sub-objects by where they come from under the old selection.
        std::map<SubOrigin, KeptValue> kept;
        const ExtendPlan& old = oldPlans[i];
        if (VChannel* obj = node.FindObject(old.index, 0, false))
            for (uint32_t k = 1; k <= old.limit; ++k)
                if (old.origins[k - 1])
                    if (VChannel* sub = obj->FindElementBySubIndex(static_cast<uint8_t>(k)))
                        kept[*old.origins[k - 1]] = {sub->GetValue().GetParameterValue(),
                                                     sub->GetValue().GetDeviceValue()};
        ApplyExtendPlan(node, ini, plans[i], kept);
    }

    std::set<uint16_t> marked;
    for (int p = 0; p < newSelection.GetCount(); ++p)
        for (uint16_t i : ListedIndexes(ini, ModuleFixedObjectsSection(newSelection.Get(p) + 1)))
            if (i != 0)
                marked.insert(i);
    for (uint16_t index : AllListed(ini, supported, &ModuleFixedObjectsSection)) {
        VChannel* obj = node.FindObject(index, 0, false);
        if (!marked.count(index)) {
            if (obj != nullptr)
                node.RemoveObject(obj, true);
            continue;
        }
        if (obj != nullptr)
            continue;
        for (int p = 0; p < newSelection.GetCount(); ++p) {
            const int m = newSelection.Get(p) + 1;
            const std::vector<uint16_t> listed = ListedIndexes(ini, ModuleFixedObjectsSection(m));
            if (std::find(listed.begin(), listed.end(), index) != listed.end())
                BuildFixedObject(node, ini, m, index);
        }
    }

    node.GetSelectedModules().Assign(newSelection);
    ClipPdoMappingsToObjects(node);
    return 1;
}

void ClipPdoMappingsToObjects(VNetNode& node) {
    if (!node.HasSupportedModules())
        return;
    const VChannelList* list = node.GetObjects();
    for (int i = 0; i < list->GetSlotCount(); ++i) {
        VChannel* obj = list->GetSlot(i);
        if (obj == nullptr || !canopen::IsPdoMap(obj->GetIndex()))
            continue;
        VChannel* count = obj->FindElementBySubIndex(0);
        if (count == nullptr || count->IsWritable())
            continue;
        for (int k = 1; k <= kMaxMappingEntries; ++k) {
            VChannel* sub = obj->FindElementBySubIndex(static_cast<uint8_t>(k));
            bool accepted = sub != nullptr && sub->IsWritable();
            if (sub != nullptr && !accepted) {
                bool ok = false;
                const int32_t v = sub->GetValue().GetDefaultAsInt(node.GetNodeId().GetId(), ok);
                VIndexSubIndex key;
                key.SetMappingValue(static_cast<uint32_t>(v));
                accepted = ok && node.FindObjectAt(key) != nullptr;
            }
            if (!accepted) {
                count->GetValue().SetParameterValue(HexPrefixed(static_cast<uint32_t>(k - 1)));
                break;
            }
        }
    }
}

namespace {

bool ListedByModule(VMemIniFile* ini, int supported, uint16_t index, bool withSub) {
    for (int m = 1; m <= supported; ++m) {
        if (withSub) {
            auto l = ListedIndexes(ini, ModuleSubExtendsSection(m));
            if (std::find(l.begin(), l.end(), index) != l.end())
                return true;
        }
        auto f = ListedIndexes(ini, ModuleFixedObjectsSection(m));
        if (std::find(f.begin(), f.end(), index) != f.end())
            return true;
    }
    return false;
}

} // namespace

bool IsModuleObject(VNetNode& node, const VIndexSubIndex& key, VMemIniFile* descriptions) {
    if (!node.HasSupportedModules())
        return false;
    VDescriptions desc(node, descriptions);
    return ListedByModule(desc.Get(), node.GetPossibleModules().GetCount(), key.GetIndex(),
                          key.HasSubIndex());
}

void MarkModulePdos(VNetNode& node, VMemIniFile* descriptions) {
    if (!node.HasSupportedModules())
        return;
    VDescriptions desc(node, descriptions);
    VMemIniFile* ini = desc.Get();
    const int supported = node.GetPossibleModules().GetCount();
    const VChannelList* list = node.GetObjects();
    auto forEach = [](const VChannelList* l, auto&& f) {
        if (l)
            for (int i = 0; i < l->GetSlotCount(); ++i)
                if (VChannel* c = l->GetSlot(i))
                    f(c);
    };
    forEach(list, [&](VChannel* obj) {
        obj->SetObjFlags(obj->GetObjFlags() & ~kObjFlagModulePdo);
        forEach(obj->GetElements(),
                [](VChannel* s) { s->SetObjFlags(s->GetObjFlags() & ~kObjFlagModulePdo); });
    });
    forEach(list, [&](VChannel* obj) {
        if (!canopen::IsPdoMap(obj->GetIndex()) || obj->GetElements() == nullptr ||
            obj->GetElements()->GetCount() == 0)
            return;
        bool modulePdo = true;
        forEach(obj->GetElements(), [&](VChannel* s) {
            if (s->IsDownloadable())
                modulePdo = false;
            if (!modulePdo || s->GetSubIndex() == 0)
                return;
            bool ok = false;
            const int32_t v = s->GetValue().GetParameterValueAsInt(ok);
            VIndexSubIndex key;
            key.SetMappingValue(static_cast<uint32_t>(v));
            if (!ok || node.FindObjectAt(key) != nullptr ||
                !ListedByModule(ini, supported, key.GetIndex(), key.HasSubIndex()))
                modulePdo = false;
        });
        if (!modulePdo)
            return;
        auto mark = [](VChannel* s) { s->SetObjFlags(s->GetObjFlags() | kObjFlagModulePdo); };
        forEach(obj->GetElements(), mark);
        if (VChannel* comm = node.FindObject(obj->GetIndex() - canopen::kPdoMapOffset, 0, false))
            forEach(comm->GetElements(), mark);
    });
}
