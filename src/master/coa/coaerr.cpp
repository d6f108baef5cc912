// Error texts of the master library and guarding texts of the nodes.

#include "master/coa/coaerr.h"

#include "include/canopen/canopen_defs.h"
#include "master/services/guard.h"
#include "res/res_ids.h"

#include <cstdio>
#include <iterator>

using namespace canopen;

namespace {

struct VCodeRes {
    uint32_t code;
    int resourceId;
};

struct VCodeText {
    uint32_t code;
    const char* text;
};

// Driver codes with resource strings.
constexpr VCodeRes kDriverRes[] = {
    {0, 5353},    {2, 5354},    {3, 5355},    {4, 5356},    {5, 5357},    {6, 5358},
    {8, 5359},    {9, 5360},    {10, 5361},   {12, 5364},   {14, 5365},   {15, 5366},
    {100, 5367},  {101, 5368},  {102, 5369},  {103, 5140},  {115, 5140},  {104, 5141},
    {105, 5142},  {106, 5143},  {107, 5144},  {108, 5145},  {109, 5146},  {110, 5147},
    {111, 5148},  {112, 5149},  {113, 5370},  {114, 5371},  {217, 5372},  {218, 5373},
    {219, 5374},  {220, 5374},  {221, 5375},  {222, 5375},  {232, 5376},  {248, 5377},
    {249, 5378},  {250, 5379},  {251, 5380},  {252, 5381},  {455, 5382},  {500, 5383},
    {501, 5384},  {502, 5385},  {999, 5386},  {3000, 5387}, {3001, 5388}, {3010, 5389},
    {3011, 5390}, {3012, 5391}, {3013, 5392}, {3014, 5393}, {3015, 5394}, {3016, 5395},
};

// Driver codes with fixed texts (the remote CAN server of a networked interface).
constexpr VCodeText kDriverText[] = {
    {4000, "cannot open TCP/IP connection"},
    {4001, "cannot connect to the remote CAN server"},
    {4002, "the remote CAN server cannot access the CAN module"},
    {4003, "the CAN module on the target has the wrong firmware"},
    {4004, "cannot establish a TCP/IP connection to the remote CAN server"},
    {4005, "cannot send this service or data message to the remote CAN server"},
    {4006, "cannot create TCP/IP socket"},
    {4007, "cannot resolve TCP/IP address"},
    {4008, "cannot connect the socket"},
    {4009, "lost messages on plain receive queue"},
    {4010, "lost messages on fast receive queue"},
    {4011, "CAN bus error (e.g. wrong bit rate)"},
    {4012, "CAN bus overrun"},
    {4013, "CAN bus IRQ lost"},
    {4014, "DPM send queue full"},
    {4015, "general basic CAN error"},
    {4016, "CAN event (e.g. NMT-event)"},
    {4017, "CAN error (local) resolved (NMT)"},
    {4018, "CAN error (remote) occured (NMT)"},
    {4019, "CAN error (remote) resolved (NMT)"},
};

// SDO abort codes matched exactly: a resource string, or a fixed text when the number is 0.
struct VAbortEntry {
    uint32_t code;
    int resourceId;
    const char* text;
};
constexpr VAbortEntry kAbortExact[] = {
    {kAbortToggle, 5414, nullptr},
    {kAbortTimeout, 5415, nullptr},
    {kAbortCommand, 5396, nullptr},
    {kAbortBlockSize, 0, "Invalid block size (block mode only)."},
    {kAbortSequence, 0, " Invalid sequence number (block mode only)."},
    {kAbortCrc, 0, " CRC error (block mode only)."},
    {kAbortOutOfMemory, 0, " Out of memory."},
    {kAbortUnsupportedAccess, 5416, nullptr},
    {kAbortWriteOnly, 0, "Attempt to read a write only object."},
    {kAbortReadOnly, 0, "Attempt to write a read only object."},
    {kAbortNoObject, 5417, nullptr},
    {kAbortNoMap, 5398, nullptr},
    {kAbortMapLength, 5399, nullptr},
    {kAbortParamIncompatible, 5400, nullptr},
    {kAbortIncompatible, 5401, nullptr},
    {kAbortHardware, 5419, nullptr},
    {kAbortTypeLength, 5402, nullptr},
    {kAbortLengthHigh, 5403, nullptr},
    {kAbortLengthLow, 5404, nullptr},
    {kAbortNoSubIndex, 5405, nullptr},
    {kAbortValueRange, 5406, nullptr},
    {kAbortValueHigh, 5407, nullptr},
    {kAbortValueLow, 5408, nullptr},
    {kAbortValueMinMax, 5409, nullptr},
    {kAbortResource, 5423, nullptr},
    {kAbortGeneral, 5422, nullptr},
    {kAbortStore, 5410, nullptr},
    {kAbortStoreLocal, 5411, nullptr},
    {kAbortStoreState, 5412, nullptr},
    {kAbortNoDictionary, 5413, nullptr},
    {kAbortNoData, 5424, nullptr},
};

/// The group of an abort code: its upper 16 bits.
constexpr uint32_t AbortGroup(uint32_t code) {
    return code >> 16;
}

/// The class of an abort code: its top byte.
constexpr uint32_t AbortClass(uint32_t code) {
    return code >> 24;
}

// SDO abort codes by their group, each named by one code of it.
constexpr VCodeRes kAbortGroup[] = {
    {AbortGroup(kAbortToggle), 5414},
    {AbortGroup(kAbortTimeout), 5415},
    {AbortGroup(kAbortUnsupportedAccess), 5416},
    {AbortGroup(kAbortNoObject), 5417},
    {AbortGroup(kAbortNoMap), 5418},
    {AbortGroup(kAbortHardware), 5419},
    {AbortGroup(kAbortTypeLength), 5420},
    {AbortGroup(kAbortNoSubIndex), 5421},
    {AbortGroup(kAbortGeneral), 5422},
};

// SDO abort codes by their class, each named by one code of it.
constexpr VCodeText kAbortClass[] = {
    {AbortClass(kAbortToggle), "Service Error: 0x"},
    {AbortClass(kAbortUnsupportedAccess), "Access Error: 0x"},
    {AbortClass(kAbortGeneral), "Other error: 0x"},
};
constexpr const char* kAbortRemote = "Remote error: 0x";

// Emergency error codes by their high byte.
constexpr VCodeText kEmcyHigh[] = {
    {0x00, "Error Reset / No Error"},
    {0x10, "Generic Error"},
    {0x20, "Current Error"},
    {0x21, "Current, device input side"},
    {0x22, "Current inside the device"},
    {0x23, "Current, device output side"},
    {0x30, "Voltage"},
    {0x31, "Mains Voltage"},
    {0x32, "Voltage inside the device"},
    {0x33, "Output Voltage"},
    {0x40, "Temperature"},
    {0x41, "Ambient Temperature"},
    {0x42, "Device Temperature"},
    {0x50, "Device Hardware"},
    {0x60, "Device Software"},
    {0x61, "Internal Software"},
    {0x62, "User Software"},
    {0x63, "Data Set"},
    {0x70, "Additional Modules"},
    {0x80, "Monitoring"},
    {0x90, "External Error"},
    {0xF0, "Additional Functions"},
    {0xFF, "Device specific"},
};
constexpr uint8_t kEmcyCommunication = 0x81;
constexpr VCodeText kEmcyCommunicationLow[] = {
    {0x10, "Communication: CAN overrun"},
    {0x20, "Communication: CAN in Error Passive Mode"},
    {0x30, "Communication: Life Guard or Heartbeat Error"},
    {0x40, "Communication: Recovered from bus off"},
    {0x50, "Transmit COB-ID duplicated"},
};
constexpr const char* kEmcyCommunicationOther = "Communication";
constexpr uint8_t kEmcyProtocol = 0x82;
constexpr VCodeText kEmcyProtocolLow[] = {
    {0x10, "Protocol Error: PDO not processed due to length error"},
    {0x20, "Protocol Error: PDO length exceeded"},
};
constexpr const char* kEmcyProtocolOther = "Protocol Error";

constexpr VCodeText kCoreText[] = {
    {kCoaErrNoNodeId, "COA has no node id"},
    {kCoaErrParameter, "Parameter missing"},
    {kCoaErrNoMemory, "out of memory"},
    {kCoaErrSdoBusy, "No SDO available/SDO busy for the service"},
    {kCoaErrFileOpen, "File to download couldn't be opened"},
    {kCoaErrFileIo, "file I/O error"},
    {kCoaErrLssBitRate, "LSS: Invalid baudrate"},
    {kCoaErrLssNoSlave, "LSS Slave not found or does not support this service/parameter"},
};

constexpr VCodeText kLibraryText[] = {
    {1, "no error specification"},
    {10, "no timer available"},
    {11, "no queue available"},
    {12, "no ressources available at the moment"},
    {13, "id table exceeded"},
    {101, "the node is already registered"},
    {102, "no memory available"},
    {103, "module id not valid"},
    {104, "handle doesn't exist"},
    {105, "transmit queue full"},
    {106, "communication state not existent"},
    {107, "guarding failed for this node"},
    {108, "time out"},
    {401, "second registration of pdo inconsistent"},
    {402, "the pdo already exist"},
    {403, "pdo length exceeded"},
    {404, "trying to access a pdo with wrong type"},
    {405, "there exists a tx pdo with the same id"},
    {406, "the rtr time out table is exceeded"},
    {407, "time out for rtr occurred"},
    {408, "this rtr is already outstanding"},
    {501, "the sdo is already registred"},
    {502, "no buffer length specified"},
    {503, "no buffer specified at all"},
    {504, "no buffer space"},
    {505, "protocol error"},
    {506, "abort initiated by master application"},
    {507, "abort initiated by remote application"},
    {508, "no buffer specified at all"},
    {509, "this sdo is outstanding"},
    {510, "service not allowed for server sdo"},
    {601, "second registration of sync inconsistent"},
    {602, "the sync already exist"},
    {603, "id area overflow"},
    {604, "sync receive overrun"},
    {605, "sync failed"},
    {606, "CAN Id Range exceeded (0<=ID<=2047)"},
    {607, "Rx Queue empty"},
};

template <typename T, size_t N> const T* Find(const T (&table)[N], uint32_t code) {
    for (const T& e : table)
        if (e.code == code)
            return &e;
    return nullptr;
}

std::string Hex(uint32_t value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, value);
    return buf;
}

