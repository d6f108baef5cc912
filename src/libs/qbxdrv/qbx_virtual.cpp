// Virtual bus between the processes of this machine: UDP multicast on the
// loopback interface only.

#include "libs/qbxdrv/qbx_virtual.h"
#include "libs/qbxdrv/qbx_backend.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace qbx {

namespace {

constexpr uint16_t kKnownFlags = kQbxFlagRemote | kQbxFlag29Bit;
constexpr uint32_t kLoopbackNet = 0x7F000000; ///< 127.0.0.0/8
constexpr uint32_t kLoopbackMask = 0xFF000000;

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Field offsets of the datagram.
constexpr size_t kOffMagic = 0, kOffSender = 4, kOffRate = 8, kOffId = 12, kOffFlags = 16,
                 kOffLength = 18, kOffData = 20;

} // namespace

bool EncodeDatagram(const QbxFrame& frame, uint32_t sender, uint32_t bitRate,
                    uint8_t out[kVirtualDatagramSize]) {
    if (frame.length > kQbxMaxLength)
        return false;
    std::memset(out, 0, kVirtualDatagramSize);
    PutU32(out + kOffMagic, kVirtualMagic);
    PutU32(out + kOffSender, sender);
    PutU32(out + kOffRate, bitRate);
    PutU32(out + kOffId, frame.id);
    PutU16(out + kOffFlags, frame.flags & kKnownFlags);
    PutU16(out + kOffLength, frame.length);
    if (!(frame.flags & kQbxFlagRemote))
        std::memcpy(out + kOffData, frame.data, frame.length);
    return true;
}

bool DecodeDatagram(const uint8_t* data, size_t size, VVirtualDatagram& out) {
    if (size != kVirtualDatagramSize || GetU32(data + kOffMagic) != kVirtualMagic)
        return false;
    out = VVirtualDatagram{};
    out.sender = GetU32(data + kOffSender);
    out.bitRate = GetU32(data + kOffRate);
    out.frame.id = GetU32(data + kOffId);
    out.frame.flags = GetU16(data + kOffFlags) & kKnownFlags;
    out.frame.length = GetU16(data + kOffLength);
    if (out.frame.length > kQbxMaxLength)
        return false;
    if (!(out.frame.flags & kQbxFlagRemote))
        std::memcpy(out.frame.data, data + kOffData, out.frame.length);
    return true;
}

namespace {

// Fresh randomness for every channel: a generator kept between calls would hand the same
// id to both sides of a fork, and each would drop the other's frames as its own.
uint32_t NewSenderId() {
    std::random_device rd;
    std::seed_seq seq{
        rd(), rd(), static_cast<uint32_t>(::getpid()),
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::mt19937 gen(seq);
    uint32_t id = 0;
    while (id == 0)
        id = gen();
    return id;
}

/// One channel on a virtual bus.
class VVirtualBus : public VSocketBackend {
public:
    VVirtualBus(int fd, int bus) : VSocketBackend(fd), mSender(NewSenderId()) {
        mGroup.sin_family = AF_INET;
        mGroup.sin_port = htons(static_cast<uint16_t>(kVirtualBasePort + bus));
        ::inet_pton(AF_INET, kVirtualGroup, &mGroup.sin_addr);
    }

    uint32_t Send(const QbxFrame& frame) override {
        uint8_t buf[kVirtualDatagramSize];
        if (!EncodeDatagram(frame, mSender, mBitRate, buf))
            return kQbxErrBadFrame;
        ssize_t n = ::sendto(mFd, buf, sizeof buf, MSG_DONTWAIT,
                             reinterpret_cast<const sockaddr*>(&mGroup), sizeof mGroup);
        return SendResult(n, sizeof buf, kQbxErrSocket);
    }
    uint32_t Receive(QbxFrame& frame) override {
        for (;;) {
            uint8_t buf[64];
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            ssize_t n = ::recvfrom(mFd, buf, sizeof buf, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return kQbxErrEmpty;
                if (errno == EINTR)
                    continue;
                return kQbxErrSocket;
            }
            if (!mStarted)
                continue;
            // Only this machine's processes take part.
            if ((ntohl(from.sin_addr.s_addr) & kLoopbackMask) != kLoopbackNet)
                continue;
            VVirtualDatagram d;
            if (!DecodeDatagram(buf, static_cast<size_t>(n), d))
                continue;
            if (d.sender == mSender || d.bitRate != mBitRate)
                continue;
            frame = d.frame;
            return kQbxOk;
        }
    }
    const char* Name() const override { return "qbxdrv virtual bus"; }
    uint32_t Type() const override { return kQbxDriverTypeVirtual; }

private:
    uint32_t mSender;
    sockaddr_in mGroup{};
};

} // namespace

std::unique_ptr<VBackend> OpenVirtual(int bus, uint32_t& error) {
    error = kQbxErrSocket;
    if (bus < 0 || bus > kMaxBusNumber) {
        error = kQbxErrBadInterface;
        return nullptr;
    }
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    auto fail = [&]() -> std::unique_ptr<VBackend> {
        ::close(fd);
        return nullptr;
    };
    int one = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) < 0)
        return fail();
    in_addr group{}, loopback{};
    ::inet_pton(AF_INET, kVirtualGroup, &group);
    ::inet_pton(AF_INET, kVirtualInterface, &loopback);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(kVirtualBasePort + bus));
    addr.sin_addr = group; // bound to the group: no unicast datagrams reach the bus
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0)
        return fail();
    ip_mreq mreq{};
    mreq.imr_multiaddr = group;
    mreq.imr_interface = loopback;
    if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) < 0)
        return fail();
    if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loopback, sizeof loopback) < 0)
        return fail();
    unsigned char ttl = 0, loop = 1;
    if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) < 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) < 0)
        return fail();
    int rcvbuf = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    error = kQbxOk;
    return std::make_unique<VVirtualBus>(fd, bus);
}

} // namespace qbx
