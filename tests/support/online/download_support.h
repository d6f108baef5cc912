#pragma once
// Shared by the download tests, the simulated-node program and the download
// benchmark: project nodes built in code (the same for the same arguments, so
// another process can build them too), the writes a node's download must give,
// and simulated dictionaries that accept exactly those objects.

#include "model/node/netnode.h"
#include "sim_od.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelsim {

/// One SDO write: object and bytes.
struct VWrite {
    uint16_t index;
    uint8_t subIndex;
    std::vector<uint8_t> data;
    friend bool operator==(const VWrite& a, const VWrite& b) {
        return a.index == b.index && a.subIndex == b.subIndex && a.data == b.data;
    }
};
std::ostream& operator<<(std::ostream& out, const VWrite& w);

/// A project node with `pdos` receive and `pdos` transmit PDOs (valid COB-IDs, two mapping
/// entries each) and `objects` further writable objects, one of them a string.
std::unique_ptr<VNetNode> MakeProjectNode(uint8_t id, int pdos = 2, int objects = 6);
/// The same objects, id and name given to a node without objects (a diagram's new node).
void FillProjectNode(VNetNode& node, uint8_t id, int pdos = 2, int objects = 6);

/// The writes a configuration download gives the node, in order.
std::vector<VWrite> ExpectedWrites(const VNetNode& node);

/// Makes the dictionary accept every object of the writes (any length up to 255 bytes).
void AcceptWrites(VSimObjectDictionary& od, const std::vector<VWrite>& writes);

/// Makes the dictionary a configuration manager's: the per-node concise data 0x1F22 (each
/// holding "old" first), the NMT start-up 0x1F80, the request of all nodes' state 0x1F82/128
/// and the store command 0x1010/1.
void AddManagerObjects(VSimObjectDictionary& od);

/// Records every write the dictionary takes, in order.
void RecordWrites(VSimObjectDictionary& od, std::vector<VWrite>& into);

/// Text form of writes for a report file, one line each, and back.
std::string FormatWrites(uint8_t node, const std::vector<VWrite>& writes);
/// Reads the lines of `node` from a report.
std::vector<VWrite> ParseWrites(const std::string& report, uint8_t node);

} // namespace zelsim
