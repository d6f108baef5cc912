#include "model/toolspage/tool_rows.h"

#include "base/diag/assertion.h"
#include "platform/system/sys_process.h"

namespace {

/// The label of the browse button's cell.
constexpr const char* kBrowseLabel = "...";

/// The file's name without directory and extension ("/bin/Flash.sh" gives "Flash").
std::string ProgramName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

const char* CheckText(bool checked) {
    return checked ? "1" : "0";
}

} // namespace

void VToolRows::Load(const std::vector<VMenuCommand>& tools) {
    for (size_t line = 0; line < mRows.size(); ++line)
        mRows[line] = line < tools.size() ? tools[line] : VMenuCommand();
}

void VToolRows::Store(std::vector<VMenuCommand>& tools) const {
    tools.clear();
    for (const VMenuCommand& row : mRows)
        if (!row.GetName().empty())
            tools.push_back(row);
}

std::optional<std::string> VToolRows::GetCellText(int line, int column) const {
    if (!IsLine(line))
        return std::nullopt;
    const VMenuCommand& row = Row(line);
    switch (column) {
    case kCtlToolColName:
        return row.GetName();
    case kCtlToolColCommand:
        return row.GetCommand();
    case kCtlToolColWait:
        return CheckText(row.GetWait());
    case kCtlToolColMake:
        return CheckText(row.GetMake());
    case kCtlToolBrowse:
        return kBrowseLabel;
    default:
        V_ASSERT_FATAL(0);
        return std::nullopt;
    }
}

bool VToolRows::SetCellText(int line, int column, const char* text) {
    if (!IsLine(line) || text == nullptr)
        return false;
    VMenuCommand& row = mRows[static_cast<size_t>(line)];
    const VMenuCommand before = row;
    const std::string value = text;
    const bool checked = !value.empty() && value != "0";
    switch (column) {
    case kCtlToolColName:
        row.SetName(value.substr(0, kMenuCommandMaxName));
        break;
    case kCtlToolColCommand:
        row.SetCommand(value.substr(0, kMenuCommandMaxCommand));
        break;
    case kCtlToolColWait:
        row.SetWait(checked);
        break;
    case kCtlToolColMake:
        row.SetMake(checked);
        break;
    default:
        V_ASSERT_FATAL(0);
        return false;
    }
    return !(row == before);
}

bool VToolRows::TakeProgram(int line, const std::string& path) {
    if (!IsLine(line))
        return false;
    VMenuCommand& row = mRows[static_cast<size_t>(line)];
    if (row.GetName().empty())
        row.SetName(ProgramName(path).substr(0, kMenuCommandMaxName));
    row.SetCommand(sys::JoinCommandLine({path}).substr(0, kMenuCommandMaxCommand));
    return true;
}
