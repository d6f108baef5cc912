#include "model/tools/tool_command.h"

#include "base/filenames/file_lookup.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "platform/system/sys_process.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace {

/// One bit per placeholder: the placeholders whose values brought a character in.
using VOriginMask = uint8_t;

bool SameLetters(std::string_view text, size_t at, std::string_view name) {
    if (at + name.size() > text.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != name[i])
            return false;
    return true;
}

/// The leftmost occurrence of `name` none of whose characters came from the value of the
/// placeholder `bit`; npos when none.
size_t FindUsable(const std::string& text, const std::vector<VOriginMask>& origin,
                  std::string_view name, VOriginMask bit) {
    for (size_t at = 0; at + name.size() <= text.size(); ++at) {
        if (!SameLetters(text, at, name))
            continue;
        VOriginMask from = 0;
        for (size_t i = 0; i < name.size(); ++i)
            from |= origin[at + i];
        if ((from & bit) == 0)
            return at;
    }
    return std::string::npos;
}

bool HasSeparator(const std::string& name) {
    return name.find_first_of("/\\") != std::string::npos;
}

} // namespace

const std::array<std::string_view, kToolPlaceholderCount>& ToolPlaceholderNames() {
    static const std::array<std::string_view, kToolPlaceholderCount> names = {
        "$IDH", "$IDD", "$NAME", "$REM", "$TYPE", "$DCF", "$EDS", "$PRJ"};
    return names;
}

std::string ToolProjectDirectory() {
    std::string dir = NodeProjectDirectory();
    std::string path = gAbsolutePath(dir.empty() ? std::string("UNNAMED") : dir);
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::array<std::string, kToolPlaceholderCount> ToolPlaceholderValues(const VToolSubject* subject) {
    std::array<std::string, kToolPlaceholderCount> values;
    const std::string projectDir = ToolProjectDirectory();
    std::string network = NodeNetworkName();
    values[static_cast<size_t>(VToolPlaceholder::kProject)] =
        network.empty() ? projectDir : network;
    if (subject == nullptr)
        return values;
    auto set = [&](VToolPlaceholder p, std::string v) {
        values[static_cast<size_t>(p)] = std::move(v);
    };
    set(VToolPlaceholder::kRemark, subject->mRemark);
    set(VToolPlaceholder::kType, subject->mTypeText);
    if (const VNetNode* node = subject->mNode) {
        const unsigned id = node->GetNodeId().GetId();
        char text[16];
        std::snprintf(text, sizeof text, "%x", id);
        set(VToolPlaceholder::kIdHex, text);
        set(VToolPlaceholder::kIdDec, std::to_string(id));
        set(VToolPlaceholder::kName, node->GetName());
        std::string dcf = node->GetDcfFileName();
        set(VToolPlaceholder::kDcf, HasSeparator(dcf) ? dcf : projectDir + dcf);
        set(VToolPlaceholder::kEds, node->GetLastEDS());
    }
    return values;
}

std::string ExpandToolCommand(std::string_view command, const VToolSubject* subject) {
    if (command.empty())
        return {};
    const auto values = ToolPlaceholderValues(subject);
    const auto& names = ToolPlaceholderNames();
    std::string text(command);
    std::vector<VOriginMask> origin(text.size(), 0);
    for (;;) {
        bool replaced = false;
        for (size_t k = 0; k < kToolPlaceholderCount && !replaced; ++k) {
            const auto bit = static_cast<VOriginMask>(1u << k);
            size_t at = FindUsable(text, origin, names[k], bit);
            if (at == std::string::npos)
                continue;
            VOriginMask inherited = bit;
            for (size_t i = 0; i < names[k].size(); ++i)
                inherited |= origin[at + i];
            text.replace(at, names[k].size(), values[k]);
            origin.erase(origin.begin() + static_cast<std::ptrdiff_t>(at),
                         origin.begin() + static_cast<std::ptrdiff_t>(at + names[k].size()));
            origin.insert(origin.begin() + static_cast<std::ptrdiff_t>(at), values[k].size(),
                          inherited);
            replaced = true;
        }
        if (!replaced)
            return text;
    }
}

VToolWords ExpandToolWords(std::string_view command, const VToolSubject* subject) {
    sys::SplitResult split = sys::SplitCommandLine(command);
    VToolWords words;
    words.mOk = split.mOk;
    for (const std::string& word : split.mWords)
        words.mWords.push_back(ExpandToolCommand(word, subject));
    return words;
}
