#pragma once
// The slave list of a configuration manager as its page in the network-management
// sheet edits it: the NMT start-up word (0x1F80) and one slave-assignment entry
// (0x1F81 sub-index n) per node id, read and written as device values.

#include <cstdint>
#include <string>
#include <vector>

class VChannel;
class VNetNode;

/// Bits of the start-up word and of a slave-assignment entry.
constexpr uint32_t kStartupMaster = 0x1;
constexpr uint32_t kStartupBit1 = 0x2;
constexpr uint32_t kSlaveAssigned = 0x1;
constexpr uint32_t kSlaveGuard = 0x2;
constexpr uint32_t kSlaveStart = 0x4;

/// The manager's start-up word (0 when it has none or it is no number).
uint32_t StartupWord(const VNetNode& manager);
/// Writes the word unless it already reads as that number.
void SetStartupWord(VNetNode& manager, uint32_t word);

/// One row of the list.
struct VSlaveRow {
    VNetNode* node = nullptr;
    std::string name, id, time, retry, guard, start;
};
/// The rows of the project's other nodes (empty unless the manager is master), sorted by
/// name for column 0, by id for column 1, else in project order.
std::vector<VSlaveRow> SlaveRows(const VNetNode& manager, const std::vector<VNetNode*>& project,
                                 int sortColumn);

/// The manager's entry for the id; with `make` a missing one is made ("SlaveAssignment_<n>",
/// UNSIGNED32) and `made` set.
VChannel* SlaveEntry(VNetNode& manager, uint16_t id, bool make, bool& made);

/// What the slave dialog edits.
struct VSlaveFields {
    bool guard = false, start = false;
    std::string time, retry;
};
VSlaveFields SlaveFieldsOf(uint32_t value);
/// 0 when the guard time (0..65535) and the retry factor (0..255) are numbers in range (an
/// empty field counts 0), else the message number.
int CheckSlaveFields(const VSlaveFields& f);
/// The entry value of the fields: assigned, guard, start, retry << 8, time << 16.
uint32_t SlaveValue(const VSlaveFields& f);

/// Copies each entry's guard time and retry factor into the configured values of the
/// slave's 0x100C and 0x100D where it has them.
void CopyGuardingToSlaves(const VNetNode& manager, const std::vector<VNetNode*>& project);
/// Makes an entry for every id 1..127 but the manager's own and sets its assignment; the
/// number of entries made.
int CompleteSlaveList(VNetNode& manager, const std::vector<VNetNode*>& project);
