#include "diagram/nodepages/node_checks.h"

#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/dispobj.h"

#include <cstdio>
#include <filesystem>

namespace {
std::string Text(int id) {
    return VResStr(id).GetText();
}

/// The texts joined with one blank between them.
std::string Joined(const std::string& a, const std::string& b, const std::string& c) {
    return a + " " + b + " " + c;
}

/// The path with a trailing "/" when it has none.
std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}
} // namespace

VNodeNeighbours DiagramNeighbours(const VConfigurationRoot* self) {
    auto root = [] { return gIS ? gIS->mRoot : nullptr; };
    VNodeNeighbours n;
    n.countWithId = [=](uint16_t id) { return root() ? root()->CountNodesWithId(id, self) : 0; };
    n.countWithName = [=](const std::string& name) {
        return root() ? root()->CountNodesWithName(name, self) : 0;
    };
    n.countWithDcf = [=](const std::string& dcf) {
        return root() ? root()->CountNodesWithDcf(dcf, self) : 0;
    };
    return n;
}

uint16_t ReadNodeIdText(const std::string& text) {
    VNodeId id;
    id.Parse(text);
    return id.GetId();
}

std::string NodeIdMessage(uint16_t id, const VNodeNeighbours& others) {
    if (id < VNodeId::kMinValid)
        return Joined(Text(kResIdZero1), "0", Text(kResIdZero2));
    if (id > VNodeId::kMaxValid)
        return Joined(Text(kResIdTooLarge1), std::to_string(VNodeId::kMaxValid),
                      Text(kResIdTooLarge2));
    if (others.countWithId && others.countWithId(id) > 0)
        return Joined(Text(kResIdUsed1), VNodeId(id).GetText(), Text(kResIdUsed2));
    return {};
}

std::string NodeNameMessage(const std::string& name, const VNodeNeighbours& others) {
    if (name.empty())
        return Text(kResNameEmpty);
    if (others.countWithName && others.countWithName(name.substr(0, kNameCompareChars)) > 0)
        return Text(kResNameUsed1) + " \"" + name + "\" " + Text(kResNameUsed2);
    return {};
}

std::string DcfNameMessage(const std::string& dcf, const VNodeNeighbours& others) {
    if (others.countWithDcf && others.countWithDcf(dcf) > 0)
        return Text(kResDcfUsed);
    return {};
}

std::string DcfNameFromId(uint16_t id) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "D%03u.DCF", static_cast<unsigned>(id));
    return buffer;
}

bool DcfNameFollowsId(const std::string& storedDcf) {
    return storedDcf.empty() || MemIniNamesEqual(storedDcf, "D000.DCF");
}

std::string CommentToEdit(const std::string& comment) {
    std::string out;
    for (char c : comment) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string CommentFromEdit(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

std::string EdsDisplayName(const std::string& lastEds, const std::string& edsDirectory,
                           const std::string& noFile) {
    if (lastEds.empty())
        return noFile;
    std::string dir = WithSlash(edsDirectory);
    if (!dir.empty() && lastEds.size() > dir.size() && lastEds.compare(0, dir.size(), dir) == 0)
        return lastEds.substr(dir.size());
    return lastEds;
}

std::string EdsStoredName(const std::string& chosenPath, const std::string& edsDirectory) {
    std::string name = chosenPath;
    if (!std::filesystem::path(name).has_extension())
        name += ".EDS";
    std::string dir = WithSlash(edsDirectory);
    if (!dir.empty() && name.size() > dir.size() && name.compare(0, dir.size(), dir) == 0 &&
        name.find('/', dir.size()) == std::string::npos)
        return name.substr(dir.size());
    return name;
}

std::string EdsFullPath(const std::string& stored, const std::string& edsDirectory) {
    if (stored.empty() || stored.front() == '/' || edsDirectory.empty())
        return stored;
    return WithSlash(edsDirectory) + stored;
}

std::string NodeIdRangeText(bool hex) {
    return hex ? "0x1..0x7F" : "1..127";
}
