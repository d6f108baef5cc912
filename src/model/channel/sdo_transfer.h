#pragma once
// The SDO services an object-dictionary entry uses to move its value to and
// from a live device. The CAN access object implements them; tests use fakes.

#include <cstdint>
#include <string>

/// Result of an SDO upload: the received bytes (not owned) and their number.
struct SdoData {
    const uint8_t* mData = nullptr;
    uint32_t mLength = 0;
};

/// SDO downloads to one node, waiting for the end or only starting them.
class VSdoTransfer {
public:
    virtual ~VSdoTransfer() = default;

    /// Downloads the buffer and waits for the end; true on success. `mode`
    /// chooses between the access object's two transfer modes.
    virtual bool SdoDownload(uint16_t nodeId, uint16_t index, uint8_t subIndex, const uint8_t* data,
                             uint32_t length, bool mode) = 0;
    /// Starts a download of the buffer without waiting; true when it started.
    virtual bool StartSdoDownload(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                                  const uint8_t* data, uint32_t length) = 0;
    /// As SdoDownload, with the contents of the file as data.
    virtual bool SdoDownloadFile(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                                 const std::string& fileName, bool mode) = 0;
    /// As StartSdoDownload, with the contents of the file as data.
    virtual bool StartSdoDownloadFile(uint16_t nodeId, uint16_t index, uint8_t subIndex,
                                      const std::string& fileName) = 0;
};
