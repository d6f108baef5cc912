#include "exports/toolreport/tool_report.h"

#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/reports/report.h"
#include "base/typetables/typetables.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/node/object_sections.h"
#include "res/res_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct IecType {
    int code;
    const char* name;
    uint32_t dataType;
};

const IecType kIecTypes[] = {
    {1, "bool", 1},    {2, "SINT", 2},     {3, "INT", 3},        {4, "DINT", 4},
    {5, "USINT", 5},   {6, "UINT", 6},     {7, "UDINT", 7},      {8, "REAL", 8},
    {9, "STRING", 9},  {10, "?", 10},      {11, "DATE", 11},     {12, "TIME_OF_DAY", 12},
    {13, "TIME", 13},  {160, "BIT", 1},    {161, "ENUM", 0},     {162, "LINT", 0},
    {163, "ULINT", 0}, {164, "LREAL", 0},  {165, "DATETIME", 0}, {166, "BYTE", 5},
    {167, "WORD", 6},  {168, "DWORD", 7},  {169, "LWORD", 0},    {170, "USER", 0},
    {171, "ARRAY", 0}, {172, "STRUCT", 0},
};

const IecType* FindIec(int code) {
    for (const IecType& t : kIecTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Formatted(int id, const std::string& file) {
    char text[1024];
    std::snprintf(text, sizeof text, VResStr(id).GetText(), file.c_str());
    return text;
}

/// Whether the bytes are text: no NUL and no control characters but tab, CR, LF and
/// form feed (a UTF-16 file with its byte order mark counts as text).
bool IsText(const std::string& bytes) {
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xff' && bytes[1] == '\xfe') || (bytes[0] == '\xfe' && bytes[1] == '\xff')))
        return true;
    for (unsigned char c : bytes)
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f')
            return false;
    return true;
}

/// The items of one section; false when its count is impossible.
bool ReadSection(VMemIniFile& ini, const char* name, std::vector<VToolReportItem>& out) {
    VSection* section = ini.FindSection(name);
    if (!section)
        return true;
    const int32_t items = section->GetInt("Items", 0);
    if (items < 0 || items > kMaxToolReportItems)
        return false;
    out.resize(static_cast<size_t>(items));
    for (int n = 1; n <= items; ++n) {
        VToolReportItem& item = out[static_cast<size_t>(n - 1)];
        item.name = section->GetValueText("Var" + std::to_string(n)).substr(0, kMaxToolVarName);
        item.iecType = section->GetInt("Type" + std::to_string(n), 0);
        item.dir =
            Lower(section->GetValueText("Dir" + std::to_string(n)).substr(0, kMaxToolVarDir));
    }
    return true;
}

} // namespace

bool ReadToolReportFile(const std::filesystem::path& file, VToolReportFile& out,
                        std::string& problem) {
    out = {};
    problem.clear();
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        problem = Formatted(kResToolRepUnreadable, file.string());
        return false;
    }
    if (size > kMaxToolReportBytes) {
        problem = Formatted(kResToolRepTooLarge, file.string());
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        problem = Formatted(kResToolRepUnreadable, file.string());
        return false;
    }
    const std::string text = bytes.str();
    VMemIniFile ini;
    if (!IsText(text) || !ini.LoadFromText(text)) {
        problem = Formatted(kResToolRepBinary, file.string());
        return false;
    }
    if (!ReadSection(ini, kToolRepUnresolved, out.unresolved) ||
        !ReadSection(ini, kToolRepTypeMismatch, out.typeMismatch) ||
        !ReadSection(ini, kToolRepUnused, out.unused)) {
        out = {};
        problem = Formatted(kResToolRepTooManyItems, file.string());
        return false;
    }
    return true;
}

const char* IecTypeName(int iecType) {
    const IecType* t = FindIec(iecType);
    return t ? t->name : "?";
}

uint32_t IecCanopenType(int iecType) {
    const IecType* t = FindIec(iecType);
    return t ? t->dataType : 0;
}

bool IecTypeAgrees(int iecType, uint32_t dataType) {
    if (iecType >= 0 && static_cast<uint32_t>(iecType) == dataType)
        return true;
    return (iecType == 160 && dataType == 1) || (iecType == 166 && dataType == 5) ||
           (iecType == 167 && dataType == 6) || (iecType == 168 && dataType == 7);
}

// --- lists

void VTRDList::Allocate(size_t n) {
    mEntries.assign(n, VTRDListEntry{});
    mPeak = std::max(mPeak, n);
}

