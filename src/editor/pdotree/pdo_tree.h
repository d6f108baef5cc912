#pragma once
// The rows of the PDO link tree: the project, its nodes, each node's PDO
// communication objects with a line of their COB-ID, transmission type and event
// timer, and the mapped objects of each PDO. The dialog (pdo_list_dlg.h) shows them.

#include <cstdint>
#include <string>
#include <vector>

class VChannel;
class VChannelOwner;

/// Images of the tree's rows.
enum VPLImage {
    kPLImageFolder = 0,        ///< project and node
    kPLImageInvalidMarked = 1, ///< PDO without valid COB-ID, with the PDO mark
    kPLImageInvalid = 2,       ///< PDO without valid COB-ID
    kPLImageMapEntry = 3,
    kPLImageCobId = 4,
    kPLImageValidMarked = 5, ///< PDO with a valid COB-ID, with the PDO mark
    kPLImageValid = 6,       ///< PDO with a valid COB-ID
    kPLImageCount = 7,
};

/// One row of the tree.
struct VPLRow {
    enum Kind { kProject, kDevice, kPdo, kCobId, kMapEntry };
    Kind mKind = kProject;
    /// 0 project, 1 node, 2 PDO, 3 its COB-ID line and mapped objects.
    int mLevel = 0;
    std::string mText;
    int mImage = kPLImageFolder;
    /// The PDO communication object of the row (PDO, COB-ID and map-entry rows; a
    /// mapping stands for its communication object); null for project and node.
    VChannel* mPdo = nullptr;
};

/// The rows in tree order: the project (`projectName`), then per node its device row and
/// per PDO communication object with sub-objects its PDO row, COB-ID row and map entries.
std::vector<VPLRow> BuildPdoTreeRows(const std::string& projectName,
                                     const std::vector<VChannelOwner*>& nodes);

/// A node's row text: "%3s: " with the node id (or "  ?: ") and the node's name.
std::string DeviceRowText(const VChannelOwner& node);
/// A PDO row's text ("1800 name") and image.
std::string PdoRowText(const VChannel& comm);
int PdoRowImage(const VChannel& comm);
/// The COB-ID row: "[Const ]<hex>H (<id> / <hex>H[ Xtd ])[ Transtype n][ Timer nms]".
std::string CobIdRowText(const VChannel& comm);
/// The row of entry `sub` of a mapping object: the mapped object's address and name, or
/// the bare address, and for a data type's index a blank, its name and " (Dummy Mapping)".
std::string MapEntryRowText(const VChannelOwner& node, VChannel& mapping, uint8_t sub);
/// Sets or clears the PDO mark of the PDO; marking needs a valid COB-ID in sub-index 1,
/// else the mark is cleared and false comes back.
bool SetPdoMarkChecked(VChannel& comm, bool mark);
