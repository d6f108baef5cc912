// The driver-access functions over the chosen back end. One board and one
// channel per process, as the callers expect of the library.

#include "libs/qbxdrv/qbxdrv.h"
#include "libs/qbxdrv/qbx_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qbx {

VSocketBackend::~VSocketBackend() {
    ::close(mFd);
}

uint32_t VSocketBackend::SetBitRate(uint32_t bitRate) {
    mBitRate = bitRate;
    return kQbxOk;
}

uint32_t VSocketBackend::Start() {
    // Whatever arrived while stopped is not traffic of this run.
    char buf[64];
    while (::recv(mFd, buf, sizeof buf, MSG_DONTWAIT) >= 0) {
    }
    mStarted = true;
    return kQbxOk;
}

uint32_t VSocketBackend::Stop() {
    mStarted = false;
    return kQbxOk;
}

uint32_t VSocketBackend::SendResult(ssize_t sent, size_t size, uint32_t failure) {
    if (sent == static_cast<ssize_t>(size))
        return kQbxOk;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS))
        return kQbxErrBusy;
    return failure;
}

VInterfaceSpec ParseInterface(const std::string& text) {
    VInterfaceSpec iface;
    std::string t = text;
    while (!t.empty() &&
           (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
        t.pop_back();
    size_t start = t.find_first_not_of(" \t");
    t = start == std::string::npos ? std::string() : t.substr(start);
    if (t.empty())
        t = "virtual:0";
    size_t colon = t.find(':');
    if (colon == std::string::npos)
        return iface;
    std::string kind = t.substr(0, colon), arg = t.substr(colon + 1);
    auto busNumber = [&](int& out) {
        if (arg.empty() || arg.size() > 2 ||
            arg.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(arg);
        return out <= kMaxBusNumber;
    };
    if (kind == "socketcan") {
        if (!arg.empty() && arg.size() < 16) {
            iface.kind = VInterfaceSpec::Kind::SocketCan;
            iface.ifName = arg;
        }
    } else if (kind == "virtual") {
        if (busNumber(iface.bus))
            iface.kind = VInterfaceSpec::Kind::Virtual;
    } else if (kind == "inproc") {
        if (busNumber(iface.bus))
            iface.kind = VInterfaceSpec::Kind::InProcess;
    }
    return iface;
}

namespace {

constexpr uint32_t kMaxStandardId = 0x7FF;
constexpr uint32_t kMaxExtendedId = 0x1FFFFFFF;

/// State of the one board of this process.
struct VBoard {
    std::string interfaceText = "virtual:0";
    std::unique_ptr<VBackend> backend;
    int32_t handle = 0; ///< locked channel, 0 = not locked
    int32_t nextHandle = 0;
    bool rateSet = false;
    bool started = false;
    uint32_t error = kQbxOk;
    uint32_t type = 0;
};

VBoard& Board() {
    static VBoard board;
    return board;
}

int32_t Fail(uint32_t code) {
    Board().error = code;
    return 0;
}

int32_t Ok() {
    Board().error = kQbxOk;
    return 1;
}

bool HandleOk(int32_t handle) {
    VBoard& b = Board();
    if (!b.backend) {
        b.error = kQbxErrNotInitialised;
        return false;
    }
    if (handle == 0 || handle != b.handle) {
        b.error = kQbxErrBadHandle;
        return false;
    }
    return true;
}

VBackendOpener& TestOpener() {
    static VBackendOpener opener;
    return opener;
}

std::unique_ptr<VBackend> Open(const VInterfaceSpec& iface, uint32_t& error) {
    if (TestOpener())
        return TestOpener()(iface, error);
    switch (iface.kind) {
    case VInterfaceSpec::Kind::SocketCan:
        return OpenSocketCan(iface.ifName, error);
    case VInterfaceSpec::Kind::Virtual:
        return OpenVirtual(iface.bus, error);
    case VInterfaceSpec::Kind::InProcess:
        return OpenInProcess(iface.bus, error);
    default:
        error = kQbxErrBadInterface;
        return nullptr;
    }
}

} // namespace

void SetBackendOpenerForTesting(VBackendOpener opener) {
    TestOpener() = std::move(opener);
}

} // namespace qbx

using namespace qbx;

extern "C" {

int32_t qbxSetInterface(const void* block, const char* appName, uint32_t flag) {
    VBoard& b = Board();
    if (!block) {
        b.interfaceText.clear();
        return Ok();
    }
    const char* text = static_cast<const char*>(block);
    b.interfaceText.assign(text, strnlen(text, kQbxInterfaceTextSize));
    return Ok();
}

int32_t qbxBoardInit() {
    VBoard& b = Board();
    b.backend.reset();
    b.handle = 0;
    b.rateSet = b.started = false;
    VInterfaceSpec iface = ParseInterface(b.interfaceText);
    uint32_t error = kQbxOk;
    b.backend = Open(iface, error);
    if (!b.backend)
        return Fail(error);
    b.type = b.backend->Type();
    return Ok();
}

int32_t qbxLock() {
    VBoard& b = Board();
    if (!b.backend)
        return Fail(kQbxErrNotInitialised);
    if (b.handle != 0)
        return Fail(kQbxErrLocked);
    if (++b.nextHandle <= 0)
        b.nextHandle = 1;
    b.handle = b.nextHandle;
    Ok();
    return b.handle;
}

int32_t qbxUnlock(int32_t handle) {
    if (!HandleOk(handle))
        return 0;
    VBoard& b = Board();
    if (b.started)
        b.backend->Stop();
    b.started = false;
    b.handle = 0;
    return Ok();
}

int32_t qbxMeasureInit(int32_t handle, uint32_t bitRate) {
    if (!HandleOk(handle))
        return 0;
    if (bitRate == 0)
        return Fail(kQbxErrNotStarted);
    uint32_t e = Board().backend->SetBitRate(bitRate);
    if (e != kQbxOk)
        return Fail(e);
    Board().rateSet = true;
    return Ok();
}

int32_t qbxSetNotification(int32_t handle, void* event) {
    if (!HandleOk(handle))
        return 0;
    return Fail(kQbxErrNotStarted);
}

int32_t qbxMeasureStart(int32_t handle) {
    if (!HandleOk(handle))
        return 0;
    VBoard& b = Board();
    if (!b.rateSet)
        return Fail(kQbxErrNotStarted);
    uint32_t e = b.backend->Start();
    if (e != kQbxOk)
        return Fail(e);
    b.started = true;
    return Ok();
}

int32_t qbxMeasureStop(int32_t handle) {
    if (!HandleOk(handle))
        return 0;
    VBoard& b = Board();
    b.backend->Stop();
    b.started = false;
    return Ok();
}

int32_t qbxSendMessage(int32_t handle, const QbxFrame* frame) {
    if (!HandleOk(handle))
        return 0;
    VBoard& b = Board();
    if (!frame)
        return Fail(kQbxErrBadFrame);
    if (frame->length > kQbxMaxLength ||
        frame->id > ((frame->flags & kQbxFlag29Bit) ? kMaxExtendedId : kMaxStandardId))
        return Fail(kQbxErrBadFrame);
    if (!b.started)
        return Fail(kQbxErrNotStarted);
    uint32_t e = b.backend->Send(*frame);
    return e == kQbxOk ? Ok() : Fail(e);
}

int32_t qbxGetMessage(int32_t handle, QbxFrame* frame) {
    if (!HandleOk(handle))
        return 0;
    VBoard& b = Board();
    if (!frame)
        return Fail(kQbxErrBadFrame);
    if (!b.started)
        return Fail(kQbxErrEmpty);
    uint32_t e = b.backend->Receive(*frame);
    return e == kQbxOk ? Ok() : Fail(e);
}

int32_t qbxWaitForMessage(int32_t handle, uint32_t timeoutMs) {
    if (!HandleOk(handle))
        return -1;
    VBoard& b = Board();
    const int fd = b.backend->Descriptor();
    if (fd < 0 || !b.started)
        return -1;
    pollfd p{fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(timeoutMs));
    return n > 0 ? 1 : 0;
}

uint32_t qbxError(int32_t handle) {
    return Board().error;
}

int32_t qbxShutDown() {
    VBoard& b = Board();
    if (b.backend && b.started)
        b.backend->Stop();
    b.backend.reset();
    b.handle = 0;
    b.rateSet = b.started = false;
    return Ok();
}

const char* qbxDriverName() {
    VBoard& b = Board();
    if (b.backend)
        return b.backend->Name();
    return "qbxdrv";
}

uint32_t qbxDriverType() {
    return Board().backend ? Board().type : 0;
}

int32_t qbxTestDriver(const char* interfaceName, const char* appName, uint32_t flag,
                      QbxTestResult* result) {
    static std::vector<std::string> names;
    names.clear();
    for (const std::string& n : ListSocketCanInterfaces())
        names.push_back("socketcan:" + n);
    for (int i = 0; i <= kMaxBusNumber && names.size() < kQbxMaxInterfaces; ++i)
        names.push_back("virtual:" + std::to_string(i));
    if (names.size() > kQbxMaxInterfaces)
        names.resize(kQbxMaxInterfaces);

    VInterfaceSpec iface = ParseInterface(interfaceName ? interfaceName : "");
    bool found = false;
    const char* kind = "unknown interface";
    switch (iface.kind) {
    case VInterfaceSpec::Kind::SocketCan: {
        kind = "SocketCAN";
        for (const std::string& n : names)
            found = found || n == "socketcan:" + iface.ifName;
        break;
    }
    case VInterfaceSpec::Kind::Virtual:
    case VInterfaceSpec::Kind::InProcess: {
        kind = iface.kind == VInterfaceSpec::Kind::Virtual ? "virtual bus" : "in-process bus";
        uint32_t error = kQbxOk;
        // Opening an in-process channel would attach it to the test's bus; it always exists.
        found = iface.kind == VInterfaceSpec::Kind::InProcess ||
                OpenVirtual(iface.bus, error) != nullptr;
        break;
    }
    default:
        break;
    }
    if (result && result->size >= sizeof(QbxTestResult)) {
        result->versionMajor = 1;
        result->versionMinor = 0;
        result->versionBuild = 0;
        result->serial = 0;
        std::snprintf(result->text1, sizeof result->text1, "%s", "qbxdrv CAN driver");
        std::snprintf(result->text2, sizeof result->text2, "%s", kind);
        for (unsigned i = 0; i < kQbxMaxInterfaces; ++i)
            result->interfaces[i] = i < names.size() ? names[i].c_str() : nullptr;
    }
    Board().error = found ? kQbxOk : kQbxErrNoInterface;
    return found ? 1 : 0;
}
}
