#pragma once
// What the node's network-variable functions install for the node. The report
// shown after re-packing was refused comes through NodeServices().mShowNetVarReport
// (base/seams/node_services.h).

/// Lets the node bring the array counts of its dynamic range up to date at store.
void InstallNetVarServices();
