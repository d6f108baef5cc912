// Identifiers of network variables.

#include "model/netvars/netvar_names.h"

#include "base/util/str_util.h"

namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && IsWhiteSpace(s[b]))
        ++b;
    while (e > b && IsWhiteSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

} // namespace

int MakeNetVarIdentifier(const std::string& name,
                         const std::function<bool(const std::string&)>& usedByOther,
                         std::string& result) {
    std::string id = Trim(name);
    if (id.empty() || !(id[0] == '_' || IsLetter(id[0])))
        id.insert(id.begin(), '_');
    for (char& c : id)
        if (!IsLetter(c) && !IsDigit(c))
            c = '_';
    std::string collapsed;
    for (size_t i = 0; i < id.size(); ++i)
        if (!(id[i] == '_' && i + 1 < id.size() && id[i + 1] == '_'))
            collapsed += id[i];
    int code = kNameMadeUnique;
    if (collapsed != name) {
        code = kNameToIdentifier;
        if (!usedByOther(collapsed)) {
            result = collapsed;
            return code;
        }
    } else if (!usedByOther(name)) {
        result = name;
        return kNameUnchanged;
    }
    const std::string glue = collapsed.back() == '_' ? "" : "_";
    for (unsigned long i = 1;; ++i) {
        std::string candidate = collapsed + glue + std::to_string(i);
        if (!usedByOther(candidate)) {
            result = candidate;
            return code;
        }
    }
}
