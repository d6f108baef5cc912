#pragma once
// The fixture of the scan's tests: the access object on the in-process bus, the
// diagram installed with an empty network, a project directory, and an EDS
// library holding the one EDS that describes the simulated devices.

#include "access_rig.h"
#include "base/filenames/directory_bases.h"
#include "base/seams/node_services.h"
#include "diagram/network/network.h"
#include "diagram_fixture.h"
#include "online/access/co_master.h"
#include "scan_support.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

class ScanFixture : public ::testing::Test {
protected:
    zelsim::VAccessRig rig;
    zeltest::RecordingHost host;
    zeltest::TempDir project;
    zeltest::TempDir eds;
    VServicesGuard<VNodeServices> nodeGuard{NodeServices()};

    void SetUp() override {
        zeltest::OpenBuiltResources();
        host.Install();
        InstallDiagram();
        CreateEmptyRoot();
        NodeServices().mProjectDirectory = [this] { return project.path().string(); };
        gSetDirectory(VDirKind::kEds, eds.path().string());
        zelsim::WriteScanSimEds(eds.path());
    }
    void TearDown() override {
        GetCanAccess()->Disconnect();
        DeleteNetwork();
        UninstallDiagram();
        host.Uninstall();
    }

    /// A simulated device that answers the identity objects.
    zelsim::VSimNode& Device(uint8_t id) {
        zelsim::VSimNode& sim = rig.AddNode(id);
        zelsim::AddScanIdentity(sim.Dictionary(), id);
        return sim;
    }
};
