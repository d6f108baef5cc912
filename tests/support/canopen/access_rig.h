#pragma once
// Test rig for the CAN access object: the application INI names an in-process
// bus, the master library reads the rig's fake clock, the access object's pump
// moves the simulated nodes, and every message box is recorded and answered
// (the start query with OK unless told otherwise), so no test waits for a user.

#include "base/seams/msgbox.h"
#include "rig_loop.h"
#include "sim_node.h"
#include "test_env.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VCOMaster;

namespace zelsim {

struct VAccessRigOptions {
    int bus = 5;
    uint32_t kbit = 125; ///< the network settings' default
    long sdoTimeoutMs = 500;
};

class VAccessRig {
public:
    explicit VAccessRig(const VAccessRigOptions& options = VAccessRigOptions());
    ~VAccessRig();
    VAccessRig(const VAccessRig&) = delete;
    VAccessRig& operator=(const VAccessRig&) = delete;

    VSimClock& Clock() { return mLoop.Clock(); }
    qbx::VLocalBus& Bus();
    VRigLoop& Loop() { return mLoop; }
    /// The program's access object, wired to this rig.
    VCOMaster& Can() { return *mCan; }
    /// A simulated node at the network's bit rate, powered on.
    VSimNode& AddNode(uint8_t id);
    /// Connects and answers the start query; true when the master then runs.
    bool GoOnline();

    /// Messages shown, in order.
    std::vector<VMessage> messages;
    /// True when a message shown so far contains `part`.
    bool Told(const std::string& part) const;
    /// Lines written to the error window.
    std::vector<std::string> reported;
    /// Answer to every message box.
    int answer = 1;

private:
    VAccessRigOptions mOptions;
    zeltest::TempDir mDir;
    VRigLoop mLoop;
    VMessageBoxServices mOldMessageBox;
    VCOMaster* mCan;
};

} // namespace zelsim