CoaText Fixed(std::string text) {
    CoaText t;
    t.text = std::move(text);
    return t;
}

CoaText Resource(int id) {
    CoaText t;
    t.resourceId = id;
    return t;
}

CoaText Generic(uint32_t cls, uint32_t code) {
    return Fixed("Error: Class " + std::to_string(cls) + " Spec " + std::to_string(code));
}

CoaText DriverText(uint32_t code, uint32_t driverType) {
    if (code == kDriverErrTypeRefused)
        return Resource(driverType == kDriverTypeRefused ? kResDriverCode11Special
                                                         : kResDriverCode11);
    if (const VCodeRes* r = Find(kDriverRes, code))
        return Resource(r->resourceId);
    if (const VCodeText* t = Find(kDriverText, code))
        return Fixed(t->text);
    return Fixed("CAN Driver Error " + std::to_string(code));
}

CoaText AbortText(uint32_t code) {
    if (const VAbortEntry* e = Find(kAbortExact, code))
        return e->resourceId ? Resource(e->resourceId) : Fixed(e->text);
    if (const VCodeRes* r = Find(kAbortGroup, AbortGroup(code)))
        return Resource(r->resourceId);
    const VCodeText* c = Find(kAbortClass, AbortClass(code));
    return Fixed(std::string(c ? c->text : kAbortRemote) + Hex(code, 8));
}

