#pragma once
// What the node configuration pages check and convert, without a display: the
// node id, the name and the DCF name against the other node boxes, the DCF name
// derived from the id, the comment as the edit shows it and the EDS name as the
// page shows it. Every check answers the message the user is to see ("" when the
// value is accepted).

#include "base/types/node_id.h"
#include "res/res_ids.h"

#include <cstdint>
#include <functional>
#include <string>

class VConfigurationRoot;

/// Longest name and node id text the page takes.
constexpr size_t kMaxNodeName = 20;
constexpr size_t kMaxNodeIdText = 5;
/// Names are compared on this many characters.
constexpr size_t kNameCompareChars = 21;

/// The other node boxes of the network, as the checks ask them.
struct VNodeNeighbours {
    std::function<int(uint16_t id)> countWithId;
    std::function<int(const std::string& name)> countWithName; ///< case-sensitive
    std::function<int(const std::string& dcf)> countWithDcf;   ///< ignoring case
};
/// The node boxes of the diagram other than the one of `self`.
VNodeNeighbours DiagramNeighbours(const VConfigurationRoot* self);

/// The id a node id text gives (0 for an unreadable text).
uint16_t ReadNodeIdText(const std::string& text);
/// "" when the id is 1..127 and no other node has it; else the message.
std::string NodeIdMessage(uint16_t id, const VNodeNeighbours& others);
/// "" when the name is not empty and no other node has it; else the message.
std::string NodeNameMessage(const std::string& name, const VNodeNeighbours& others);
/// "" when no other node uses the DCF name; else the message.
std::string DcfNameMessage(const std::string& dcf, const VNodeNeighbours& others);

/// "D%03d.DCF" of the id (node 5: "D005.DCF").
std::string DcfNameFromId(uint16_t id);
/// True for a stored DCF name that the id still decides ("" or "D000.DCF").
bool DcfNameFollowsId(const std::string& storedDcf);

/// The comment as the edit shows it ("\n" as "\r\n") and back (lines joined by one
/// "\n", none after the last).
std::string CommentToEdit(const std::string& comment);
std::string CommentFromEdit(const std::string& text);

/// The EDS name the page shows: the path relative to the EDS directory when the file
/// lies in it, else the name as stored; `noFile` when there is none.
std::string EdsDisplayName(const std::string& lastEds, const std::string& edsDirectory,
                           const std::string& noFile);
/// The name a chosen EDS is stored under: relative to the EDS directory when it lies
/// there, else the full path; ".EDS" added when it has no extension.
std::string EdsStoredName(const std::string& chosenPath, const std::string& edsDirectory);
/// Full path of a stored EDS name (relative names lie in the EDS directory).
std::string EdsFullPath(const std::string& stored, const std::string& edsDirectory);

// The EDS library and the project directory as the node sees them are NodeEdsDirectory()
// and NodeProjectDirectory() of model/node/node_env.h.

/// The id range text of the page: "0x1..0x7F" in hexadecimal display, else "1..127".
std::string NodeIdRangeText(bool hex);
