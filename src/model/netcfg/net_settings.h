#pragma once
// What the network settings dialog shows and checks, without the dialog: the
// bit-rate list, the master-node list, the checks of the entered values, taking
// them over into the network settings, and the master node detection. Node ids
// are read one way everywhere (VNodeId::Parse: decimal, 0x hexadecimal, leading-0
// octal).

#include "base/types/node_id.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class VGlobalNetConfig;

/// The bit rates offered, in kbit/s, in list order.
inline constexpr uint32_t kNetBaudrates[] = {1000, 800, 500, 250, 125, 50, 20, 10};
/// Largest network number.
constexpr uint32_t kMaxNetNumber = 2147483646;

/// Entries of a combo box with the selected one (-1: none).
struct VComboList {
    std::vector<std::string> texts;
    int selection = -1;
};

/// " 1000" when every node supports the rate (also without nodes), "(1000)" otherwise.
std::string BaudrateEntry(uint32_t kbit);
/// The eight rates; the current one selected (none when it is not one of them).
VComboList FillBaudrateList(uint32_t current);
/// The rate of an entry text (read from its second character); `held` when unreadable.
uint32_t GetSelectedBaudrate(const std::string& entry, uint32_t held);
/// The nodes in ascending id order, " %-4s %s" for a node with NMT-manager objects and
/// "(%-4s %s)" otherwise, with a bare " <id>" entry for a master id no node has.
VComboList FillMasterList(VNodeId master);
/// The id of a master entry (a leading blank or "(" skipped); 0 when unreadable.
uint16_t MasterIdOfEntry(const std::string& entry);

/// What the dialog's fields hold.
struct VNetSettingsEntry {
    std::string baudrate; ///< the selected bit-rate entry
    std::string netNumber;
    bool sync = false;
    std::string comCycle;
    std::string syncWindow;
    std::string ownNodeId;
    std::string master; ///< the selected master entry ("" for none)
    bool configManager = false;
    std::string name;
    std::string comment; ///< lines joined with "\n"
};

/// The entry of the settings as held.
VNetSettingsEntry EntryOfSettings(const VGlobalNetConfig& config);
/// The first problem of an entry as the message the user sees (text 3850 to 3861), or
/// nothing when it may be taken over.
std::optional<std::string> CheckNetSettings(const VNetSettingsEntry& entry);
/// The highest id from 127 down that no node has; 0 when all are used.
uint16_t HighestFreeNodeId();
/// Takes a checked entry over; true when the bit rate or the own node id changed.
bool ApplyNetSettings(const VNetSettingsEntry& entry, VGlobalNetConfig& config);

/// How the master node detection ended.
enum class VMasterDetection { kSkipped, kSet, kKept, kNoCandidate, kDiffers, kSeveral };
/// Finds the node with a non-zero NMT start-up object 0x1F80 and makes it the master
/// (messages 3855 to 3857 when there is none, it differs from the one set, or several).
VMasterDetection DetectMasterNode(VGlobalNetConfig& config, bool skip);
