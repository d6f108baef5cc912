#pragma once
// A test fixture for nodes: a temporary project directory, fixed clock and
// network settings, and the messages the node shows collected instead of shown.

#include "model/node/netnode.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zeltest {

/// Fixed environment for node tests.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Path of a file in the temporary directory.
    std::string PathOf(const std::string& name) const { return (mDir / name).string(); }
    /// Writes a file into the temporary directory and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;
    /// The text of a file of the temporary directory.
    std::string Read(const std::string& name) const;
    /// Writes the text as a file and loads it into the node; the result of LoadFile.
    int LoadText(VNetNode& node, const std::string& text, const std::string& name = "dev.eds");

    TempDir mDir;
    std::filesystem::path mStartDir;
    std::vector<std::string> mMessages;
    std::vector<std::string> mStatus;
    bool mAllowCompact = true;
};

/// A small device: the three mandatory objects, an optional array, a manufacturer
/// variable and a compact array.
extern const char* const kSmallEds;

/// One entry of an object dictionary in a comparable form.
std::string DescribeEntry(const VChannel& ch);
/// Every object and sub-object of a node, one line each, in key order.
std::vector<std::string> DescribeNode(const VNetNode& node);

} // namespace zeltest
