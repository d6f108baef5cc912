#pragma once
// One configuration download into simulated nodes run by another process on a virtual
// bus, timed from the moment the master runs to the end, as the download benchmarks
// measure it.

#include <cstddef>

struct VDownloadBenchSetup {
    int bus = 0;
    int firstId = 1;
    int lastId = 1;
    int pdos = 0;
    int objects = 0;
    int answerDelayUs = 0;
};

struct VDownloadBenchResult {
    bool started = false; ///< false: the simulated nodes did not start, nothing else is set
    size_t entries = 0;   ///< entries the configuration holds
    unsigned written = 0;
    unsigned failed = 0;
    unsigned nodesDropped = 0;
    int exactNodes = 0; ///< nodes that received exactly their entry list
    double seconds = 0;

    int Nodes(const VDownloadBenchSetup& s) const { return s.lastId - s.firstId + 1; }
    double EntriesPerSecond() const { return seconds > 0 ? written / seconds : 0; }
};

/// Runs the download of project nodes firstId..lastId, each with `pdos` PDOs and
/// `objects` other objects, into simulated nodes of the same ids.
VDownloadBenchResult RunDownloadBench(const VDownloadBenchSetup& setup);
