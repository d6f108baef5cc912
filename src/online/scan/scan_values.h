#pragma once
// The object side of the scan's value reading: the walk over a node's objects
// that the scan reads, the uploaded bytes stored as an object's device value,
// and the comparison of configured and device values in the report. Kept apart
// from the scan's event handling, which speaks the master library's records.

#include <cstdint>
#include <memory>

class VNetNode;
class VNetNodeChListIterator;

/// The objects of a node that a scan reads, in dictionary order: write-only objects and
/// those marked "refuse read on scan" are left out.
class VScanObjectWalk {
public:
    explicit VScanObjectWalk(const VNetNode& node);
    ~VScanObjectWalk();
    VScanObjectWalk(const VScanObjectWalk&) = delete;
    VScanObjectWalk& operator=(const VScanObjectWalk&) = delete;
    /// The next object's address; false at the end.
    bool Next(uint16_t& index, uint8_t& subIndex);

private:
    std::unique_ptr<VNetNodeChListIterator> mIter;
};

/// Stores uploaded bytes as the device value of the object at that address (the object
/// itself for sub-index 0 when it has no such sub-object); false when there is none.
bool StoreScannedValue(VNetNode& node, uint16_t index, uint8_t subIndex, const uint8_t* data,
                       uint32_t length);
/// An abort at this address is expected and not logged: a mapping entry beyond the current
/// count, or an object of a module (ObjFlags bit 29).
bool IsExpectedScanAbort(const VNetNode& node, uint16_t index, uint8_t subIndex);
/// Writes into the global report the node's objects whose configured and device values
/// differ (with the PDO mark of their PDO).
void ReportScanComparison(const VNetNode& node, bool compareDynamic);