const char* EmergencyKind(uint32_t code) {
    uint8_t high = static_cast<uint8_t>(code >> 8);
    uint8_t low = static_cast<uint8_t>(code);
    if (high == kEmcyCommunication) {
        const VCodeText* t = Find(kEmcyCommunicationLow, low);
        return t ? t->text : kEmcyCommunicationOther;
    }
    if (high == kEmcyProtocol) {
        const VCodeText* t = Find(kEmcyProtocolLow, low);
        return t ? t->text : kEmcyProtocolOther;
    }
    const VCodeText* t = Find(kEmcyHigh, high);
    return t ? t->text : "";
}

const char* StateName(uint32_t state) {
    switch (state) {
    case kNgStateStopped:
        return "Prepared";
    case kNgStateOperational:
        return "Operational";
    case kNgStateReset:
        return "Reset";
    case kNgStateResetComm:
        return "Reset Comm.";
    case kNgStatePreOperational:
        return "Pre-Operational";
    default:
        return "?";
    }
}

} // namespace

ErrorPair coaerr_Normalize(ErrorPair pair) {
    switch (pair.errClass) {
    case kErrClassSuccess:
    case kErrClassDriver:
    case kErrClassSdoAbort:
    case kErrClassEmergency:
    case kErrClassCore:
        return pair;
    default:
        if (pair.errClass < kErrClassSdoAbort || pair.errClass == kErrClassLibrary)
            return {kErrClassLibrary, pair.code};
        return pair;
    }
}

