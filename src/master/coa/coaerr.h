#pragma once
// Texts of the master library's status pairs and of a node's guarding state.
// Texts that the language resources hold come back as their resource number,
// so this library needs no resource loader; the CAN access object resolves
// them.

#include "master/frames/errorpair.h"

#include <cstdint>
#include <string>

/// A text of the error tables: a resource string (resourceId != 0) or a fixed text.
struct CoaText {
    int resourceId = 0;
    std::string text;
};

/// Folds every module class below 5000 (except success) into the library class 1200; driver,
/// abort, emergency and core classes stay.
ErrorPair coaerr_Normalize(ErrorPair pair);

/// The text of (class, code). `driverType` is what the driver reports as its type (code 11 of
/// the driver class depends on it).
CoaText coaerr_Text(uint32_t errClass, uint32_t code, uint32_t driverType);

/// Resolves a text through `resource` (resource number to text); without a resolver, or when it
/// gives nothing, a resource text reads "#" and the number.
using CoaResourceFn = std::string (*)(int resourceId);
std::string coaerr_Resolve(const CoaText& text, CoaResourceFn resource);

/// The guarding text of a node from its expected state, reported state and guard status.
std::string coaerr_NodeStateText(uint32_t expected, uint32_t reported, uint32_t guardStatus);
