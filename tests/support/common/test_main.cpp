// Entry of every test program that needs no display. Each program gets private
// places of its own (system directory, home, temporary directory, locale), so no
// test touches the user's own settings or depends on them.

#include "test_env.h"

#include <gtest/gtest.h>

// The edition switch for test programs that do not choose one: the project
// edition. A test that defines IsNodeEdition itself overrides this one.
__attribute__((weak)) bool IsNodeEdition() {
    return false;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    zeltest::PrivateEnvironment privateEnvironment;
    return RUN_ALL_TESTS();
}
