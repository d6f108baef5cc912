#pragma once
// Inner interface of the driver-access library: one back end per kind of
// interface. Not for users of the library.

#include "libs/qbxdrv/qbxdrv.h"

#include <functional>
#include <memory>
#include <sys/types.h>
#include <string>
#include <vector>

namespace qbx {

/// One opened CAN interface. Errors are qbxError codes.
class VBackend {
public:
    virtual ~VBackend() = default;
    /// Sets the bit rate in bit/s that traffic runs at.
    virtual uint32_t SetBitRate(uint32_t bitRate) = 0;
    /// Starts or stops traffic; frames arriving while stopped are discarded.
    virtual uint32_t Start() = 0;
    virtual uint32_t Stop() = 0;
    /// Sends one frame; kQbxOk, kQbxErrBusy or an error.
    virtual uint32_t Send(const QbxFrame& frame) = 0;
    /// Fetches one frame; kQbxOk, kQbxErrEmpty or an error.
    virtual uint32_t Receive(QbxFrame& frame) = 0;
    /// Driver name and type of this interface.
    virtual const char* Name() const = 0;
    virtual uint32_t Type() const = 0;
    /// The descriptor that becomes readable when a frame arrives; -1 when there is none
    /// (frames then arrive only while the process itself runs, as on the in-process bus).
    virtual int Descriptor() const { return -1; }
};

/// A back end over one non-blocking socket it owns: bit rate and start state are kept
/// here, starting discards what arrived before.
class VSocketBackend : public VBackend {
public:
    explicit VSocketBackend(int fd) : mFd(fd) {}
    ~VSocketBackend() override;
    VSocketBackend(const VSocketBackend&) = delete;
    VSocketBackend& operator=(const VSocketBackend&) = delete;

    uint32_t SetBitRate(uint32_t bitRate) override;
    uint32_t Start() override;
    uint32_t Stop() override;
    int Descriptor() const override { return mFd; }

protected:
    /// Result of a send call that returned `sent` for `size` bytes: kQbxOk when all went,
    /// kQbxErrBusy when the socket is only full for the moment, else `failure`.
    static uint32_t SendResult(ssize_t sent, size_t size, uint32_t failure);

    int mFd;
    uint32_t mBitRate = 0;
    bool mStarted = false;
};

/// Kind and parameter of an interface text.
struct VInterfaceSpec {
    enum class Kind { None, SocketCan, Virtual, InProcess } kind = Kind::None;
    std::string ifName; ///< SocketCAN interface name
    int bus = 0;        ///< virtual or in-process bus number
};

/// Parses "socketcan:<ifname>", "virtual:<n>", "inproc:<n>"; an empty text is "virtual:0".
VInterfaceSpec ParseInterface(const std::string& text);

constexpr int kMaxBusNumber = 15;

/// Opens the back ends; null with `error` set when the interface cannot be opened.
std::unique_ptr<VBackend> OpenSocketCan(const std::string& ifName, uint32_t& error);
std::unique_ptr<VBackend> OpenVirtual(int bus, uint32_t& error);
std::unique_ptr<VBackend> OpenInProcess(int bus, uint32_t& error);

/// Opens the back end of an interface in place of the library's own choice (a stand-in
/// socket of a test); an empty function restores the library's own.
using VBackendOpener = std::function<std::unique_ptr<VBackend>(const VInterfaceSpec&, uint32_t&)>;
void SetBackendOpenerForTesting(VBackendOpener opener);

/// SocketCAN interfaces present in the system.
std::vector<std::string> ListSocketCanInterfaces();

} // namespace qbx
