#pragma once
// Events and last error of the master core: every report leaves the core as a
// CoaEvent record through the one callback (coa_SetEventCallback). The end of a
// node's SDO transfer uses the node's own record while the receiver has given it
// back; every other event takes the next record of the event ring. Each record
// carries the core's last error, which the core's functions set through
// CoreError and LibraryError:
//
//     if (!nm_SdoUpload(channel))
//         return coacore::LibraryError(); // 0, the library's pair is the core's
//
// The public part (coa_PostEvent, coa_GetLastError, ...) is declared in coa.h.

#include <cstdint>

namespace coacore {

/// Sets the core's last error to {30999, code}; returns 0.
int CoreError(uint32_t code);
/// Takes the library's last error as the core's; returns 0.
int LibraryError();
/// Clears the last error and starts the ring again at its first record (coa_Init).
void ResetEvents();

} // namespace coacore
