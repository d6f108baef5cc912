#pragma once
// The concise data files: the concise entry lists of the nodes written for a
// configuration manager that configures the network by itself. All numbers
// are little-endian.
//
//     binary of one node:  count(4), per entry index(2) sub-index(1) size(4) data
//     all-nodes file:      per node "MA" size(4) node-id(1) 0xFF, the node's binary
//     per-node files:      N<id>.BIN, one node's binary each
//     text and C source:   the same data for reading and for a built-in master
//
// Every file is made whole in memory and then put in place through a new file
// renamed over the old one: a failed write leaves the previous file as it was.

#include "base/gconfig/concise_options.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class VConciseEntry;
class VNetNode;

/// Most bytes of one node's block in the C source: its size is stored in 2 bytes.
constexpr uint32_t kMaxConciseSourceBlock = 0xFFFF;

/// The data bytes an entry writes into the concise data; empty when the entry is left out
/// (its size is 0: a type without concise data, an empty string).
std::vector<uint8_t> ConciseEntryData(const VConciseEntry& entry);

/// The binary concise data of one node appended to `out`: the count of the entries that
/// follow, then the entries. Returns that count. The bytes appended are always
/// GetConciseSize of the node.
uint32_t AppendConciseBinary(const VNetNode& node, const VConciseOptions& options,
                             std::string& out);
/// Writes one node's binary concise data into `path`; false with `error` set when the file
/// cannot be written (the previous file then stays).
bool WriteConciseFile(const VNetNode& node, const std::filesystem::path& path,
                      const VConciseOptions& options, std::string* error = nullptr);

/// The text rendering of one node: " ObjCount=n" and one line per entry written.
std::string ConciseNodeText(const VNetNode& node, const VConciseOptions& options);

/// The nodes the exports write, ascending by node id: ids 1..127, each id once, the
/// master only when it is included. `withEntries` leaves out nodes without entries.
std::vector<const VNetNode*> ConciseNodes(const VConciseOptions& options, bool withEntries);

/// The contents of the text file: the generation options, the node count and each node.
std::string ConciseTextFile(const VConciseOptions& options);
/// The contents of the all-nodes binary file.
std::string ConciseAllNodesBinary(const VConciseOptions& options);
/// The contents of the C source for `path`; false with `error` set when a node's block does
/// not fit in the 2 bytes of its size.
bool ConciseCSource(const std::string& path, const VConciseOptions& options, std::string& text,
                    std::string& error);

/// The exports into a chosen file, with the project's options; a failure is told to the
/// user and leaves the previous file. True when the file was written.
bool ExportConciseText(const std::filesystem::path& path);
bool ExportConciseCSource(const std::filesystem::path& path);
bool ExportConciseBinary(const std::filesystem::path& path);
/// One file "N<id>.BIN" per node with entries in `dir`; files of ids without such a node
/// are removed once every file is written. A failure is told and stops the run.
bool CreateConciseNodeFiles(const std::filesystem::path& dir);
