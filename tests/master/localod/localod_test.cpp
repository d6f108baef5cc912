// The local object dictionary: reads and writes over every index range with
// the abort codes of its checks, values written and read back, the error
// field, the device's own writes, bounded reads and the reset.

#include "master/localod/localod.h"

#include "include/canopen/canopen_defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace canopen;

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

/// Reads an entry into a buffer of `room` bytes; the abort code and what came.
struct ReadResult {
    uint32_t abort;
    Bytes value;
};
ReadResult Read(uint16_t index, uint8_t sub, uint32_t room = 64) {
    Bytes buf(room, 0xEE);
    uint32_t len = room;
    const uint32_t abort = lod_Read(index, sub, buf.data(), &len);
    buf.resize(abort == 0 ? len : 0);
    return {abort, buf};
}

uint32_t Write(uint16_t index, uint8_t sub, const Bytes& data) {
    return lod_Write(index, sub, data.data(), static_cast<uint32_t>(data.size()));
}

class LocalDictionary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(lod_Reset(5), 1); }
    void TearDown() override { lod_Reset(kLodDefaultNodeId); }
};

struct ReadCase {
    const char* what;
    uint16_t index;
    uint8_t sub;
    uint32_t abort;
    Bytes value;
};

TEST_F(LocalDictionary, ReadsOverEveryRange) {
    const ReadCase cases[] = {
        {"device type", kIdxDeviceType, 0, 0, {0, 0, 0, 0}},
        {"error register", kIdxErrorRegister, 0, 0, {0}},
        {"manufacturer status", kIdxStatusRegister, 0, 0, {0, 0, 0, 0}},
        {"error field count", kIdxPreDefinedError, 0, 0, {0}},
        {"error field, empty entry", kIdxPreDefinedError, 1, kAbortNoData, {}},
        {"error field beyond its size", kIdxPreDefinedError, 9, kAbortNoSubIndex, {}},
        {"PDO count (absent)", kIdxNumberOfPdos, 0, kAbortNoObject, {}},
        {"COB-ID SYNC", kIdxCobIdSync, 0, 0, {0x80, 0, 0, 0}},
        {"communication cycle", kIdxCommCyclePeriod, 0, 0, {0, 0, 0, 0}},
        {"sync window", kIdxSyncWindowLength, 0, 0, {0, 0, 0, 0}},
        {"device name", kIdxDeviceName, 0, 0, Text("Network master")},
        {"hardware version", kIdxHardwareVersion, 0, 0, Text("1.0")},
        {"software version", kIdxSoftwareVersion, 0, 0, Text("1.0")},
        {"node id", kIdxNodeId, 0, 0, {5}},
        {"guard time", kIdxGuardTime, 0, 0, {0, 0}},
        {"life time factor", kIdxLifeTimeFactor, 0, 0, {0}},
        {"COB-ID guarding", kIdxCobIdGuarding, 0, 0, {0x05, 0x07, 0, 0}},
        {"SDO count", kIdxSdoCount, 0, 0, {1, 0, 0, 0}},
        {"variable, sub-index 1", kIdxSdoCount, 1, kAbortNoSubIndex, {}},
        {"store parameters (absent)", kIdxStoreParameters, 0, kAbortNoObject, {}},
        {"below the range", 0x0FFF, 0, kAbortNoObject, {}},
        {"U8", kLodIdxU8, 0, 0, {10}},
        {"U16", kLodIdxU16, 0, 0, {0xF4, 0x01}},
        {"command (write only)", kLodIdxCommand, 0, kAbortWriteOnly, {}},
        {"I8", kLodIdxI8, 0, 0, {0}},
        {"I16", kLodIdxI16, 0, 0, {0xFF, 0xFF}},
        {"I32", kLodIdxI32, 0, 0, {0, 0, 0, 0}},
        {"text", kLodIdxText, 0, 0, Text("zel")},
        {"domain, empty", kLodIdxDomain, 0, 0, {}},
        {"after the variables", kLodIdxDomain + 1, 0, kAbortNoObject, {}},
        {"inputs count", kIdxDigitalInputs, 0, 0, {kLodIoGroups}},
        {"input 4", kIdxDigitalInputs, 4, 0, {0}},
        {"input 5", kIdxDigitalInputs, 5, kAbortNoSubIndex, {}},
        {"after the inputs", kIdxDigitalInputs + 1, 0, kAbortNoObject, {}},
        {"outputs count", kIdxDigitalOutputs, 0, 0, {kLodIoGroups}},
        {"output 1", kIdxDigitalOutputs, 1, 0, {0}},
        {"output 255", kIdxDigitalOutputs, 255, kAbortNoSubIndex, {}},
        {"after the outputs", kIdxDigitalOutputs + 1, 0, kAbortNoObject, {}},
        {"last index", 0xFFFF, 0, kAbortNoObject, {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = Read(c.index, c.sub);
        EXPECT_EQ(r.abort, c.abort);
        EXPECT_EQ(r.value, c.value);
    }
}

struct WriteCase {
    const char* what;
    uint16_t index;
    uint8_t sub;
    Bytes data;
    uint32_t abort;
};

TEST_F(LocalDictionary, WritesAreCheckedAndWhatIsTakenReadsBack) {
    const WriteCase cases[] = {
        {"device type (read only)", kIdxDeviceType, 0, {1, 0, 0, 0}, kAbortReadOnly},
        {"error register (read only)", kIdxErrorRegister, 0, {1}, kAbortReadOnly},
        {"error field count other than 0", kIdxPreDefinedError, 0, {1}, kAbortValueRange},
        {"error field count 0", kIdxPreDefinedError, 0, {0}, 0},
        {"error field entry", kIdxPreDefinedError, 1, {1, 0, 0, 0}, kAbortReadOnly},
        {"absent object", kIdxNumberOfPdos, 0, {1, 0, 0, 0}, kAbortNoObject},
        {"absent sub-index", kIdxGuardTime, 1, {1, 0}, kAbortNoSubIndex},
        {"COB-ID SYNC", kIdxCobIdSync, 0, {0x81, 0, 0, 0x40}, 0},
        {"COB-ID SYNC, 29-bit", kIdxCobIdSync, 0, {0x80, 0, 0, 0x20}, kAbortValueRange},
        {"COB-ID SYNC, short", kIdxCobIdSync, 0, {0x80, 0}, kAbortTypeLength},
        {"communication cycle", kIdxCommCyclePeriod, 0, {0x10, 0x27, 0, 0}, 0},
        {"sync window, long", kIdxSyncWindowLength, 0, {1, 0, 0, 0, 0}, kAbortTypeLength},
        {"sync window", kIdxSyncWindowLength, 0, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"device name (constant)", kIdxDeviceName, 0, Text("x"), kAbortReadOnly},
        {"node id (read only)", kIdxNodeId, 0, {9}, kAbortReadOnly},
        {"guard time", kIdxGuardTime, 0, {0xE8, 0x03}, 0},
        {"guard time, one byte", kIdxGuardTime, 0, {0xE8}, kAbortTypeLength},
        {"life time factor", kIdxLifeTimeFactor, 0, {3}, 0},
        {"COB-ID guarding (read only)", kIdxCobIdGuarding, 0, {0, 7, 0, 0}, kAbortReadOnly},
        {"U8 at its least", kLodIdxU8, 0, {1}, 0},
        {"U8 below", kLodIdxU8, 0, {0}, kAbortValueLow},
        {"U8 above", kLodIdxU8, 0, {101}, kAbortValueHigh},
        {"U16 above", kLodIdxU16, 0, {0xE9, 0x03}, kAbortValueHigh},
        {"U16 at its most", kLodIdxU16, 0, {0xE8, 0x03}, 0},
        {"command", kLodIdxCommand, 0, {0xFF, 0xFF, 0, 0}, 0},
        {"command above", kLodIdxCommand, 0, {0, 0, 1, 0}, kAbortValueHigh},
        {"I8 below", kLodIdxI8, 0, {0xCD}, kAbortValueLow}, // -51
        {"I8 at its least", kLodIdxI8, 0, {0xCE}, 0},       // -50
        {"I16 above", kLodIdxI16, 0, {0xE9, 0x03}, kAbortValueHigh},
        {"I16 below", kLodIdxI16, 0, {0x17, 0xFC}, kAbortValueLow},           // -1001
        {"I16", kLodIdxI16, 0, {0x18, 0xFC}, 0},                              // -1000
        {"I32 above", kLodIdxI32, 0, {0xA1, 0x86, 0x01, 0}, kAbortValueHigh}, // 100001
        {"I32", kLodIdxI32, 0, {0x60, 0x79, 0xFE, 0xFF}, 0},                  // -100000
        {"I32, two bytes", kLodIdxI32, 0, {1, 0}, kAbortTypeLength},
        {"text too long", kLodIdxText, 0, Text(std::string(kLodStringMax + 1, 'a')),
         kAbortLengthHigh},
        {"text with a control character", kLodIdxText, 0, Text("a\nb"), kAbortValueRange},
        {"text at its longest", kLodIdxText, 0, Text(std::string(kLodStringMax, 'b')), 0},
        {"domain too long", kLodIdxDomain, 0, Bytes(kLodDomainMax + 1, 1), kAbortLengthHigh},
        {"domain", kLodIdxDomain, 0, {0, 1, 2, 0xFF, 0x0A}, 0},
        {"inputs (read only)", kIdxDigitalInputs, 1, {1}, kAbortReadOnly},
        {"outputs count (constant)", kIdxDigitalOutputs, 0, {2}, kAbortReadOnly},
        {"output 4", kIdxDigitalOutputs, 4, {0xA5}, 0},
        {"output 5", kIdxDigitalOutputs, 5, {1}, kAbortNoSubIndex},
        {"output, two bytes", kIdxDigitalOutputs, 1, {1, 2}, kAbortTypeLength},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult before = Read(c.index, c.sub);
        EXPECT_EQ(Write(c.index, c.sub, c.data), c.abort);
        const ReadResult after = Read(c.index, c.sub);
        if (c.abort == 0 && after.abort != kAbortWriteOnly)
            EXPECT_EQ(after.value, c.data);
        else
            EXPECT_EQ(after.value, before.value); // refused: nothing changed
    }
}

TEST_F(LocalDictionary, ReadsNeverPassTheCallersBuffer) {
    ASSERT_EQ(Write(kLodIdxText, 0, Text("abcdef")), 0u);
    uint8_t buf[8] = {};
    std::fill(buf, buf + sizeof buf, 0xEE);
    uint32_t len = 5;
    EXPECT_EQ(lod_Read(kLodIdxText, 0, buf, &len), kAbortLengthHigh);
    EXPECT_EQ(len, 6u); // what it would take
    for (uint8_t b : buf)
        EXPECT_EQ(b, 0xEE);
    len = 6;
    EXPECT_EQ(lod_Read(kLodIdxText, 0, buf, &len), 0u);
    EXPECT_EQ(buf[5], 'f');
    EXPECT_EQ(buf[6], 0xEE);

    len = 3;
    EXPECT_EQ(lod_Read(kIdxDeviceType, 0, buf, &len), kAbortLengthHigh);
    EXPECT_EQ(len, 4u);
    len = 0;
    EXPECT_EQ(lod_Read(kIdxDeviceType, 0, nullptr, &len), kAbortLengthHigh);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(lod_Read(kIdxDeviceType, 0, buf, nullptr), kAbortGeneral);
    len = 4;
    EXPECT_EQ(lod_Read(kIdxDeviceType, 0, nullptr, &len), kAbortGeneral);
    EXPECT_EQ(lod_Write(kIdxGuardTime, 0, nullptr, 2), kAbortGeneral);
    EXPECT_EQ(lod_Write(kLodIdxDomain, 0, nullptr, 0), 0u); // an empty domain
}

TEST_F(LocalDictionary, TheErrorFieldHoldsTheNewestFirstAndEmptiesOnZero) {
    for (uint32_t code = 1; code <= kLodErrorFieldSize + 2; ++code)
        lod_PushError(0x1000 + code);
    EXPECT_EQ(Read(kIdxPreDefinedError, 0).value, Bytes{kLodErrorFieldSize});
    EXPECT_EQ(Read(kIdxPreDefinedError, 1).value, (Bytes{0x0A, 0x10, 0, 0}));
    EXPECT_EQ(Read(kIdxPreDefinedError, kLodErrorFieldSize).value, (Bytes{0x03, 0x10, 0, 0}));

    ASSERT_EQ(Write(kIdxPreDefinedError, 0, {0}), 0u);
    EXPECT_EQ(Read(kIdxPreDefinedError, 0).value, Bytes{0});
    EXPECT_EQ(Read(kIdxPreDefinedError, 1).abort, kAbortNoData);
    lod_PushError(0x8110);
    EXPECT_EQ(Read(kIdxPreDefinedError, 0).value, Bytes{1});
    EXPECT_EQ(Read(kIdxPreDefinedError, 1).value, (Bytes{0x10, 0x81, 0, 0}));
    EXPECT_EQ(Read(kIdxPreDefinedError, 2).abort, kAbortNoData);
}

TEST_F(LocalDictionary, TheDeviceWritesItsReadOnlyEntriesButNoConstants) {
    const uint8_t input = 0x5A;
    EXPECT_EQ(lod_WriteLocal(kIdxDigitalInputs, 2, &input, 1), 0u);
    EXPECT_EQ(Read(kIdxDigitalInputs, 2).value, Bytes{0x5A});
    const uint8_t errorRegister = 0x11;
    EXPECT_EQ(lod_WriteLocal(kIdxErrorRegister, 0, &errorRegister, 1), 0u);
    EXPECT_EQ(Read(kIdxErrorRegister, 0).value, Bytes{0x11});
    const uint8_t two = 2;
    EXPECT_EQ(lod_WriteLocal(kIdxDigitalInputs, 0, &two, 1), kAbortReadOnly);
    EXPECT_EQ(lod_WriteLocal(kIdxDigitalInputs, 1, &two, 2), kAbortTypeLength);
    const Bytes name = Text("other");
    EXPECT_EQ(lod_WriteLocal(kIdxDeviceName, 0, name.data(), 5), kAbortReadOnly);
}

TEST_F(LocalDictionary, ResetPutsTheDefaultsBackWithTheNodeId) {
    ASSERT_EQ(Write(kLodIdxU8, 0, {42}), 0u);
    ASSERT_EQ(Write(kLodIdxDomain, 0, {1, 2, 3}), 0u);
    ASSERT_EQ(Write(kIdxDigitalOutputs, 3, {0xFF}), 0u);
    lod_PushError(0x1234);

    EXPECT_EQ(lod_Reset(0), 0);
    EXPECT_EQ(lod_Reset(128), 0);
    EXPECT_EQ(Read(kLodIdxU8, 0).value, Bytes{42}); // a refused reset changes nothing

    ASSERT_EQ(lod_Reset(0x22), 1);
    EXPECT_EQ(Read(kLodIdxU8, 0).value, Bytes{10});
    EXPECT_EQ(Read(kLodIdxDomain, 0).value, Bytes{});
    EXPECT_EQ(Read(kIdxDigitalOutputs, 3).value, Bytes{0});
    EXPECT_EQ(Read(kIdxPreDefinedError, 0).value, Bytes{0});
    EXPECT_EQ(Read(kIdxNodeId, 0).value, Bytes{0x22});
    EXPECT_EQ(Read(kIdxCobIdGuarding, 0).value, (Bytes{0x22, 0x07, 0, 0}));
}

} // namespace
