// Typed objects, identity and the frames heard of the simulated-node program.

#include "sim_extras.h"

#include <cstring>
#include <sstream>

namespace zelsim {

namespace {

constexpr uint8_t kString = 9;
constexpr uint8_t kFloat = 8;
constexpr uint32_t kStringMax = 255;
constexpr uint16_t kIdentity = 0x1018;

std::vector<uint8_t> LittleEndian(uint32_t v, unsigned size) {
    std::vector<uint8_t> out;
    for (unsigned i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

} // namespace

std::vector<uint8_t> TypedObjectValue(uint8_t code) {
    switch (code) {
    case 1:
        return {1};
    case 2:
        return {0xFF};
    case 3:
        return LittleEndian(0x8000, 2);
    case 4:
        return LittleEndian(0x80000001, 4);
    case 5:
        return {0xAB};
    case 6:
        return LittleEndian(0xBEEF, 2);
    case 7:
        return LittleEndian(0xDEADBEEF, 4);
    case kFloat: {
        const float f = 1.5f;
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return LittleEndian(bits, 4);
    }
    case kString: {
        const std::string text = "sim node";
        return {text.begin(), text.end()};
    }
    default:
        return {};
    }
}

void AddTypedObjects(VSimObjectDictionary& od) {
    for (uint8_t code = 1; code <= kString; ++code)
        od.Add(TypedObjectIndex(code), 0, VSimAccess::ReadWrite, TypedObjectValue(code),
               code == kString ? kStringMax : 0);
}

void AddIdentity(VSimObjectDictionary& od, const VLssAddress& address) {
    od.AddNumber(kIdentity, 0, VSimAccess::ReadOnly, 1, 4);
    od.AddNumber(kIdentity, 1, VSimAccess::ReadOnly, 4, address.vendor);
    od.AddNumber(kIdentity, 2, VSimAccess::ReadOnly, 4, address.product);
    od.AddNumber(kIdentity, 3, VSimAccess::ReadOnly, 4, address.revision);
    od.AddNumber(kIdentity, 4, VSimAccess::ReadOnly, 4, address.serial);
}

std::vector<VHeardFrame> VHeard::On(uint32_t id) const {
    std::vector<VHeardFrame> out;
    for (const VHeardFrame& f : frames)
        if (f.frame.id == id)
            out.push_back(f);
    return out;
}

std::string FormatHeard(const std::vector<VHeardFrame>& frames, uint8_t storedNodeId,
                        uint8_t storedBitIndex) {
    std::ostringstream out;
    out << "stored " << int(storedNodeId) << " " << int(storedBitIndex) << "\n";
    for (const VHeardFrame& h : frames) {
        out << (h.sent ? "sent " : "frame ") << h.kbit << " " << h.frame.id << " " << h.frame.flags
            << " " << h.frame.length;
        for (uint16_t i = 0; i < h.frame.length && i < kQbxMaxLength; ++i)
            out << " " << int(h.frame.data[i]);
        out << "\n";
    }
    return out.str();
}

VHeard ParseHeard(const std::string& text) {
    VHeard heard;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "stored") {
            int id = 0xFF, bit = 0xFF;
            words >> id >> bit;
            heard.storedNodeId = static_cast<uint8_t>(id);
            heard.storedBitIndex = static_cast<uint8_t>(bit);
        } else if (kind == "frame" || kind == "sent") {
            VHeardFrame h;
            h.sent = kind == "sent";
            unsigned flags = 0, length = 0;
            words >> h.kbit >> h.frame.id >> flags >> length;
            h.frame.flags = static_cast<uint16_t>(flags);
            h.frame.length = static_cast<uint16_t>(length);
            for (unsigned i = 0; i < length && i < kQbxMaxLength; ++i) {
                int b = 0;
                words >> b;
                h.frame.data[i] = static_cast<uint8_t>(b);
            }
            heard.frames.push_back(h);
        }
    }
    return heard;
}

} // namespace zelsim
