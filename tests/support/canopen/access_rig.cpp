// Test rig for the CAN access object.

#include "access_rig.h"

#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "online/access/co_master.h"
#include "master/coa/coa.h"

#include <fstream>

namespace zelsim {

VAccessRig::VAccessRig(const VAccessRigOptions& options) : mOptions(options), mLoop(1000, true) {
    Bus().Reset();
    const std::filesystem::path ini = mDir / "ZELAPP.INI";
    std::ofstream(ini) << "[CanInterface]\nFile=inproc:" << options.bus
                       << "\n[Options]\nTimeOut=" << options.sdoTimeoutMs << "\n";
    ConfigurationServices().mApplicationIni = [ini] { return ini; };
    gGlobalConfiguration->GetNetConfig().SetBaudrate(options.kbit);
    mOldMessageBox = MessageBoxServices();
    MessageBoxServices().mShow = [this](const VMessage& m) {
        messages.push_back(m);
        return answer;
    };
    VCOMaster::SetPumpHook([this] { mLoop.PollNodes(); });
    VCOMaster::SetErrorReportSink([this](const std::string& t) { reported.push_back(t); });
    mCan = GetCanAccess();
}

VAccessRig::~VAccessRig() {
    mCan->SetEventReceiver(nullptr);
    mCan->Disconnect();
    VCOMaster::SetPumpHook(nullptr);
    VCOMaster::SetErrorReportSink(nullptr);
    MessageBoxServices() = mOldMessageBox;
    ConfigurationServices().mApplicationIni = nullptr;
    mLoop.ClearNodes();
    Bus().Reset();
}

qbx::VLocalBus& VAccessRig::Bus() {
    return qbx::VLocalBus::Get(mOptions.bus);
}

VSimNode& VAccessRig::AddNode(uint8_t id) {
    return mLoop.Add(std::make_unique<VSimNode>(id, mLoop.Clock(), mOptions.kbit * 1000), Bus(),
                     true);
}

bool VAccessRig::Told(const std::string& part) const {
    for (const VMessage& m : messages)
        if (m.text.find(part) != std::string::npos)
            return true;
    return false;
}

bool VAccessRig::GoOnline() {
    if (!mCan->Connect(true))
        return false;
    for (int i = 0; i < 5000 && !coa_IsRunning(); ++i)
        mCan->PumpMessages();
    return mCan->IsReady();
}

} // namespace zelsim
