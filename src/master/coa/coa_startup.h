#pragma once
// Start of the tool on the bus. coa_Start sends the boot-up frame and then the
// start-up probe (kCoaProbeFrames frames on kCoaProbeId, kCoaProbeIntervalMs
// apart). Another master may claim the master role meanwhile by writing object
// 0x1F10 of the tool's dictionary: it grants the tool the role, or keeps it
// itself and the tool stops kCoaClaimStopDelayMs later. Without a claim the
// probe ends in the start query (event 1), which the access object answers with
// coa_AnswerStartQuery. The public part (coa_Start, coa_Stop, ...) is declared in
// coa.h.

#include <cstdint>

namespace coacore {

/// Sends the boot-up frame; the tool is pre-operational again and its guarding toggle 0.
void SendBootUp();
/// True while the start-up probe runs: a claim through 0x1F10 is possible.
bool ProbeRunning();
/// A claim of the master role written to 0x1F10: 0 when taken, else the abort code the write
/// is refused with. Ends the probe.
uint32_t Claim(uint32_t value);
/// Cancels the probe and a pending delayed stop.
void CancelStartupTimers();
/// Forgets probe and stop timers without cancelling them (coa_Init starts the timer table
/// afresh).
void ResetStartup();

} // namespace coacore
