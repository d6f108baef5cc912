// SocketCAN back end: a raw CAN socket bound to one interface.

#include "libs/qbxdrv/qbx_socketcan.h"
#include "libs/qbxdrv/qbx_backend.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <fcntl.h>
#include <linux/can/error.h>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qbx {

namespace {
constexpr uint32_t kMaxStandardId = 0x7FF;
constexpr uint32_t kMaxExtendedId = 0x1FFFFFFF;
constexpr int kArphrdCan = 280; ///< link type of CAN interfaces in /sys/class/net/<if>/type
} // namespace

bool ToCanFrame(const QbxFrame& in, can_frame& out) {
    std::memset(&out, 0, sizeof out);
    if (in.length > kQbxMaxLength)
        return false;
    bool extended = (in.flags & kQbxFlag29Bit) != 0;
    if (in.id > (extended ? kMaxExtendedId : kMaxStandardId))
        return false;
    out.can_id = in.id;
    if (extended)
        out.can_id |= CAN_EFF_FLAG;
    if (in.flags & kQbxFlagRemote)
        out.can_id |= CAN_RTR_FLAG;
    out.can_dlc = static_cast<uint8_t>(in.length);
    if (!(in.flags & kQbxFlagRemote))
        std::memcpy(out.data, in.data, in.length);
    return true;
}

bool FromCanFrame(const can_frame& in, QbxFrame& out) {
    std::memset(&out, 0, sizeof out);
    if (in.can_id & CAN_ERR_FLAG)
        return false;
    if (in.can_dlc > kQbxMaxLength)
        return false;
    if (in.can_id & CAN_EFF_FLAG) {
        out.id = in.can_id & CAN_EFF_MASK;
        out.flags |= kQbxFlag29Bit;
    } else {
        out.id = in.can_id & CAN_SFF_MASK;
    }
    if (in.can_id & CAN_RTR_FLAG)
        out.flags |= kQbxFlagRemote;
    out.length = in.can_dlc;
    if (!(in.can_id & CAN_RTR_FLAG))
        std::memcpy(out.data, in.data, in.can_dlc);
    return true;
}

namespace {

/// Raw SocketCAN socket. The bit rate belongs to the interface's own set-up (ip link); it is
/// only recorded here.
class VSocketCan : public VSocketBackend {
public:
    VSocketCan(int fd, std::string name, VSocketSend send = {})
        : VSocketBackend(fd), mName("qbxdrv SocketCAN " + name), mSend(std::move(send)) {}

    uint32_t Send(const QbxFrame& frame) override {
        can_frame cf;
        if (!ToCanFrame(frame, cf))
            return kQbxErrBadFrame;
        // A full transmit queue (ENOBUFS, EAGAIN) is "busy": the caller keeps the frame and
        // sends it again once the queue drains.
        ssize_t n = mSend ? mSend(mFd, &cf, sizeof cf) : ::send(mFd, &cf, sizeof cf, MSG_DONTWAIT);
        return SendResult(n, sizeof cf, kQbxErrBusError);
    }
    uint32_t Receive(QbxFrame& frame) override {
        for (;;) {
            can_frame cf;
            ssize_t n = ::recv(mFd, &cf, sizeof cf, MSG_DONTWAIT);
            if (n < 0)
                return (errno == EAGAIN || errno == EWOULDBLOCK) ? kQbxErrEmpty : kQbxErrBusError;
            if (n != static_cast<ssize_t>(sizeof cf) || !mStarted)
                continue;
            if (cf.can_id & CAN_ERR_FLAG)
                return kQbxErrBusError;
            if (FromCanFrame(cf, frame))
                return kQbxOk;
        }
    }
    const char* Name() const override { return mName.c_str(); }
    uint32_t Type() const override { return kQbxDriverTypeSocketCan; }

private:
    std::string mName;
    VSocketSend mSend;
};

} // namespace

std::unique_ptr<VBackend> SocketCanOverDescriptor(int fd, const std::string& name,
                                                  VSocketSend send) {
    return std::make_unique<VSocketCan>(fd, name, std::move(send));
}

std::unique_ptr<VBackend> OpenSocketCan(const std::string& ifName, uint32_t& error) {
    if (ifName.empty() || ifName.size() >= IFNAMSIZ) {
        error = kQbxErrBadInterface;
        return nullptr;
    }
    int fd = ::socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW);
    if (fd < 0) {
        error = kQbxErrSocket;
        return nullptr;
    }
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, ifName.c_str(), IFNAMSIZ - 1);
    if (::ioctl(fd, SIOCGIFINDEX, &ifr) < 0) {
        ::close(fd);
        error = kQbxErrNoInterface;
        return nullptr;
    }
    can_err_mask_t errMask = CAN_ERR_BUSOFF | CAN_ERR_CRTL;
    ::setsockopt(fd, SOL_CAN_RAW, CAN_RAW_ERR_FILTER, &errMask, sizeof errMask);
    sockaddr_can addr{};
    addr.can_family = AF_CAN;
    addr.can_ifindex = ifr.ifr_ifindex;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
        ::close(fd);
        error = kQbxErrSocket;
        return nullptr;
    }
    error = kQbxOk;
    return std::make_unique<VSocketCan>(fd, ifName);
}

std::vector<std::string> ListSocketCanInterfaces() {
    std::vector<std::string> out;
    if (struct if_nameindex* list = ::if_nameindex()) {
        for (struct if_nameindex* p = list; p->if_index != 0 && p->if_name; ++p) {
            std::ifstream f(std::string("/sys/class/net/") + p->if_name + "/type");
            int type = 0;
            if (f >> type && type == kArphrdCan)
                out.push_back(p->if_name);
        }
        ::if_freenameindex(list);
    }
    return out;
}

} // namespace qbx
