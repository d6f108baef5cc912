// Edition switch of the project edition (zel).

#include "frame/edition/edition.h"

bool IsNodeEdition() {
    return false;
}
