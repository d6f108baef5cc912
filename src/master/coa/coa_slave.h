#pragma once
// The tool as a CANopen slave with its own node id: a small object dictionary
// served by the own SDO server channel (identity, versions, the SDO parameters,
// the master claim of object 0x1F10 and the file objects 0x3000 / 0x3001 in
// the program's private data directory), answers to guarding requests with
// its NMT state and toggle, and its reaction to NMT commands. A request the
// dictionary refuses leaves its abort code as the own node's data, which the
// SDO engine sends. The public part (coa_OwnNmtState, coa_SetFileDirectory) is
// declared in coa.h.

#include "master/services/l2.h"

#include <cstdint>

namespace coacore {

/// Check of a download to the own dictionary before its data arrive; sizes the own buffer for
/// it. 1 accepted, 0 refused.
int CheckOwnDownload();
/// Read of the own dictionary: the value becomes the own node's data. 1 answered, 0 refused.
int ReadOwnObject();
/// Write of a download's data to the own dictionary. 1 taken, 0 refused.
int WriteOwnObject();
/// A frame on the own error-control identifier: a guarding request (remote frame) is answered.
void OnOwnErrorControl(const L2Frame& f);
/// An NMT command: the own state follows commands to the tool or to all nodes.
void OnNmtCommand(const L2Frame& f);
/// Forgets the file name of object 0x3000 (coa_Init).
void ResetSlave();

} // namespace coacore
