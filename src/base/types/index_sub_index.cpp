#include "base/types/index_sub_index.h"

// All members are inline; this file keeps the one-pair-per-class layout.
static_assert(VIndexSubIndex(0x1018, 0, false) < VIndexSubIndex(0x1018, 0, true));
static_assert(VIndexSubIndex(0x1018, 0, false) == VIndexSubIndex(0x1018, 0, true));
