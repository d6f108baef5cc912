// The report walks over the tree and the report lines of node boxes.

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/typetables/typetables.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/nodebox_cfg.h"
#include "diagram/grmn/report_text.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "res/res_ids.h"

#include <cstdio>

namespace {

std::string Printf(const char* format, const std::string& a, const std::string& b = "",
                   const std::string& c = "") {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str(), c.c_str());
    return buffer;
}

/// The object's address: the index in lower-case hex, for a sub-object "," and the
/// sub-index in hex.
std::string AddressText(const VChannel& object) {
    char text[16];
    if (object.HasSubIndex())
        std::snprintf(text, sizeof text, "%x,%x", object.GetIndex(), object.GetSubIndex());
    else
        std::snprintf(text, sizeof text, "%x", object.GetIndex());
    return text;
}

/// The comment with a tab after every line end.
std::string Indented(const std::string& comment) {
    std::string out;
    for (char c : comment) {
        out += c;
        if (c == '\n')
            out += '\t';
    }
    return out;
}

} // namespace

std::string FillFormat(std::string_view format, std::initializer_list<std::string_view> texts) {
    std::string out;
    auto next = texts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                if (next != texts.end())
                    out += *next++;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

void WriteText(std::FILE* file, std::string_view text) {
    if (file && !text.empty())
        std::fwrite(text.data(), 1, text.size(), file);
}

// --- walks

void VDisplayableObject::WriteReportGroups(std::FILE* file) {
    VReportRecord record{file, false};
    ForEachUntil([&](VDisplayableObject& o) { return o.ReportGroupName(record); });
    WriteText(file, "\n");
}

void VDisplayableObject::WriteReportNodeDetails(std::FILE* file, bool withObjects) {
    VReportRecord record{file, withObjects};
    ForEachUntil([&](VDisplayableObject& o) { return o.ReportNodeDetails(record); });
}

void VDisplayableObject::WriteReportNodeList(std::FILE* file) {
    VReportRecord record{file, false};
    ForEachUntil([&](VDisplayableObject& o) { return o.ReportNodeLine(record); });
}

void VDisplayableObject::WriteReportNodeTools(std::FILE* file) {
    VReportRecord record{file, false};
    ForEachUntil([&](VDisplayableObject& o) { return o.ReportNodeTools(record); });
}

// --- node boxes

int VDAOGBFunctionBlock::ReportNodeIdList(VReportRecord& record) {
    const VNetNode* node = GetNetNode();
    if (node)
        WriteText(record.mFile, " " + node->GetNodeId().GetText());
    return 0;
}

int VDAOGBFunctionBlock::ReportNodeLine(VReportRecord& record) {
    const VNetNode* node = GetNetNode();
    if (!node)
        return 0;
    WriteText(record.mFile, Printf("%-4s    \t%-15s \t%s\n", node->GetNodeId().GetText(),
                                   node->GetName(), node->GetHeader()->mOrderCode));
    return 0;
}

int VDAOGBFunctionBlock::ReportNodeDetails(VReportRecord& record) {
    VNodeBoxConfiguration* cfg = GetNodeConfiguration();
    if (!cfg)
        return 0;
    VNetNode& node = cfg->GetNetNode();
    std::FILE* f = record.mFile;
    WriteText(f, "\n");
    WriteText(f, FillFormat(VResStr(kResNodeHeading).GetText(),
                            {node.GetNodeId().GetText(), node.GetName()}));
    WriteText(f, Printf("\t%s\n", cfg->GetTypeText()));
    WriteText(f, Printf("\tEDS: %s\n", node.GetLastEDS()));
    WriteText(f, Printf("\tDCF: %s\n", node.GetDcfFileName()));
    if (!node.GetComment().empty()) {
        WriteText(f, VResStr(kResComment).GetText());
        WriteText(f, "\t" + Indented(node.GetComment()));
        WriteText(f, "\n");
    }
    if (record.mWithObjects) {
        WriteText(f, VResStr(kResObjects).GetText());
        VChannelListIter it(node.GetObjects(), false, true, false, true);
        while (VChannel* object = it.Next()) {
            const std::string address = AddressText(*object);
            WriteText(f, "\t");
            WriteText(f,
                      object->HasSubIndex() ? Printf("  %-8s", address) : Printf("%-10s", address));
            const auto name = [](const char* n) { return std::string(n ? n : ""); };
            char line[512];
            std::snprintf(
                line, sizeof line, "\t%-25s \t %s\t %s\t %s\t %s\n", object->GetName().c_str(),
                name(GetVarObjectCodeName(static_cast<int32_t>(object->GetObjectType()))).c_str(),
                name(GetDataTypeName(static_cast<int32_t>(object->GetDataType()))).c_str(),
                name(GetVarAccessName(object->GetAccessType())).c_str(),
                object->GetValue().GetParameterValue().c_str());
            WriteText(f, line);
        }
        WriteText(f, "\n");
    }
    if (!node.GetTools().empty()) {
        WriteText(f, VResStr(kResTools).GetText());
        for (const VMenuCommand& tool : node.GetTools())
            WriteText(f, FillFormat(VResStr(kResToolLine).GetText(),
                                    {tool.GetName(), tool.GetCommand(),
                                     VResStr(tool.GetWait() ? kResYes : kResNo).GetText(),
                                     VResStr(tool.GetMake() ? kResYes : kResNo).GetText()}));
        WriteText(f, "\n");
    }
    return 0;
}

int VDAOGBFunctionBlock::ReportNodeTools(VReportRecord& record) {
    const VNetNode* node = GetNetNode();
    if (!node)
        return 0;
    bool any = false;
    for (const VMenuCommand& tool : node->GetTools())
        any = any || (!tool.GetCommand().empty() && tool.GetMake());
    if (!any)
        return 0;
    WriteText(record.mFile, FillFormat(VResStr(kResToolsHeading).GetText(),
                                       {node->GetNodeId().GetText(), node->GetName()}));
    // The command lines as stored; their placeholders are filled by the tool runner.
    for (const VMenuCommand& tool : node->GetTools())
        if (tool.GetMake())
            WriteText(record.mFile, Printf("\t%s\n", tool.GetCommand()));
    return 0;
}
