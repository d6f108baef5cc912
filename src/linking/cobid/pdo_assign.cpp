#include "linking/cobid/pdo_assign.h"
