#include "model/l2eds/l2eds.h"

#include "base/gconfig/comment_lines.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/typetables/typetables.h"
#include "model/channel/channel_value.h"
#include "res/res_ids.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

constexpr const char* kGenerator = "Trelvandor Layer 2 Generator";
constexpr int kFirstVarObject = 0x5FFE;

std::string Hex(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(value));
    return buf;
}

std::string IdText(int id) {
    return "Id " + Hex(id);
}

std::string Res(int id) {
    return VResStr(id).GetText();
}

bool VarLess(const Vl2var& a, const Vl2var& b) {
    if (a.startBit != b.startBit)
        return a.startBit < b.startBit;
    return a.name < b.name;
}

std::string IndexName(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04x", static_cast<unsigned>(index));
    return buf;
}

std::string SubName(int index, int sub) {
    return IndexName(index) + "sub" + Hex(sub);
}

/// The object index a generated section name stands for ("1a00", "1a00sub3"), else -1.
int SectionIndex(std::string_view name) {
    if (name.size() < 4)
        return -1;
    for (size_t i = 0; i < 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return -1;
    std::string_view rest = name.substr(4);
    if (!rest.empty()) {
        if (rest.size() < 4 || !MemIniNamesEqual(rest.substr(0, 3), "sub"))
            return -1;
        for (char c : rest.substr(3))
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return -1;
    }
    return static_cast<int>(std::strtol(std::string(name.substr(0, 4)).c_str(), nullptr, 16));
}

bool IsPdoSectionName(std::string_view name) {
    if (name.size() <= 5 || !MemIniNamesEqual(name.substr(0, 5), "L2PDO"))
        return false;
    return std::all_of(name.begin() + 5, name.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

void SetVarKeys(VSection* s, const char* name, const char* type) {
    s->SetString("ParameterName", name);
    s->SetString("ObjectType", "7");
    s->SetString("DataType", type);
    s->SetString("AccessType", "const");
    s->SetString("PDOMapping", "0");
}

/// Removes what an earlier write generated: the L2PDO<n> sections, the PDO objects, the
/// manufacturer objects listed in the file and the numbered lists that name them.
void RemoveGenerated(VMemIniFile& ini) {
    std::set<int> objects;
    for (const char* list : {"OptionalObjects", "ManufacturerObjects"}) {
        VSection* s = ini.FindSection(list);
        if (!s)
            continue;
        int count = s->GetInt("SupportedObjects", 0);
        for (int k = 1; k <= std::max(count, 0) && k <= 0xFFFF; ++k) {
            int index = s->GetInt(std::to_string(k), -1);
            if (index > 0)
                objects.insert(index);
            s->DeleteKey(std::to_string(k));
        }
    }
    std::vector<std::string> doomed;
    for (VSection* s = ini.FirstSection(); s; s = ini.NextSection()) {
        std::string_view name = s->GetName();
        int index = SectionIndex(name);
        bool pdoObject = index >= 0x1400 && index < 0x1C00;
        bool varObject = index >= 0x2000 && objects.count(index) > 0;
        if (IsPdoSectionName(name) || pdoObject || varObject)
            doomed.emplace_back(name);
    }
    for (const auto& name : doomed)
        ini.DeleteSection(name);
}

} // namespace

bool IsL2ReservedId(int id) {
    return std::find(std::begin(kL2ReservedIds), std::end(kL2ReservedIds), id) !=
           std::end(kL2ReservedIds);
}

void Vl2pdo::InsertVar(Vl2var var) {
    auto at = std::upper_bound(vars.begin(), vars.end(), var, VarLess);
    vars.insert(at, std::move(var));
}

std::string Vl2pdo::ListLine() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04lx ", static_cast<unsigned long>(identifier));
    std::string line = buf + name;
    if (line.size() > 100)
        line.resize(100);
    return line;
}

VL2Problem CheckVarLayout(const std::vector<Vl2var>& vars) {
    std::vector<const Vl2var*> slot(64, nullptr);
    int highest = -1;
    for (const auto& v : vars) {
        if (v.startBit < 0)
            return {VL2Problem::kVariables, v.name + Res(kResL2VarNegative)};
        int bits = static_cast<int>(GetBitLength(static_cast<uint32_t>(v.dataType)));
        if (v.startBit + bits > 64)
            return {VL2Problem::kVariables, v.name + Res(kResL2VarBeyond)};
        for (int b = v.startBit; b < v.startBit + bits; ++b) {
            if (slot[b])
                return {VL2Problem::kVariables,
                        v.name + ", " + slot[b]->name + Res(kResL2VarOverlap)};
            slot[b] = &v;
        }
        highest = std::max(highest, v.startBit + bits - 1);
    }
    for (int b = 0; b < highest; ++b)
        if (!slot[b])
            return {VL2Problem::kVariables, Res(kResL2VarGap)};
    return {};
}

VL2Problem CheckPdo(const std::string& name, const std::string& idText,
                    const std::vector<Vl2var>& vars, int& id) {
    if (name.empty())
        return {VL2Problem::kName, Res(kResL2NoName)};
    size_t first = idText.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {VL2Problem::kIdentifier, Res(kResL2NoId)};
    char* end = nullptr;
    unsigned long value = std::strtoul(idText.c_str() + first, &end, 16);
    bool digits = end != idText.c_str() + first && idText[first] != '-';
    if (!digits || value >= static_cast<unsigned long>(kL2IdLimit))
        return {VL2Problem::kIdentifier, Res(kResL2IdTooLarge)};
    id = static_cast<int>(value);
    if (IsL2ReservedId(id))
        return {VL2Problem::kIdentifier, IdText(id) + Res(kResL2PdoIdReserved)};
    return CheckVarLayout(vars);
}

VL2Problem CheckPdoList(const std::vector<Vl2pdo>& pdos) {
    for (const auto& p : pdos)
        if (p.identifier < 0 || p.identifier >= kL2IdLimit)
            return {VL2Problem::kIdentifier, p.name + Res(kResL2PdoIdRange)};
    std::set<int> seen;
    for (const auto& p : pdos)
        if (!seen.insert(p.identifier).second)
            return {VL2Problem::kIdentifier, IdText(p.identifier) + Res(kResL2PdoIdTwice)};
    for (const auto& p : pdos)
        if (IsL2ReservedId(p.identifier))
            return {VL2Problem::kIdentifier, IdText(p.identifier) + Res(kResL2PdoIdReserved)};
    return {};
}

void VL2EDS::Clear(bool withName) {
    productName.clear();
    fileRevision.clear();
    comments.clear();
    if (withName)
        fileName.clear();
    modified = false;
    pdos.clear();
}

void VL2EDS::InsertPdo(Vl2pdo pdo) {
    auto at = std::lower_bound(pdos.begin(), pdos.end(), pdo, [](const Vl2pdo& a, const Vl2pdo& b) {
        return static_cast<unsigned>(a.identifier) < static_cast<unsigned>(b.identifier);
    });
    pdos.insert(at, std::move(pdo));
}

VL2ReadResult VL2EDS::Read(std::string& message, const std::function<bool()>& acceptNotL2) {
    message.clear();
    VMemIniFile ini;
    if (!ini.Load(fileName, kMemIniReadOnly)) {
        message = Res(kResL2Damaged) + fileName + " (" + MemIniLoadText(ini.LoadStatus()) + ")";
        return VL2ReadResult::kDamaged;
    }
    VSection* info = ini.FindSection("FileInfo");
    if (!info || info->GetInt("L2EDS", 0) != 1) {
        if (!acceptNotL2 || !acceptNotL2()) {
            Clear(true);
            return VL2ReadResult::kNotL2;
        }
    }
    VL2EDS read;
    read.fileName = fileName;
    if (VSection* dev = ini.FindSection("DeviceInfo"))
        read.productName = dev->GetValueText("ProductName");
    if (info)
        read.fileRevision = info->GetValueText("FileRevision");
    read.comments = gconfig::ReadCommentLines("Comments", ini);
    std::vector<std::string> badVars;
    VSection* list = ini.FindSection("L2PDO");
    int count = list ? list->GetInt("Count", 0) : 0;
    for (int n = 1; n <= count; ++n) {
        VSection* s = ini.FindSection("L2PDO" + std::to_string(n));
        if (!s)
            continue;
        Vl2pdo pdo;
        pdo.name = s->GetValueText("PDOName");
        pdo.identifier = s->GetInt("PDOId", kL2DefaultId);
        pdo.receive = s->GetBool("PDORcv", true) ? 1 : 0;
        int vars = s->GetInt("VarCount", 0);
        for (int j = 1; j <= vars && j <= 64; ++j) {
            Vl2var v;
            std::string key = "Var" + std::to_string(j);
            std::string text = s->GetValueText(key);
            std::sscanf(text.c_str(), "%d,%d,", &v.startBit, &v.dataType);
            v.name = s->GetValueText(key + "Name");
            if (v.dataType < kL2FirstType || v.dataType > kL2LastType || v.startBit < 0) {
                badVars.push_back(pdo.name + "/" + v.name);
                if (v.dataType < kL2FirstType || v.dataType > kL2LastType)
                    v.dataType = kL2DefaultType;
                if (v.startBit < 0)
                    v.startBit = 0;
            }
            pdo.InsertVar(std::move(v));
        }
        read.InsertPdo(std::move(pdo));
    }
    if (!badVars.empty()) {
        message = Res(kResL2BadVar);
        for (size_t i = 0; i < badVars.size(); ++i)
            message += (i ? ", " : "") + badVars[i];
    }
    *this = std::move(read);
    return VL2ReadResult::kOk;
}

bool VL2EDS::Write(std::string& message) {
    message.clear();
    modified = false;
    VMemIniFile ini;
    ini.Load(fileName, kMemIniWritable);
    if (ini.LoadStatus() != VMemIniLoad::kOk && ini.LoadStatus() != VMemIniLoad::kMissing) {
        message = "Error writing " + fileName + " (" + MemIniLoadText(ini.LoadStatus()) + ")";
        modified = true;
        return false;
    }
    ini.SetPath(fileName);
    RemoveGenerated(ini);

    ini.GetSection("FileInfo")->SetString("L2EDS", "1");
    ini.GetSection("DeviceInfo")->SetString("ProductName", productName);
    ini.GetSection("FileInfo")->SetString("FileRevision", fileRevision);
    gconfig::WriteCommentLines(comments, "Comments", ini);
    ini.GetSection("L2PDO")->SetInt("Count", static_cast<int64_t>(pdos.size()), false);
    for (size_t i = 0; i < pdos.size(); ++i) {
        const Vl2pdo& p = pdos[i];
        VSection* s = ini.GetSection("L2PDO" + std::to_string(i + 1));
        s->SetString("PDOName", p.name);
        s->SetInt("PDOId", p.identifier, true);
        s->SetString("PDORcv", p.receive ? "1" : "0");
        s->SetInt("VarCount", static_cast<int64_t>(p.vars.size()), false);
        for (size_t j = 0; j < p.vars.size(); ++j) {
            std::string key = "Var" + std::to_string(j + 1);
            s->SetString(key, std::to_string(p.vars[j].startBit) + "," +
                                  std::to_string(p.vars[j].dataType));
            s->SetString(key + "Name", p.vars[j].name);
        }
    }
    VSection* fi = ini.GetSection("FileInfo");
    std::string stored = fileName.substr(fileName.find_last_of("/\\") + 1);
    fi->SetString("FileName", stored);
    fi->SetString("CreatedBy", kGenerator);
    fi->SetString("ModifiedBy", kGenerator);
    VSection* dev = ini.GetSection("DeviceInfo");
    for (const char* rate : {"10", "20", "50", "100", "125", "250", "500", "800", "1000"})
        dev->SetString(std::string("BaudRate_") + rate, "1");
    for (const char* key : {"SimpleBootUpMaster", "ExtendedBootUpMaster", "SimpleBootUpSlave",
                            "ExtendedBootUpSlave", "Granularity", "DynamicChannelsSupported"})
        dev->SetString(key, "0");
    ini.GetSection("MandatoryObjects")->SetString("SupportedObjects", "0");
    VSection* optional = ini.GetSection("OptionalObjects");
    optional->SetString("SupportedObjects", "0");
    int optionalCount = 0;
    auto addOptional = [&](int index) {
        optional->SetInt(std::to_string(++optionalCount), index, true);
    };

    VSection* o1004 = ini.GetSection("1004");
    o1004->SetString("ParameterName", "NrOfPDOsSupported");
    o1004->SetString("SubNumber", "3");
    o1004->SetString("ObjectType", "8");
    o1004->SetString("DataType", "0x5");
    o1004->SetString("AccessType", "const");
    o1004->SetString("PDOMapping", "0");
    addOptional(0x1004);
    int rx = 0, tx = 0;
    for (const auto& p : pdos)
        (p.receive ? rx : tx)++;
    int64_t nrOfPdos = (static_cast<int64_t>(rx) << 16) | tx;
    for (auto [sub, name] :
         {std::pair{0, "NrOfPDOs"}, std::pair{1, "NrOfSyncPDOs"}, std::pair{2, "NrOfAsyncPDOs"}}) {
        VSection* s = ini.GetSection(SubName(0x1004, sub));
        SetVarKeys(s, name, "0x7");
        s->SetInt("DefaultValue", nrOfPdos, true);
    }

    int nextObject = kFirstVarObject;
    auto writePdos = [&](bool receive) {
        int k = 0;
        for (auto& p : pdos) {
            if ((p.receive != 0) != receive)
                continue;
            int comm = (receive ? 0x1400 : 0x1800) + k++;
            int map = comm + 0x200;
            VSection* c = ini.GetSection(IndexName(comm));
            c->SetString("ParameterName", p.name.empty() ? "PDO CommPar" : p.name);
            c->SetString("SubNumber", "2");
            c->SetString("ObjectType", "6");
            c->SetString("DataType", "0x20");
            c->SetString("AccessType", "const");
            c->SetString("PDOMapping", "0");
            addOptional(comm);
            VSection* c0 = ini.GetSection(SubName(comm, 0));
            SetVarKeys(c0, "nrOfEntries", "7");
            c0->SetString("DefaultValue", "2");
            VSection* c1 = ini.GetSection(SubName(comm, 1));
            SetVarKeys(c1, "COB-ID", "7");
            c1->SetInt("DefaultValue", p.identifier, true);

            VSection* m = ini.GetSection(IndexName(map));
            m->SetString("ParameterName", "Mapping");
            m->SetInt("SubNumber", static_cast<int64_t>(p.vars.size()) + 1, false);
            m->SetString("ObjectType", "6");
            m->SetString("DataType", "0x21");
            m->SetString("AccessType", "const");
            m->SetString("PDOMapping", "0");
            addOptional(map);
            VSection* m0 = ini.GetSection(SubName(map, 0));
            SetVarKeys(m0, "nrOfEntries", "7");
            m0->SetInt("DefaultValue", static_cast<int64_t>(p.vars.size()), false);
            for (size_t j = 0; j < p.vars.size(); ++j) {
                Vl2var& v = p.vars[j];
                v.objectIndex = nextObject--;
                VSection* mj = ini.GetSection(SubName(map, static_cast<int>(j) + 1));
                SetVarKeys(mj, "Map", "7");
                int64_t entry = (static_cast<int64_t>(v.objectIndex) << 16) |
                                GetBitLength(static_cast<uint32_t>(v.dataType));
                mj->SetInt("DefaultValue", entry, true);
            }
        }
    };
    writePdos(true);
    writePdos(false);

    VSection* manufacturer = ini.GetSection("ManufacturerObjects");
    manufacturer->SetString("SupportedObjects", "0");
    int manufacturerCount = 0;
    for (const auto& p : pdos) {
        for (const auto& v : p.vars) {
            manufacturer->SetInt(std::to_string(++manufacturerCount), v.objectIndex, true);
            VSection* s = ini.GetSection(IndexName(v.objectIndex));
            s->SetString("ParameterName", v.name);
            s->SetString("ObjectType", "7");
            s->SetInt("DataType", v.dataType, true);
            s->SetString("AccessType", p.receive ? "WO" : "RO");
            s->SetString("PDOMapping", "1");
            s->SetString("SubNumber", "");
        }
    }
    optional->SetInt("SupportedObjects", optionalCount, false);
    manufacturer->SetInt("SupportedObjects", manufacturerCount, false);

    if (!ini.Flush()) {
        message = "Error writing " + fileName;
        if (!ini.WriteError().empty())
            message += " (" + ini.WriteError() + ")";
        modified = true;
        return false;
    }
    return true;
}

VL2EDS& gL2EDS() {
    static VL2EDS description;
    return description;
}
