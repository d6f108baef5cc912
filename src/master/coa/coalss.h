#pragma once
// LSS master of the master core: sets the bit rate of all nodes, or the node id
// of one node selected by its identity, with the LSS services on 0x7E5 (answers
// on 0x7E4). The sequences run partly in the calling function (10 ms pauses)
// and partly in one-shot timer steps and in the core's frame handler. Results
// are events 5 (error), 258 (bit rate changed) and 259 (finished).

#include "master/services/l2.h"

#include <cstdint>

/// LSS command specifiers.
constexpr uint8_t kLssSwitchGlobal = 0x04;
constexpr uint8_t kLssConfigureNodeId = 0x11;
constexpr uint8_t kLssConfigureBitTiming = 0x13;
constexpr uint8_t kLssActivateBitTiming = 0x15;
constexpr uint8_t kLssStore = 0x17;
constexpr uint8_t kLssSelectVendor = 0x40;
constexpr uint8_t kLssSelectProduct = 0x41;
constexpr uint8_t kLssSelectRevision = 0x42;
constexpr uint8_t kLssSelectSerial = 0x43;
constexpr uint8_t kLssSelectiveAnswer = 0x44;
constexpr uint16_t kLssFrameLength = 8; ///< every LSS frame: specifier and seven bytes
constexpr uint8_t kLssModeWaiting = 0;
constexpr uint8_t kLssModeConfiguration = 1;

constexpr uint32_t kLssPauseMs = 10;
constexpr uint32_t kLssFirstStepMs = 500;
constexpr uint32_t kLssMinSwitchDelayMs = 200;
constexpr uint32_t kLssAnswerTimeoutMs = 1000;

/// Bit rates in kbit/s in the order of the standard bit timing table.
constexpr uint32_t kLssBitRates[] = {1000, 800, 500, 250, 125, 100, 50, 20, 10};

/// Sets the bit rate of all nodes to `kbit` (one of kLssBitRates); the nodes switch after
/// `switchDelayMs` (at least 200 ms). Returns 1 when the sequence started.
int coa_LssConfigureBitRate(uint32_t kbit, uint32_t switchDelayMs);
/// Gives the node with this identity the node id `newNodeId` (1..127). Returns 1 when the
/// sequence started.
int coa_LssConfigureNodeId(uint32_t vendorId, uint32_t productCode, uint32_t revision,
                           uint32_t serial, uint8_t newNodeId);
/// True while an LSS sequence runs.
bool coalss_Running();
/// An LSS answer frame (identifier 0x7E4), passed on by the core.
void coalss_OnAnswer(const L2Frame& frame);
/// Ends a running sequence without a word to the bus (core stop and exit).
void coalss_Reset();
