#pragma once
// Helpers of the object sections of device files: section names, the
// AccessType key and the iterator over a node's objects.

#include "model/channel/chlist.h"

#include <cstdint>
#include <string>

class VNetNode;
class VSection;
class VChannel;

/// The name of an access type ("rw", "wo", "ro", "const", "rwr", "rww"), or null.
const char* GetAccessTypeName(int32_t type);
/// The AccessType key of an object section: a name (any case), else a number; an empty or
/// missing value keeps `current`.
int32_t ReadAccessType(const VSection* section, int32_t current);
/// Writes the AccessType key: the type's name, or the number in hex for an unnamed type.
void WriteAccessType(VSection* section, int32_t type);

/// Section names of the device files: "1a00", "1a00sub3", "1003Value", "1003ObjectLinks".
std::string ObjectSectionName(uint16_t index);
std::string SubObjectSectionName(uint16_t index, uint8_t subIndex);
std::string CompactValueSectionName(uint16_t index);
std::string ObjectLinksSectionName(uint16_t index);
/// The object list section of a kind (0..2): "MandatoryObjects", ...; null for other kinds.
const char* ObjectListSectionName(int kind);

/// Walks a node's object list (see VChannelWalk for what it visits).
class VNetNodeChListIterator {
public:
    VNetNodeChListIterator(const VNetNode& node, const VChannelWalk& walk);
    /// The same with the four choices of VChannelWalk one by one, in its order.
    VNetNodeChListIterator(const VNetNode& node, bool limit, bool recurse, bool onlyMappable,
                           bool withParents)
        : VNetNodeChListIterator(node, VChannelWalk{limit, recurse, onlyMappable, withParents}) {}
    VNetNodeChListIterator(const VNetNodeChListIterator&) = delete;
    VNetNodeChListIterator& operator=(const VNetNodeChListIterator&) = delete;
    /// The next entry, null at the end.
    VChannel* Next() { return mIter.Next(); }
    /// Back to the first entry.
    void Restart() { mIter.Restart(); }

private:
    VChannelListIter mIter;
};
