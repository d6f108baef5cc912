#pragma once
// One user tool of a node: a named command line that the tools menu starts,
// stored by the node in its device configuration file.

#include <cstddef>
#include <string>

/// Longest tool name kept from a device file, and longest command line.
constexpr size_t kMenuCommandMaxName = 18;
constexpr size_t kMenuCommandMaxCommand = 258;

/// A user tool: name, command line and the Wait and Make flags.
class VMenuCommand {
public:
    VMenuCommand() = default;
    VMenuCommand(std::string name, std::string command, bool wait, bool make)
        : mName(std::move(name)), mCommand(std::move(command)), mWait(wait), mMake(make) {}

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetCommand() const { return mCommand; }
    void SetCommand(const std::string& command) { mCommand = command; }
    /// The program waits for the tool to end (and reloads the project afterwards).
    bool GetWait() const { return mWait; }
    void SetWait(bool wait) { mWait = wait; }
    /// The project is made (make.bat) before the tool runs.
    bool GetMake() const { return mMake; }
    void SetMake(bool make) { mMake = make; }

    friend bool operator==(const VMenuCommand&, const VMenuCommand&) = default;

private:
    std::string mName;
    std::string mCommand;
    bool mWait = false;
    bool mMake = false;
};
