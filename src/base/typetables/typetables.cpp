// Data-type, object-type and access-type tables.

#include "base/typetables/typetables.h"

#include "base/lang/restext.h"

#include <array>
#include <cstring>

namespace {

using canopen::AccessType;
using canopen::DataType;
using canopen::ObjectCode;

/// The row key of a code.
constexpr int32_t Key(ObjectCode code) {
    return static_cast<int32_t>(canopen::Code(code));
}
constexpr int32_t Key(DataType type) {
    return static_cast<int32_t>(canopen::Code(type));
}
constexpr int32_t Key(AccessType type) {
    return canopen::Code(type);
}

// English names of the language-dependent rows; the resource texts replace
// them once the language library has been loaded.
constexpr std::array<const char*, kObjectTypeRows> kObjectTypeNames = {
    "NULL", "DOMAIN", "DEFTYPE", "DEFSTRUCT", "VAR", "ARRAY", "RECORD", "DOMAIN (File)"};

constexpr std::array<const char*, kDataTypeResourceRows> kDataTypeNames = {
    "Boolean",  "Int8",      "Int16",     "Int32",        "UInt8",     "UInt16",
    "UInt32",   "Real32",    "VisString", "OctetString",  "UniString", "TimeOfDay",
    "TimeDiff", "BitString", "Domain",    "PDOCommParam", "PDOMapping"};

std::array<VTypeTableRow, kObjectTypeRows> sObjectTypes = {{
    {Key(ObjectCode::Null), kObjectTypeNames[0]},
    {Key(ObjectCode::Domain), kObjectTypeNames[1]},
    {Key(ObjectCode::DefType), kObjectTypeNames[2]},
    {Key(ObjectCode::DefStruct), kObjectTypeNames[3]},
    {Key(ObjectCode::Var), kObjectTypeNames[4]},
    {Key(ObjectCode::Array), kObjectTypeNames[5]},
    {Key(ObjectCode::Record), kObjectTypeNames[6]},
    {kObjectTypeFileDomain, kObjectTypeNames[7]},
}};

std::array<VTypeTableRow, kDataTypeRows> sDataTypes = {{
    {Key(DataType::Boolean), kDataTypeNames[0]},
    {Key(DataType::Integer8), kDataTypeNames[1]},
    {Key(DataType::Integer16), kDataTypeNames[2]},
    {Key(DataType::Integer32), kDataTypeNames[3]},
    {Key(DataType::Unsigned8), kDataTypeNames[4]},
    {Key(DataType::Unsigned16), kDataTypeNames[5]},
    {Key(DataType::Unsigned32), kDataTypeNames[6]},
    {Key(DataType::Real32), kDataTypeNames[7]},
    {Key(DataType::VisibleString), kDataTypeNames[8]},
    {Key(DataType::OctetString), kDataTypeNames[9]},
    {Key(DataType::UnicodeString), kDataTypeNames[10]},
    {Key(DataType::TimeOfDay), kDataTypeNames[11]},
    {Key(DataType::TimeDifference), kDataTypeNames[12]},
    {Key(DataType::BitString), kDataTypeNames[13]},
    {Key(DataType::Domain), kDataTypeNames[14]},
    {Key(DataType::PdoCommParameter), kDataTypeNames[15]},
    {Key(DataType::PdoMapping), kDataTypeNames[16]},
    {Key(DataType::Integer24), "Int24"},
    // Code 0x11 keeps the name it has always shown; its values are REAL64 (8 bytes).
    {Key(DataType::Integer32Second), "Int32_2"},
    {Key(DataType::Integer40), "Int40"},
    {Key(DataType::Integer48), "Int48"},
    {Key(DataType::Integer56), "Int56"},
    {Key(DataType::Integer64), "Int64"},
    {Key(DataType::Unsigned24), "UInt24"},
    {Key(DataType::Unsigned32Second), "UInt32_2"},
    {Key(DataType::Unsigned40), "UInt40"},
    {Key(DataType::Unsigned48), "UInt48"},
    {Key(DataType::Unsigned56), "UInt56"},
    {Key(DataType::Unsigned64), "UInt64"},
    {Key(DataType::SdoParameter), "SDOParameter"},
    {Key(DataType::Identity), "Identity"},
}};

constexpr std::array<VTypeTableRow, kAccessTypeRows> kAccessTypes = {{
    {Key(AccessType::ReadWrite), "RW"},
    {Key(AccessType::WriteOnly), "WO"},
    {Key(AccessType::ReadOnly), "RO"},
    {Key(AccessType::Const), "Const"},
    {Key(AccessType::ReadWriteRead), "RWR"},
    {Key(AccessType::ReadWriteWrite), "RWW"},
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
