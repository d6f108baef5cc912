#pragma once
// Lookup tables that turn the numeric codes of an object dictionary (object
// code, CANopen data type, access type) into the names the user sees, and
// back. This is the one place where such a number becomes a name.

#include "include/canopen/access_type.h"
#include "include/canopen/data_type.h"
#include "res/res_ids.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

/// One row of a type table: a constant code and its display name.
struct VTypeTableRow {
    int32_t key;
    const char* name;
};

/// Object code of a DOMAIN whose content lies in a file (this program's own code).
constexpr int32_t kObjectTypeFileDomain = 255;

/// Codes a name lookup falls back to when the text names no row.
constexpr int32_t kDefaultObjectType =
    static_cast<int32_t>(canopen::Code(canopen::ObjectCode::Var));
constexpr int32_t kDefaultDataType =
    static_cast<int32_t>(canopen::Code(canopen::DataType::Unsigned8));
constexpr int32_t kDefaultAccessType = canopen::Code(canopen::AccessType::ReadWrite);

/// Rows of the tables; the language-dependent names are the texts kResObjectTypeFirst + row
/// (one per object-type row) and kResDataTypeFirst + row (the first 17 data-type rows).
constexpr int kObjectTypeRows = 8;
constexpr int kDataTypeRows = 31;
constexpr int kDataTypeResourceRows = 17;
constexpr int kAccessTypeRows = canopen::kAccessTypeCount;

/// Rows of the object-type table in display order (combo boxes fill from it).
std::span<const VTypeTableRow> GetObjectTypeTable();
/// Rows of the data-type table in display order.
std::span<const VTypeTableRow> GetDataTypeTable();
/// Rows of the access-type table in display order.
std::span<const VTypeTableRow> GetAccessTypeTable();

/// Name of an object code; "" (never null) for a code without a row.
const char* GetVarObjectCodeName(int32_t code);
/// Name of a CANopen data type; "" (never null) for a type without a row.
const char* GetDataTypeName(int32_t type);
/// Name of an access type; "" (never null) for a type without a row.
const char* GetVarAccessName(int32_t type);

/// Object code of a name (exact, case-sensitive); 7 (VAR) when no row matches.
int32_t GetVarObjectCode(const char* name);
/// Data type of a name (exact, case-sensitive); 5 (UNSIGNED8) when no row matches.
int32_t GetDataTypeKey(const char* name);
/// Access type of a name (exact, case-sensitive); 0 (RW) when no row matches.
int32_t GetVarAccessType(const char* name);

/// Loads the language-dependent names (resource strings 3570..3594) through
/// the given text loader and keeps them until program end. Without a call they
/// come from the resource archive once one is open; until then the built-in
/// English names serve.
void LoadTypeTableNames(const std::function<std::string(int)>& loadText);
