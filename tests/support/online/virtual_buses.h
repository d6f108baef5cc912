#pragma once
// The virtual buses of the tests that run simulated nodes in another process. A virtual
// bus is one multicast port on the loopback interface (port 43100 + bus), so every
// process on the same bus and bit rate hears every frame of the others: two tests that
// may run at the same time need buses of their own. Buses 9 (the online download test
// and the simulated nodes' default) and 14 (the driver's own test) are taken elsewhere;
// 0 is the driver's default. The cases of one test program share its bus and lock it
// (LOCK virtual_bus_<n> in the program's CMake entry) when it has more than one.

namespace zeltest {

constexpr int kDownloadMenuBus = 11;
constexpr int kNetSaveMenuBus = 12;
constexpr int kNmtMenuBus = 13;
constexpr int kScanMenuBus = 10;
constexpr int kObjectBrowserMenuBus = 15;
constexpr int kOnlineSheetsMenuBus = 8;

// The benchmarks' buses (the driver knows 0..15), so that a benchmark run beside the tests
// hears none of theirs.
constexpr int kBenchMasterSdoBus = 2;
constexpr int kBenchDownloadBus = 4;
constexpr int kBenchPaceBus = 5;
constexpr int kBenchScanBus = 6;
constexpr int kBenchObjectBrowserBus = 7;

} // namespace zeltest
