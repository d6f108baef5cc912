// Edition switch of the project edition (zel).

#include "base/edition/edition.h"

bool IsNodeEdition() {
    return false;
}
