// Entry of both programs.

#include "frame/app/zel_main.h"

int main(int argc, char** argv) {
    return ZelMain(argc, argv);
}
