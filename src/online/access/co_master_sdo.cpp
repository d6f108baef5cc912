// Entry downloads through the CAN access object.

#include "online/access/co_master_sdo.h"

#include "online/access/co_master.h"
#include "base/seams/msgbox.h"
#include "base/seams/channel_services.h"

#include <new>

#include <memory>

namespace {

uint8_t Node(uint16_t nodeId) {
    return nodeId <= 0xFF ? static_cast<uint8_t>(nodeId) : 0;
}

} // namespace

bool VCOMasterSdo::SdoDownload(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                               const uint8_t* data, uint32_t length, bool mode) {
    return mMaster.SdoDownload(Node(nodeId), index, subIndex, data, length, mode);
}

bool VCOMasterSdo::StartSdoDownload(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                                    const uint8_t* data, uint32_t length) {
    return mMaster.StartSdoDownload(Node(nodeId), index, subIndex, data, length);
}

bool VCOMasterSdo::SdoDownloadFile(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                                   const std::string& fileName, bool mode) {
    return mMaster.SdoDownloadFile(Node(nodeId), index, subIndex, fileName, mode) != 0;
}

bool VCOMasterSdo::StartSdoDownloadFile(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                                        const std::string& fileName) {
    return mMaster.StartSdoDownloadFile(Node(nodeId), index, subIndex, fileName);
}

void InstallCanAccessSdo(VCOMaster& master) {
    static std::unique_ptr<VCOMasterSdo> sService;
    sService = std::make_unique<VCOMasterSdo>(master);
    if (!ChannelServices().mSdo)
        ChannelServices().mSdo = [] { return static_cast<VSdoTransfer*>(sService.get()); };
}

// The instance is made here, with its SDO service for the entries.
VCOMaster* GetCanAccess() {
    static std::unique_ptr<VCOMaster> sOwner;
    if (!sOwner) {
        try {
            sOwner = std::make_unique<VCOMaster>();
        } catch (const std::bad_alloc&) {
            MessageBoxStr(0, "Fatal Error: Out of memory. Cannot create CAN Access instance",
                          msgbox::kMbOk | msgbox::kMbIconHand);
            throw;
        }
        InstallCanAccessSdo(*sOwner);
    }
    return sOwner.get();
}
