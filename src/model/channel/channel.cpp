// One object-dictionary entry: construction, copying, sub-objects, order and
// the properties derived from the owner node.

#include "model/channel/channel.h"

#include "base/diag/assertion.h"
#include "model/channel/chlist.h"
#include "base/types/ignore_case.h"
#include "include/canopen/object_index.h"

namespace {

using canopen::AccessType;

// True when the key appears in the links of the entry or of any entry below it.
bool ListLinksTo(const VChannelList* list, const VIndexSubIndex& key) {
    if (list == nullptr)
        return false;
    for (int i = 0; i < list->GetSlotCount(); ++i) {
        const VChannel* ch = list->GetSlot(i);
        if (ch == nullptr)
            continue;
        const VObjectLinks& links = ch->GetLinks();
        for (size_t k = 0; k < links.GetSize(); ++k)
            if (links.Get(k) == key)
                return true;
        if (ListLinksTo(ch->GetElements(), key))
            return true;
    }
    return false;
}

} // namespace

VChannel::VChannel(VChannelOwner* owner) : mOwner(owner) {}

VChannel::VChannel(const VChannel& other)
    : VCheckObj(), mName(other.mName), mObjFlags(other.mObjFlags), mLinks(other.mLinks),
      mOwner(other.mOwner), mAccessType(other.mAccessType), mValue(other.mValue), mKey(other.mKey),
      mElements(nullptr), mCategoryBits(other.mCategoryBits), mTempMark(other.mTempMark),
      mPdoMapping(other.mPdoMapping) {}

VChannel& VChannel::operator=(const VChannel& other) {
    if (this == &other)
        return *this;
    mName = other.mName;
    mAccessType = other.mAccessType;
    mValue = other.mValue;
    mKey = other.mKey;
    mPdoMapping = other.mPdoMapping;
    mCategoryBits = other.mCategoryBits;
    mObjFlags = other.mObjFlags;
    mTempMark = other.mTempMark;
    return *this;
}

VChannel& VChannel::operator=(const VChannelValue& value) {
    mValue = value;
    return *this;
}

VChannel::~VChannel() {
    delete mElements;
}

void VChannel::SetPdoMark(bool on) {
    if (on)
        mObjFlags |= kObjFlagPdoInUse;
    else
        mObjFlags &= ~kObjFlagPdoInUse;
}

void VChannel::AddElement(VChannel* sub) {
    if (mElements == nullptr)
        mElements = new VChannelList(0);
    if (mElements == nullptr)
        FailAssertion("mElements", __FILE__, __LINE__);
    mElements->Add(sub);
}

VChannel* VChannel::FindElementBySubIndex(uint8_t sub) const {
    if (mElements == nullptr)
        return nullptr;
    // The first match in list order, found without sorting the list (lookups run
    // while a device file is read and the list is still growing).
    VChannel* best = nullptr;
    for (int i = 0; i < mElements->GetSlotCount(); ++i) {
        VChannel* ch = mElements->GetSlot(i);
        if (ch == nullptr || ch->GetSubIndex() != sub)
            continue;
        if (best == nullptr || CompareOrder(*ch, *best) < 0)
            best = ch;
    }
    return best;
}

int VChannel::GetObjectClass() const {
    const uint16_t index = GetIndex();
    if (index == canopen::kIdxDeviceType || index == canopen::kIdxErrorRegister ||
        index == canopen::kIdxIdentity)
        return kObjectClassMandatory;
    if (canopen::InRange(index, canopen::kIdxManufacturerFirst, canopen::kIdxManufacturerLast))
        return kObjectClassManufacturer;
    return kObjectClassOptional;
}

bool VChannel::IsChangeable() const {
    if (!IsWritable())
        return false;
    if (mOwner == nullptr)
        return true;
    const uint16_t index = GetIndex();
    if (canopen::IsPdoParam(index))
        return !mOwner->IsPdoParamLocked();
    return !mOwner->IsObjectLocked();
}

bool VChannel::IsObjectLinked() const {
    if (mOwner == nullptr)
        return false;
    return ListLinksTo(mOwner->GetObjectList(), mKey);
}

void VChannel::MakeCounterpart(const VChannel& other) {
    const VChannelOwner* node = other.GetOwner();
    mName = (node ? node->GetNetVarPrefix() : std::string()) + other.mName +
            (node ? node->GetNetVarSuffix() : std::string());
    switch (other.GetAccess()) {
    case AccessType::ReadWrite:
    case AccessType::ReadOnly:
    case AccessType::Const:
    case AccessType::ReadWriteRead:
        SetAccessType(AccessType::WriteOnly);
        break;
    case AccessType::WriteOnly:
    case AccessType::ReadWriteWrite:
        SetAccessType(AccessType::ReadOnly);
        break;
    default:
        ReportAssertion("access type of counterpart", __FILE__, __LINE__);
        SetAccessType(AccessType::ReadWrite);
        break;
    }
    mValue.SetObjectType(canopen::ObjectCode::Var);
    mPdoMapping = 1;
    mValue.SetLowLimit(other.mValue.GetLowLimit());
    mValue.SetHighLimit(other.mValue.GetHighLimit());
    mValue.SetDefaultValue(std::string());
    mValue.SetDataType(other.mValue.GetDataType());
    mValue.SetObjectType(other.mValue.GetObjectType());
}

int VChannel::CompareOrder(const VChannel& a, const VChannel& b) {
    if (&a == &b)
        return 0;
    if (a.GetIndex() != b.GetIndex())
        return a.GetIndex() < b.GetIndex() ? -1 : 1;
    if (a.GetSubIndex() != b.GetSubIndex())
        return a.GetSubIndex() < b.GetSubIndex() ? -1 : 1;
    if (a.HasSubIndex() != b.HasSubIndex())
        return a.HasSubIndex() ? 1 : -1; // an object before its sub-index 0
    if (a.mPdoMapping != b.mPdoMapping)
        return a.mPdoMapping < b.mPdoMapping ? -1 : 1;
    if (a.mAccessType != b.mAccessType)
        return a.mAccessType < b.mAccessType ? -1 : 1;
    if (a.GetDataType() != b.GetDataType())
        return a.GetDataType() > b.GetDataType() ? -1 : 1;
    const int byName = gCompareText(a.mName, b.mName);
    return byName < 0 ? -1 : (byName > 0 ? 1 : 0);
}
