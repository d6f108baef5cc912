#include "linking/varlist/varlist_edit.h"

#include "base/lang/resstr.h"
#include "base/typetables/typetables.h"
#include "include/canopen/data_type.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/node/object_sections.h"

#include <algorithm>
#include <set>
#include <cctype>
#include <cstdio>
#include <cstdlib>

/// One entry of the copy: the editable copy and the node's entry it stands for.
struct VVarListEdit::Entry {
    std::unique_ptr<VChannel> mCopy;
    VChannel* mOriginal = nullptr; ///< null for an entry added in the editor
    bool mDeleted = false;
    bool mChanged = false;
};

namespace {

using canopen::Code;
using canopen::DataType;
using canopen::ObjectCode;

/// The dynamic-channel mark in front of an address.
constexpr const char* kDynamicMark = "A";
/// The category bits of filter entries 1, 2 and 3.
constexpr uint32_t kCategoryBits[] = {0, 1, 2, 4};

bool KeyLess(const VChannel& a, const VChannel& b) {
    if (a.GetIndex() != b.GetIndex())
        return a.GetIndex() < b.GetIndex();
    if (a.HasSubIndex() != b.HasSubIndex())
        return !a.HasSubIndex();
    return a.GetSubIndex() < b.GetSubIndex();
}

std::string Hex(unsigned value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

/// A copy of a node's entry that keeps the node as its owner.
std::unique_ptr<VChannel> CopyOf(const VChannel& entry) {
    return std::make_unique<VChannel>(entry);
}

} // namespace

bool ReadHexNumber(const std::string& text, unsigned long& value) {
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (!std::isxdigit(static_cast<unsigned char>(*p)))
        return false;
    char* end = nullptr;
    value = std::strtoul(p, &end, 16);
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

std::string VarAddressText(const VChannel& entry) {
    std::string text = Hex(entry.GetIndex(), "%X");
    if (entry.HasSubIndex())
        text += "," + Hex(entry.GetSubIndex(), "%X");
    return VChannel::IsDynamicChannel(&entry) ? kDynamicMark + text : text;
}

std::string VarCheckAddress(const VChannel& entry) {
    std::string text = Hex(entry.GetIndex(), "%x");
    if (entry.HasSubIndex())
        text += "," + Hex(entry.GetSubIndex(), "%x");
    return text;
}

void ForgetChannelLinks(VChannel& channel) {
    std::vector<const VCnxn*> links;
    VCnxnList& list = gCnxnMgr.GetList();
    for (size_t i = 0; i < list.Count(); ++i)
        if (const VCnxn* c = list.At(i); c && (c->GetSrc() == &channel || c->GetDst() == &channel))
            links.push_back(c);
    for (const VCnxn* c : links)
        gCnxnMgr.Remove(c);

    VNetNode* node = channel.GetNode();
    if (node == nullptr)
        return;
    const VIndexSubIndex key = channel.GetIndexSubIndex();
    VNetNodeChListIterator it(*node, false, true, false, true);
    while (VChannel* other = it.Next()) {
        VObjectLinks& refs = other->GetLinks();
        std::vector<VIndexSubIndex> kept;
        bool named = false;
        for (size_t i = 0; i < refs.GetUsed(); ++i) {
            if (refs.Get(i) == key)
                named = true;
            else
                kept.push_back(refs.Get(i));
        }
        if (!named)
            continue;
        const size_t slots = refs.GetSize();
        refs.SetSize(slots);
        for (const VIndexSubIndex& k : kept)
            refs.Add(k);
    }
}

VVarListEdit::VVarListEdit(VNetNode& node) : mNode(node) {
    Load();
}

VVarListEdit::~VVarListEdit() = default;

void VVarListEdit::Load() {
    mRows.clear();
    mEntries.clear();
    mStructureChanged = false;
    VNetNodeChListIterator it(mNode, false, true, false, true);
    while (VChannel* entry = it.Next()) {
        Entry& e = AddEntry(CopyOf(*entry));
        e.mOriginal = entry;
    }
}

VVarListEdit::Entry& VVarListEdit::AddEntry(std::unique_ptr<VChannel> copy) {
    auto e = std::make_unique<Entry>();
    e->mCopy = std::move(copy);
    mEntries.push_back(std::move(e));
    return *mEntries.back();
}

void VVarListEdit::Refill(bool onlyMappable, int category) {
    mOnlyMappable = onlyMappable;
    mCategory = category >= 1 && category <= 3 ? category : 0;
    mRows.clear();
    for (const auto& e : mEntries) {
        if (e->mDeleted)
            continue;
        const VChannel& ch = *e->mCopy;
        if (onlyMappable && ch.GetPdoMapping() == 0)
            continue;
        if (mCategory != 0 && !ch.IsInViewCategory(kCategoryBits[mCategory]))
            continue;
        mRows.push_back(e.get());
    }
    std::stable_sort(mRows.begin(), mRows.end(),
                     [](const Entry* a, const Entry* b) { return KeyLess(*a->mCopy, *b->mCopy); });
}

VVarListEdit::Entry* VVarListEdit::RowItem(int row) const {
    return row >= 0 && row < RowCount() ? mRows[static_cast<size_t>(row)] : nullptr;
}

VChannel* VVarListEdit::RowEntry(int row) const {
    Entry* e = RowItem(row);
    return e ? e->mCopy.get() : nullptr;
}

int VVarListEdit::RowOf(unsigned index, int subIndex) const {
    for (int r = 0; r < RowCount(); ++r) {
        const VChannel& ch = *mRows[static_cast<size_t>(r)]->mCopy;
        if (ch.GetIndex() == index && ch.HasSubIndex() == (subIndex >= 0) &&
            (subIndex < 0 || ch.GetSubIndex() == subIndex))
            return r;
    }
    return -1;
}

std::string VVarListEdit::CellText(int row, int col) const {
    const VChannel* ch = RowEntry(row);
    if (ch == nullptr)
        return {};
    const VChannelValue& v = ch->GetValue();
    switch (col) {
    case kVarColAddress:
        return VarAddressText(*ch);
    case kVarColName:
        return ch->GetName();
    case kVarColObjectType:
        return GetVarObjectCodeName(static_cast<int32_t>(ch->GetObjectType()));
    case kVarColDataType:
        return GetDataTypeName(static_cast<int32_t>(ch->GetDataType()));
    case kVarColAccess:
        return GetVarAccessName(ch->GetAccessType());
    case kVarColMapping:
        return VResStr(ch->GetPdoMapping() ? kResYes : kResNo).GetText();
    case kVarColValue:
        return v.GetParameterValue();
    case kVarColDefault:
        return v.GetDefaultValue();
    case kVarColLowLimit:
        return v.GetLowLimit();
    case kVarColHighLimit:
        return v.GetHighLimit();
    default:
        return {};
    }
}

bool VVarListEdit::SetCellText(int row, int col, const std::string& text) {
    Entry* e = RowItem(row);
    if (e == nullptr || col <= kVarColAddress || col >= kVarColumnCount)
        return false;
    VChannel& ch = *e->mCopy;
    VChannelValue& v = ch.GetValue();
    switch (col) {
    case kVarColName:
        ch.SetName(text);
        break;
    case kVarColObjectType:
        ch.SetObjectType(static_cast<uint32_t>(GetVarObjectCode(text.c_str())));
        break;
    case kVarColDataType: {
        const std::string value = v.GetParameterValue();
        ch.SetValue(static_cast<uint32_t>(GetDataTypeKey(text.c_str())), value);
        break;
    }
    case kVarColAccess:
        ch.SetAccessType(GetVarAccessType(text.c_str()));
        break;
    case kVarColMapping:
        ch.SetPdoMapping(
            !text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == 'N' ? 0 : 1);
        break;
    case kVarColValue:
        v.SetParameterValue(text);
        break;
    case kVarColDefault:
        v.SetDefaultValue(text);
        break;
    case kVarColLowLimit:
        v.SetLowLimit(text);
        break;
    case kVarColHighLimit:
        v.SetHighLimit(text);
        break;
    }
    e->mChanged = true;
    return true;
}

bool VVarListEdit::HoldsAddress(unsigned index, unsigned sub, bool hasSub) const {
    for (const auto& e : mEntries) {
        const VChannel& ch = *e->mCopy;
        if (!e->mDeleted && ch.GetIndex() == index && ch.HasSubIndex() == hasSub &&
            (!hasSub || ch.GetSubIndex() == sub))
            return true;
    }
    return false;
}

VAddEntryResult VVarListEdit::Add(const std::string& indexText, const std::string& subText,
                                  int templateRow, int* newRow) {
    unsigned long index = 0;
    if (indexText.empty() || !ReadHexNumber(indexText, index))
        return VAddEntryResult::kNoIndex;
    unsigned long sub = 0;
    const bool hasSub = ReadHexNumber(subText, sub);
    if (index == 0 || index > kMaxObjectIndex || (hasSub && sub > kMaxObjectSubIndex))
        return VAddEntryResult::kOutOfRange;
    const auto idx = static_cast<uint16_t>(index);
    const auto s = static_cast<uint8_t>(hasSub ? sub : 0);
    if (HoldsAddress(idx, s, hasSub))
        return VAddEntryResult::kExists;

    auto entry = std::make_unique<VChannel>(&mNode);
    if (const VChannel* templ = RowEntry(templateRow))
        *entry = *templ;
    entry->SetIndexSubIndex(idx, s, hasSub);

    if (hasSub && !HoldsAddress(idx, 0, false)) {
        auto parent = std::make_unique<VChannel>(&mNode);
        parent->SetIndexSubIndex(idx, 0, false);
        parent->SetObjectType(Code(ObjectCode::Array));
        parent->SetPdoMapping(0);
        mRows.push_back(&AddEntry(std::move(parent)));
    }
    if (hasSub && s == kMaxObjectSubIndex)
        entry->SetValue(Code(DataType::Unsigned32), entry->GetValue().GetParameterValue());
    const VChannel& added = *entry;
    mRows.push_back(&AddEntry(std::move(entry)));
    const int addedRow = RowCount() - 1;
    if (hasSub && s != kMaxObjectSubIndex) {
        for (int lower = s - 1; lower >= 0; --lower) {
            if (HoldsAddress(idx, static_cast<unsigned>(lower), true))
                continue;
            auto copy = std::make_unique<VChannel>(added);
            copy->SetIndexSubIndex(idx, static_cast<uint8_t>(lower), true);
            copy->SetName("");
            if (lower == 0)
                copy->SetPdoMapping(0);
            mRows.push_back(&AddEntry(std::move(copy)));
        }
    }
    mStructureChanged = true;
    if (newRow)
        *newRow = addedRow;
    return VAddEntryResult::kAdded;
}

int VVarListEdit::ParentOf(const Entry& e) const {
    if (!e.mCopy->HasSubIndex())
        return -1;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        const Entry& p = *mEntries[i];
        if (!p.mDeleted && !p.mCopy->HasSubIndex() && p.mCopy->GetIndex() == e.mCopy->GetIndex())
            return static_cast<int>(i);
    }
    return -1;
}

bool VVarListEdit::HasSubObjects(int row) const {
    const Entry* e = RowItem(row);
    if (e == nullptr || e->mCopy->HasSubIndex())
        return false;
    for (const auto& s : mEntries)
        if (!s->mDeleted && s->mCopy->HasSubIndex() && s->mCopy->GetIndex() == e->mCopy->GetIndex())
            return true;
    return false;
}

bool VVarListEdit::Delete(int row) {
    Entry* e = RowItem(row);
    if (e == nullptr)
        return false;
    if (!e->mCopy->HasSubIndex())
        for (const auto& s : mEntries)
            if (s->mCopy->HasSubIndex() && s->mCopy->GetIndex() == e->mCopy->GetIndex())
                s->mDeleted = true;
    e->mDeleted = true;
    mStructureChanged = true;
    mRows.erase(std::remove_if(mRows.begin(), mRows.end(), [](Entry* r) { return r->mDeleted; }),
                mRows.end());
    return true;
}

bool VVarListEdit::IsNameUnique(const Entry& e) const {
    for (const auto& o : mEntries)
        if (o.get() != &e && !o->mDeleted && o->mCopy->GetName() == e.mCopy->GetName())
            return false;
    return true;
}

std::string VVarListEdit::Check() const {
    std::vector<const Entry*> live;
    for (const auto& e : mEntries)
        if (!e->mDeleted)
            live.push_back(e.get());
    std::stable_sort(live.begin(), live.end(),
                     [](const Entry* a, const Entry* b) { return KeyLess(*a->mCopy, *b->mCopy); });
    auto failure = [](const VChannel& ch, int text) {
        return VarCheckAddress(ch) + ": " + VResStr(text).GetText();
    };
    for (const Entry* e : live)
        if (e->mCopy->GetName().empty())
            return failure(*e->mCopy, kResNameMissing);
    for (const Entry* e : live) {
        const VChannel& ch = *e->mCopy;
        bool hasSubs = false;
        if (!ch.HasSubIndex())
            for (const Entry* s : live)
                hasSubs =
                    hasSubs || (s->mCopy->HasSubIndex() && s->mCopy->GetIndex() == ch.GetIndex());
        if (!hasSubs && *GetDataTypeName(static_cast<int32_t>(ch.GetDataType())) == '\0')
            return failure(ch, kResDataTypeMissing);
    }
    for (const Entry* e : live) {
        const VChannel& ch = *e->mCopy;
        if (ch.GetPdoMapping() == 0 || !VChannel::LiesInDynamicRange(&ch))
            continue;
        const int32_t access = ch.GetAccessType();
        if (access != kAccessWO && access != kAccessRO && access != kAccessConst)
            return failure(ch, kResNetVarAccess);
        if (!IsNameUnique(*e))
            return "\"" + ch.GetName() + "\": " + VResStr(kResNameNotUnique).GetText();
    }
    return {};
}

bool VVarListEdit::IsChanged() const {
    if (mStructureChanged)
        return true;
    return std::any_of(mEntries.begin(), mEntries.end(), [](const auto& e) { return e->mChanged; });
}

void VVarListEdit::Apply() {
    // Deleted entries: their links go first; a sub-object whose object goes too is
    // destroyed with it.
    for (size_t i = 0; i < mEntries.size(); ++i) {
        Entry& e = *mEntries[i];
        if (e.mDeleted && e.mOriginal)
            ForgetChannelLinks(*e.mOriginal);
    }
    // The indexes of the deleted objects are taken before anything is removed: once an
    // object is gone, its sub-objects' entries point at what went with it.
    std::set<uint16_t> deletedObjects;
    for (const auto& e : mEntries)
        if (e->mDeleted && e->mOriginal && !e->mCopy->HasSubIndex())
            deletedObjects.insert(e->mCopy->GetIndex());
    for (auto& e : mEntries) {
        if (!e->mDeleted || !e->mOriginal)
            continue;
        const bool withObject =
            e->mCopy->HasSubIndex() && deletedObjects.count(e->mCopy->GetIndex()) != 0;
        if (!withObject)
            mNode.RemoveObject(e->mOriginal, true);
        e->mOriginal = nullptr;
    }
    for (auto& e : mEntries) {
        if (e->mDeleted)
            continue;
        if (e->mOriginal) {
            if (e->mChanged)
                *e->mOriginal = *e->mCopy;
            continue;
        }
        auto* entry = new VChannel(*e->mCopy);
        if (entry->HasSubIndex())
            mNode.InsertObject(entry);
        else
            mNode.AddObject(entry);
    }
    Reload();
}

void VVarListEdit::Reload() {
    Load();
    Refill(mOnlyMappable, mCategory);
}
