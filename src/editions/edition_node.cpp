// Edition switch of the node edition (velmox).

#include "base/edition/edition.h"

bool IsNodeEdition() {
    return true;
}
