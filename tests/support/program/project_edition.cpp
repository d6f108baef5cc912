// The edition of the tests that start the project edition (zeltest::RunStartedProgram).

#include "base/edition/edition.h"

bool IsNodeEdition() {
    return false;
}
