#pragma once
// Simulated dictionaries that hold what a project node holds: every entry of
// the node with its configured value as the node would answer it, for the
// object browser's tests and benchmark.

#include "model/node/netnode.h"
#include "sim_od.h"

#include <string>

namespace zelsim {

/// Adds every entry of the node (objects without sub-objects and every sub-object) with
/// the bytes of its configured value (zero bytes of the type's size when that does not read)
/// and its access; strings and domains take up to 255 bytes.
void FillDictionaryFromNode(VSimObjectDictionary& od, const VNetNode& node);

/// The number of entries FillDictionaryFromNode adds.
size_t CountDictionaryEntries(const VNetNode& node);

} // namespace zelsim