void VTRDList::Compact() {
    std::vector<VTRDListEntry> kept;
    for (VTRDListEntry& e : mEntries)
        if (!e.done) {
            kept.push_back(e);
            ++mKept;
        }
    mEntries.swap(kept);
}

// --- the report

VToolReport::VToolReport(VNetNode& node, std::string applicationName)
    : mNode(node), mApplicationName(std::move(applicationName)) {}

std::vector<VChannel*> VToolReport::Named(const std::string& name) const {
    std::vector<VChannel*> found;
    const std::string wanted = Lower(name);
    VNetNodeChListIterator it(mNode, true, true, true, true);
    while (VChannel* c = it.Next())
        if (Lower(c->GetName()) == wanted)
            found.push_back(c);
    return found;
}

void VToolReport::ReadAccess(const VToolReportItem& item, VTRDListEntry& entry,
                             VReport& findings) const {
    using canopen::AccessType;
    if (item.dir.empty())
        entry.access = AccessType::ReadOnly;
    else if (item.dir == "wo")
        entry.access = AccessType::WriteOnly;
    else if (item.dir == "ro")
        entry.access = AccessType::ReadOnly;
    else if (item.dir == "rww")
        entry.access = AccessType::ReadWriteWrite;
    else if (item.dir == "rwr")
        entry.access = AccessType::ReadWriteRead;
    else
        findings.Add(1, std::string(VResStr(kResToolRepBadDir).GetText()) + "\n");
}

void VToolReport::CheckType(const VTRDListEntry& entry, VReport& findings) const {
    if (entry.iecType != 0 && IecCanopenType(entry.iecType) == 0)
        findings.Add(1, std::string(VResStr(kResToolRepNoCanopenType).GetText()) +
                            IecTypeName(entry.iecType) + "\n");
}

static void Mark(VChannel* c, uint32_t mark) {
    c->SetCategoryBits(c->GetCategoryBits() | mark);
}

void VToolReport::Load(const VToolReportFile& file, VReport& findings) {
    mUnresolved.Allocate(file.unresolved.size());
    for (size_t i = 0; i < file.unresolved.size(); ++i) {
        const VToolReportItem& item = file.unresolved[i];
        VTRDListEntry& e = *mUnresolved.At(i);
        if (item.name.empty()) {
            e.done = true; // nothing to create
            continue;
        }
        const std::vector<VChannel*> found = Named(item.name);
        if (!found.empty()) {
            findings.Add(1, item.name + VResStr(kResToolRepExists).GetText() + "\n");
            Mark(found.front(), kToolMarkUnresolved);
            e.done = true;
        }
        e.used = true;
        e.iecType = item.iecType;
        ReadAccess(item, e, findings);
        e.name = item.name;
        CheckType(e, findings);
    }

    mTypeMismatch.Allocate(file.typeMismatch.size());
    for (size_t i = 0; i < file.typeMismatch.size(); ++i) {
        const VToolReportItem& item = file.typeMismatch[i];
        VTRDListEntry& e = *mTypeMismatch.At(i);
        if (item.name.empty()) {
            e.done = true;
            continue;
        }
        std::vector<VChannel*> found;
        if (item.iecType != 0) {
            found = Named(item.name);
            for (size_t k = 0; k < found.size(); ++k) {
                Mark(found[k], kToolMarkTypeMismatch);
                if (k > 0)
                    findings.Add(1, VResStr(kResToolRepNameTwice).GetText() + item.name + "\n");
            }
            if (found.empty())
                findings.Add(1, VResStr(kResToolRepNoObject).GetText() + item.name + "\n");
        } else {
            findings.Add(1, VResStr(kResToolRepNoType).GetText() + item.name + "(0)\n");
        }
        ReadAccess(item, e, findings);
        e.used = true;
        e.name = item.name;
        e.iecType = item.iecType;
        e.dataType = found.empty() ? 0 : found.back()->GetDataType();
        e.done = !found.empty() && IecTypeAgrees(e.iecType, e.dataType);
        CheckType(e, findings);
    }

    mUnused.Allocate(file.unused.size());
    for (size_t i = 0; i < file.unused.size(); ++i) {
        const VToolReportItem& item = file.unused[i];
        VTRDListEntry& e = *mUnused.At(i);
        if (item.name.empty()) {
            e.done = true;
            continue;
        }
        const std::vector<VChannel*> found = Named(item.name);
        for (VChannel* c : found)
            Mark(c, kToolMarkUnused);
        if (found.empty())
            findings.Add(1, item.name + VResStr(kResToolRepUnusedMissing).GetText() + "\n");
        e.used = true;
        e.name = item.name;
        e.iecType = item.iecType;
        e.dataType = found.empty() ? 0 : found.back()->GetDataType();
        e.done = found.empty();
        ReadAccess(item, e, findings);
        CheckType(e, findings);
    }
}

