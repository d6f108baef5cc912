// Data-type, object-type and access-type tables.

#include "base/typetables/typetables.h"

#include "base/lang/restext.h"

#include <array>
#include <cstring>

namespace {

// English names of the language-dependent rows; the resource texts replace
// them once the language library has been loaded.
constexpr std::array<const char*, kObjectTypeRows> kObjectTypeNames = {
    "NULL", "DOMAIN", "DEFTYPE", "DEFSTRUCT", "VAR", "ARRAY", "RECORD", "DOMAIN (File)"};

constexpr std::array<const char*, kDataTypeResourceRows> kDataTypeNames = {
    "Boolean",  "Int8",      "Int16",     "Int32",        "UInt8",     "UInt16",
    "UInt32",   "Real32",    "VisString", "OctetString",  "UniString", "TimeOfDay",
    "TimeDiff", "BitString", "Domain",    "PDOCommParam", "PDOMapping"};

std::array<VTypeTableRow, kObjectTypeRows> sObjectTypes = {{
    {0, kObjectTypeNames[0]},
    {2, kObjectTypeNames[1]},
    {5, kObjectTypeNames[2]},
    {6, kObjectTypeNames[3]},
    {7, kObjectTypeNames[4]},
    {8, kObjectTypeNames[5]},
    {9, kObjectTypeNames[6]},
    {kObjectTypeFileDomain, kObjectTypeNames[7]},
}};

std::array<VTypeTableRow, kDataTypeRows> sDataTypes = {{
    {0x01, kDataTypeNames[0]},
    {0x02, kDataTypeNames[1]},
    {0x03, kDataTypeNames[2]},
    {0x04, kDataTypeNames[3]},
    {0x05, kDataTypeNames[4]},
    {0x06, kDataTypeNames[5]},
    {0x07, kDataTypeNames[6]},
    {0x08, kDataTypeNames[7]},
    {0x09, kDataTypeNames[8]},
    {0x0A, kDataTypeNames[9]},
    {0x0B, kDataTypeNames[10]},
    {0x0C, kDataTypeNames[11]},
    {0x0D, kDataTypeNames[12]},
    {0x0E, kDataTypeNames[13]},
    {0x0F, kDataTypeNames[14]},
    {0x20, kDataTypeNames[15]},
    {0x21, kDataTypeNames[16]},
    {0x10, "Int24"},
    {0x11, "Int32_2"},
    {0x12, "Int40"},
    {0x13, "Int48"},
    {0x14, "Int56"},
    {0x15, "Int64"},
    {0x16, "UInt24"},
    {0x17, "UInt32_2"},
    {0x18, "UInt40"},
    {0x19, "UInt48"},
    {0x1A, "UInt56"},
    {0x1B, "UInt64"},
    {0x22, "SDOParameter"},
    {0x23, "Identity"},
}};

constexpr std::array<VTypeTableRow, kAccessTypeRows> kAccessTypes = {{
    {0, "RW"},
    {1, "WO"},
    {2, "RO"},
    {3, "Const"},
    {4, "RWR"},
    {5, "RWW"},
}};

// Loaded resource texts; they live until program end, the rows point at them.
std::array<std::string, kObjectTypeRows> sLoadedObjectNames;
std::array<std::string, kDataTypeResourceRows> sLoadedDataNames;

bool sNamesLoaded = false;

// The language-dependent names come from the resource archive as soon as one is
// open; until then (and for numbers an archive lacks) the English names serve.
void EnsureNames() {
    if (sNamesLoaded || !ResourceTextsLoaded())
        return;
    sNamesLoaded = true;
    LoadTypeTableNames([&](int id) {
        std::string text;
        if (FindResourceText(id, text))
            return text;
        if (id >= kResDataTypeFirst)
            return std::string(kDataTypeNames[static_cast<size_t>(id - kResDataTypeFirst)]);
        return std::string(kObjectTypeNames[static_cast<size_t>(id - kResObjectTypeFirst)]);
    });
}

const char* NameOf(std::span<const VTypeTableRow> rows, int32_t code) {
    for (const VTypeTableRow& row : rows)
        if (row.key == code)
            return row.name;
    return "";
}

int32_t KeyOf(std::span<const VTypeTableRow> rows, const char* name, int32_t fallback) {
    if (name == nullptr)
        return fallback;
    for (const VTypeTableRow& row : rows)
        if (std::strcmp(row.name, name) == 0)
            return row.key;
    return fallback;
}

} // namespace

std::span<const VTypeTableRow> GetObjectTypeTable() {
    EnsureNames();
    return sObjectTypes;
}
std::span<const VTypeTableRow> GetDataTypeTable() {
    EnsureNames();
    return sDataTypes;
}
std::span<const VTypeTableRow> GetAccessTypeTable() {
    return kAccessTypes;
}

const char* GetVarObjectCodeName(int32_t code) {
    return NameOf(GetObjectTypeTable(), code);
}
const char* GetDataTypeName(int32_t type) {
    return NameOf(GetDataTypeTable(), type);
}
const char* GetVarAccessName(int32_t type) {
    return NameOf(kAccessTypes, type);
}

int32_t GetVarObjectCode(const char* name) {
    return KeyOf(GetObjectTypeTable(), name, kDefaultObjectType);
}
int32_t GetDataTypeKey(const char* name) {
    return KeyOf(GetDataTypeTable(), name, kDefaultDataType);
}
int32_t GetVarAccessType(const char* name) {
    return KeyOf(kAccessTypes, name, kDefaultAccessType);
}

void LoadTypeTableNames(const std::function<std::string(int)>& loadText) {
    sNamesLoaded = true;
    for (int i = 0; i < kObjectTypeRows; ++i) {
        sLoadedObjectNames[i] = loadText(kResObjectTypeFirst + i);
        sObjectTypes[i].name = sLoadedObjectNames[i].c_str();
    }
    for (int i = 0; i < kDataTypeResourceRows; ++i) {
        sLoadedDataNames[i] = loadText(kResDataTypeFirst + i);
        sDataTypes[i].name = sLoadedDataNames[i].c_str();
    }
}
