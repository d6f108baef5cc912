// Entry of both programs.

#include "editor/nodepages/node_sheet.h"
#include "frame/app/zel_main.h"

int main(int argc, char** argv) {
    // The node boxes open their configuration sheet through the node configuration's services.
    InstallNodeConfigurationSheet();
    return ZelMain(argc, argv);
}