void VToolReport::CorrectTypes(const std::vector<size_t>& indexes, VReport& findings) {
    for (size_t i : indexes) {
        VTRDListEntry* e = mTypeMismatch.At(i);
        if (!e || !e->used)
            continue;
        if (e->iecType == 0) {
            findings.Add(1, VResStr(kResToolRepCorrectNoType).GetText() + e->name +
                                VResStr(kResToolRepCorrectNoType2).GetText() + "\n");
            continue;
        }
        const uint32_t type = IecCanopenType(e->iecType);
        if (type == 0) {
            // Data type 0 is no type: the object keeps the one it has.
            findings.Add(1, std::string(VResStr(kResToolRepNoCanopenType).GetText()) +
                                IecTypeName(e->iecType) + " (" + e->name + ")\n");
            continue;
        }
        const std::vector<VChannel*> found = Named(e->name);
        if (found.empty()) {
            findings.Add(1, VResStr(kResToolRepCorrectMissing).GetText() + e->name + "\n");
            continue;
        }
        if (found.size() > 1)
            findings.Add(1, VResStr(kResToolRepCorrectTwice).GetText() + e->name + "\n");
        found.front()->GetValue().SetDataType(type);
        Mark(found.front(), kToolMarkTypeMismatch);
        e->dataType = type;
        e->done = true;
    }
}

void VToolReport::CreateVariables(const std::vector<size_t>& indexes, VReport& findings) {
    for (size_t i : indexes) {
        VTRDListEntry* e = mUnresolved.At(i);
        if (!e || !e->used)
            continue;
        e->done = true; // every processed entry leaves the list
        if (!mNode.CanCreateNetVar(nullptr)) {
            findings.Add(1, e->name + ": " + VResStr(kResGraphNoNetVars).GetText() + "\n");
            continue;
        }
        if (!Named(e->name).empty()) {
            findings.Add(1, e->name + VResStr(kResToolRepExists).GetText() + "\n");
            continue;
        }
        VChannel* made = nullptr;
        if (const uint32_t type = IecCanopenType(e->iecType); type != 0)
            made = mNode.CreateNetVar(e->name, type, e->access);
        if (!made) {
            findings.Add(1, e->name + ": " + VResStr(kResGraphNetVarFailed).GetText() + "\n");
            continue;
        }
        Mark(made, kToolMarkUnresolved);
        findings.Add(0, e->name + ": " + VResStr(kResToolRepCreated).GetText() + "\n");
    }
}

void VToolReport::Compact() {
    mUnresolved.Compact();
    mTypeMismatch.Compact();
    mUnused.Compact();
}

namespace {

std::vector<std::string> NameLines(const VTRDList& list) {
    std::vector<std::string> lines;
    for (const VTRDListEntry& e : list.Entries()) {
        if (!e.used)
            continue;
        std::string text = e.name;
        if (e.iecType != 0)
            text += std::string(": ") + IecTypeName(e.iecType);
        lines.push_back(e.done ? "(" + text + ")" : text);
    }
    return lines;
}

} // namespace

std::vector<std::string> VToolReport::UnresolvedLines() const {
    return NameLines(mUnresolved);
}

std::vector<std::string> VToolReport::UnusedLines() const {
    return NameLines(mUnused);
}

std::vector<std::string> VToolReport::TypeMismatchLines() const {
    std::vector<std::string> lines;
    for (const VTRDListEntry& e : mTypeMismatch.Entries()) {
        if (!e.used)
            continue;
        std::string text = e.name + ": Program = " + IecTypeName(e.iecType);
        if (e.dataType != 0) {
            const char* name = GetDataTypeName(static_cast<int32_t>(e.dataType));
            text += ", " + mApplicationName + " = " + (name ? name : "?");
        }
        lines.push_back(text);
    }
    return lines;
}

int VToolReport::VarListMode() const {
    if (mUnresolved.Kept() > 0)
        return 1;
    if (mTypeMismatch.Peak() > 0)
        return 2;
    if (mUnused.Peak() > 0)
        return 4;
    return 7;
}
