// Edition switch of the node edition (velmox).

#include "frame/edition/edition.h"

bool IsNodeEdition() {
    return true;
}
