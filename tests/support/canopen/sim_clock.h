#pragma once
// Fake millisecond clock shared by the simulated nodes and the master under test.

#include <cstdint>

namespace zelsim {

/// A clock that moves only when the test advances it.
class VSimClock {
public:
    explicit VSimClock(uint32_t start = 0) : mNow(start) {}
    uint32_t Now() const { return mNow; }
    void Set(uint32_t now) { mNow = now; }
    void Advance(uint32_t ms) { mNow += ms; }

private:
    uint32_t mNow;
};

} // namespace zelsim
