#pragma once
// The build-time edition switch. Each program defines it in its own edition
// file (src/editions), so everything else is compiled once for both.

/// True in the node edition (velmox), false in the project edition (zel).
bool IsNodeEdition();
