#pragma once
// The names the object browser and the object attribute dialog show for an
// entry's numeric attributes, and back: object codes, access types and the
// object address ("1018,2").
//
//     ObjectAddressToText(VIndexSubIndex(0x1018, 2, true)); // "1018,2"

#include "base/types/index_sub_index.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The name of an object code (0, 2, 5, 6, 7, 8, 9, 255); "" for any other code.
std::string GetObjectCodeName(int32_t code);
/// The code of a name (exact, case-sensitive, in row order); 7 (VAR) when none matches.
int32_t GetObjectCodeFromName(std::string_view name);
/// The name of an access type 0..5 ("ReadWrite" .. "RW Process output"); "" otherwise.
std::string GetAccessTypeName(int32_t accessType);
/// The access type of a name (exact, case-sensitive); 0 (ReadWrite) when none matches.
int32_t GetAccessTypeFromName(std::string_view name);

/// The index in lower-case hexadecimal without prefix or leading zeros, then, when the
/// address carries a sub-index (0 included), a comma and the sub-index the same way.
std::string ObjectAddressToText(const VIndexSubIndex& address);

/// How an address text read.
enum class VAddressText {
    Empty,      ///< no text: the empty address
    Ok,         ///< an index (1..FFFF), optionally a comma and a sub-index (0..FF)
    Malformed,  ///< anything else: more numbers, other characters, a missing part
    OutOfRange, ///< index 0 or above FFFF, or a sub-index above FF
};
/// Reads "index" or "index,sub-index" (hexadecimal, blanks around the parts allowed) into
/// `address`; `address` is changed only for Ok and Empty (then cleared).
VAddressText ObjectAddressFromText(std::string_view text, VIndexSubIndex& address);
