#pragma once
// Node table of the master core: one entry per node id with its guard slot, its
// SDO channel and its buffer record. A buffer of up to kCoaInlineBuffer bytes
// lives inside the entry; a larger one is allocated and owned by the entry
// until the node gets a smaller one or the table is reset. NMT commands and
// guarding reach a node through its guard slot. The public part
// (coa_SetNodeBuffer, coa_SendNmt, ...) is declared in coa.h.

#include "master/coa/coa_internal.h"

#include <cstdint>

namespace coacore {

/// Frees every allocated buffer and clears the table; each entry holds its empty inline buffer.
void ResetNodes();
/// Frees the node's allocated buffer; the inline buffer serves again.
void UseInlineBuffer(VCoaNode& n);
/// Makes a 4-byte abort code the node's data (what the SDO engine sends for a refusal).
void StoreAbortCode(uint8_t node, uint32_t abortCode);
/// Whether LoadFileIntoBuffer follows a symbolic link at the path.
enum class VFileLinks { Follow, Refuse };
/// How LoadFileIntoBuffer ended.
enum class VFileLoad { Loaded, CannotOpen, NotAFile, TooLarge, NoBuffer, ShortRead };
/// Reads the whole regular file at `path` (at most kCoaMaxFileSize bytes) into the node's buffer;
/// once loaded the buffer's data length is the file's size.
VFileLoad LoadFileIntoBuffer(uint8_t node, const char* path, VFileLinks links);
/// Gives node ids 1..127 their guard slots, in order; false at the first that fails.
bool AddGuardSlots();
/// Guard callback of the library: posts event 6 with the status for the slot's node.
void OnGuardEvent(uint32_t status, int slot);

} // namespace coacore
