#pragma once
// The SDO access of object-dictionary entries, carried out by the CAN access
// object (installed as the entries' default access by GetCanAccess).

#include "model/channel/sdo_transfer.h"

class VCOMaster;

/// Entry downloads through the CAN access object.
class VCOMasterSdo : public VSdoTransfer {
public:
    explicit VCOMasterSdo(VCOMaster& master) : mMaster(master) {}

    bool SdoDownload(uint16_t nodeId, uint16_t index, uint8_t subIndex, const uint8_t* data,
                     uint32_t length, bool mode) override;
    bool StartSdoDownload(uint16_t nodeId, uint16_t index, uint8_t subIndex, const uint8_t* data,
                          uint32_t length) override;
    bool SdoDownloadFile(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                         const std::string& fileName, bool mode) override;
    bool StartSdoDownloadFile(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                              const std::string& fileName) override;

private:
    VCOMaster& mMaster;
};

/// Makes the access object's SDO service the entries' default (once).
void InstallCanAccessSdo(VCOMaster& master);
