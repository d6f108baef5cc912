#include "frame/make/node_make.h"

#include "base/memini/memini.h"
#include "base/reports/report.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/fctblock.h"
#include "editor/tools/user_tools.h"
#include "model/node/netnode.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct VMakeWalk {
    std::optional<VNodeId> mReported;
};

int RunToolsOfBox(VDisplayableObject* object, void* data) {
    if (!object->HasToolFlag())
        return 0;
    auto& walk = *static_cast<VMakeWalk*>(data);
    if (VDAOGBFunctionBlock* box = object->AsNodeBox())
        if (const VNetNode* node = box->GetNetNode())
            walk.mReported = node->GetNodeId();
    return 1;
}

struct VNodeSearch {
    uint16_t mId = 0;
    const VNetNode* mNode = nullptr;
};

int FindNodeBox(VDisplayableObject* object, void* data) {
    auto& search = *static_cast<VNodeSearch*>(data);
    VDAOGBFunctionBlock* box = object->AsNodeBox();
    if (!box || !box->HasNodeId(search.mId) || !box->GetNetNode())
        return 0;
    search.mNode = box->GetNetNode();
    return 1;
}

} // namespace

std::optional<VNodeId> RunNodeMakeTools() {
    VMakeWalk walk;
    DisplayObjectsFirstThat(RunToolsOfBox, &walk);
    return walk.mReported;
}

std::optional<std::string> NodeToolReportText(VNodeId id) {
    VNodeSearch search{id.GetId(), nullptr};
    if (!DisplayObjectsFirstThat(FindNodeBox, &search) || !search.mNode)
        return std::nullopt;
    const VToolSubject subject{search.mNode, {}, {}};
    const std::filesystem::path dcf = ToolDcfPath(&subject);
    VMemIniFile ini;
    if (!ini.Load(dcf.string(), 0))
        return std::nullopt;
    VSection* tools = ini.FindSection(kToolAnswerSection);
    const std::string name = tools ? tools->GetValueText(kToolReportFile) : std::string();
    if (name.empty())
        return std::nullopt;
    std::filesystem::path file = name;
    if (file.is_relative())
        file = dcf.parent_path() / file;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ShowNodeToolReport(VNodeId id) {
    const std::optional<std::string> text = NodeToolReportText(id);
    if (!text)
        return false;
    VReport report;
    report.Add(0, *text);
    report.Show(true);
    return true;
}
