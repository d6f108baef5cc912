// The three name tables: rows in display order, both lookup directions and
// the defaults for unknown codes and names.

#include "base/typetables/typetables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    int32_t key;
    std::string name;
};

std::vector<Row> RowsOf(std::span<const VTypeTableRow> table) {
    std::vector<Row> rows;
    for (const auto& r : table)
        rows.push_back({r.key, r.name});
    return rows;
}

// The whole content of the three tables, in row order.
TEST(TypeTables, RowsInDisplayOrder) {
    struct Case {
        const char* table;
        std::vector<Row> rows;
        std::vector<Row> expected;
    };
    const Case cases[] = {
        {"object",
         RowsOf(GetObjectTypeTable()),
         {{0, "NULL"},
          {2, "DOMAIN"},
          {5, "DEFTYPE"},
          {6, "DEFSTRUCT"},
          {7, "VAR"},
          {8, "ARRAY"},
          {9, "RECORD"},
          {255, "DOMAIN (File)"}}},
        {"data",
         RowsOf(GetDataTypeTable()),
         {{1, "Boolean"},     {2, "Int8"},          {3, "Int16"},      {4, "Int32"},
          {5, "UInt8"},       {6, "UInt16"},        {7, "UInt32"},     {8, "Real32"},
          {9, "VisString"},   {10, "OctetString"},  {11, "UniString"}, {12, "TimeOfDay"},
          {13, "TimeDiff"},   {14, "BitString"},    {15, "Domain"},    {32, "PDOCommParam"},
          {33, "PDOMapping"}, {16, "Int24"},        {17, "Int32_2"},   {18, "Int40"},
          {19, "Int48"},      {20, "Int56"},        {21, "Int64"},     {22, "UInt24"},
          {23, "UInt32_2"},   {24, "UInt40"},       {25, "UInt48"},    {26, "UInt56"},
          {27, "UInt64"},     {34, "SDOParameter"}, {35, "Identity"}}},
        {"access",
         RowsOf(GetAccessTypeTable()),
         {{0, "RW"}, {1, "WO"}, {2, "RO"}, {3, "Const"}, {4, "RWR"}, {5, "RWW"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(c.rows.size(), c.expected.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(c.rows[i].key, c.expected[i].key) << "row " << i;
            EXPECT_EQ(c.rows[i].name, c.expected[i].name) << "row " << i;
        }
    }
}

// Every row survives the round trip name -> code -> name, so names are
// distinct within a table (parsing takes the first match).
TEST(TypeTables, EveryRowRoundTrips) {
    for (const auto& r : GetObjectTypeTable())
        EXPECT_EQ(GetVarObjectCode(GetVarObjectCodeName(r.key)), r.key) << r.name;
    for (const auto& r : GetDataTypeTable())
        EXPECT_EQ(GetDataTypeKey(GetDataTypeName(r.key)), r.key) << r.name;
    for (const auto& r : GetAccessTypeTable())
        EXPECT_EQ(GetVarAccessType(GetVarAccessName(r.key)), r.key) << r.name;
}

// Codes without a row give "" (not null); names without a row give the defaults.
TEST(TypeTables, UnknownCodesAndNames) {
    struct CodeCase {
        const char* (*lookup)(int32_t);
        int32_t code;
    };
    const CodeCase codes[] = {
        {GetDataTypeName, 0},   {GetDataTypeName, 28},     {GetDataTypeName, 31},
        {GetDataTypeName, 36},  {GetDataTypeName, -1},     {GetVarAccessName, 6},
        {GetVarAccessName, -1}, {GetVarObjectCodeName, 1}, {GetVarObjectCodeName, 254},
    };
    for (const auto& c : codes) {
        const char* name = c.lookup(c.code);
        ASSERT_NE(name, nullptr) << c.code;
        EXPECT_STREQ(name, "") << c.code;
    }

    struct NameCase {
        int32_t (*lookup)(const char*);
        const char* name;
        int32_t expected;
    };
    const NameCase names[] = {
        {GetDataTypeKey, "no such type", 5}, {GetDataTypeKey, "int64", 5},
        {GetDataTypeKey, "Int64", 21},       {GetDataTypeKey, "UInt32_2", 23},
        {GetDataTypeKey, nullptr, 5},        {GetVarAccessType, "rw", 0},
        {GetVarAccessType, "rww", 0},        {GetVarAccessType, "RWW", 5},
        {GetVarAccessType, "Const", 3},      {GetVarObjectCode, "", 7},
        {GetVarObjectCode, "record", 7},     {GetVarObjectCode, "RECORD", 9},
    };
    for (const auto& c : names)
        EXPECT_EQ(c.lookup(c.name), c.expected) << (c.name ? c.name : "(null)");
}

// Loaded resource texts replace the language-dependent rows only; the fixed
// names stay, and an empty resource text is matched by the empty name.
TEST(TypeTables, LoadedNamesReplaceResourceRows) {
    LoadTypeTableNames([](int id) {
        if (id == 3573)
            return std::string();
        return "R" + std::to_string(id);
    });
    EXPECT_STREQ(GetVarObjectCodeName(0), "R3570");
    EXPECT_STREQ(GetVarObjectCodeName(255), "R3577");
    EXPECT_STREQ(GetDataTypeName(1), "R3578");
    EXPECT_STREQ(GetDataTypeName(32), "R3593");
    EXPECT_STREQ(GetDataTypeName(33), "R3594");
    EXPECT_STREQ(GetDataTypeName(17), "Int32_2");
    EXPECT_EQ(GetDataTypeKey("R3582"), 5);
    EXPECT_EQ(GetDataTypeKey("Boolean"), 5); // the English text is gone
    EXPECT_EQ(GetVarObjectCode(""), 6);      // first row whose text is empty
    EXPECT_STREQ(GetVarAccessName(4), "RWR");
}

} // namespace