CoaText coaerr_Text(uint32_t errClass, uint32_t code, uint32_t driverType) {
    switch (errClass) {
    case kErrClassDriver:
        return DriverText(code, driverType);
    case kErrClassSdoAbort:
        return AbortText(code);
    case kErrClassEmergency:
        return Fixed(std::string("Emergency: ") + EmergencyKind(code) + " 0x" + Hex(code, 4));
    case kErrClassCore: {
        if (const VCodeText* t = Find(kCoreText, code))
            return Fixed(t->text);
        return Fixed("COA-Error " + std::to_string(code));
    }
    default:
        break;
    }
    if (errClass != kErrClassSuccess && errClass < kErrClassSdoAbort)
        if (const VCodeText* t = Find(kLibraryText, code))
            return Fixed(t->text);
    return Generic(errClass, code);
}

std::string coaerr_Resolve(const CoaText& text, CoaResourceFn resource) {
    if (text.resourceId == 0)
        return text.text;
    if (resource) {
        std::string s = resource(text.resourceId);
        if (!s.empty())
            return s;
    }
    return "#" + std::to_string(text.resourceId);
}

std::string coaerr_NodeStateText(uint32_t expected, uint32_t reported, uint32_t guardStatus) {
    switch (guardStatus) {
    case kNgStatusNotGuarded:
        return "? - Not Active";
    case kNgStatusDead:
        return "? - Dead";
    case kNgStatusActive:
    case kNgStatusMissed:
    case kNgStatusToggleError:
    case kNgStatusStateError:
        break;
    default:
        return "? - ?";
    }
    std::string s;
    if (guardStatus == kNgStatusStateError)
        s = "Assumed: ";
    s += StateName(expected);
    if (guardStatus == kNgStatusStateError) {
        s += " Reported: ";
        s += StateName(reported);
    }
    switch (guardStatus) {
    case kNgStatusActive:
        s += " - Active";
        break;
    case kNgStatusMissed:
        s += " - Missed";
        break;
    case kNgStatusToggleError:
        s += " - Toggle Err.";
        break;
    default:
        s += " - State Err.";
        break;
    }
    return s;
}
