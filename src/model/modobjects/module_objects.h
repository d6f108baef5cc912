#pragma once
// The objects that plugged modules bring into a modular node's object
// dictionary: expanded from the module descriptions of the node's device file
// when the selection of plugged modules changes, and the PDOs that come from
// modules.

#include "base/types/index_sub_index.h"

#include <string>

class VMemIniFile;
class VNetNode;
class VSelectedNodeModules;

/// Texts shown when an expansion is refused.
constexpr const char* kInvalidModuleDescriptionsText = "Invalid module descriptions";

/// Makes the node's objects match a new selection of plugged modules: sub-objects that
/// modules add to objects, and whole objects that modules bring. `descriptions` holds the
/// module sections (null: the node's DCF in the project directory, read-only). Returns 1;
/// 0 when the selection names a module the device does not support or the descriptions
/// are missing or incomplete: the message is shown and the node stays exactly as it was.
/// Values the user set in sub-objects of modules that stay plugged are kept.
int BuildModuleObjects(VNetNode& node, const VSelectedNodeModules& newSelection,
                       VMemIniFile* descriptions = nullptr);

/// Lowers the count of read-only PDO mappings to their first entry that is missing or
/// names an object the node lacks (modular nodes only).
void ClipPdoMappingsToObjects(VNetNode& node);

/// True when some supported module lists the key's index among the objects it extends
/// (keys with a sub-index) or the objects it brings (modular nodes only).
bool IsModuleObject(VNetNode& node, const VIndexSubIndex& key, VMemIniFile* descriptions = nullptr);

/// Marks (ObjFlags bit 29) the PDOs whose mapping names only objects that modules bring and
/// the node lacks, and their communication objects (modular nodes only).
void MarkModulePdos(VNetNode& node, VMemIniFile* descriptions = nullptr);
