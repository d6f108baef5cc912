#include "linking/cobid/dbt_file.h"

#include "base/lang/resstr.h"
#include "linking/netaccess/link_network.h"
#include "linking/netaccess/link_text.h"
#include "base/memini/memini.h"
#include "base/types/int_text.h"
#include "base/types/pdo_cob_id.h"

#include <algorithm>
#include <memory>

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsCSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsCSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

/// The key as "%ld" writes a positive number: digits without a leading zero.
bool ReadCanonicalKey(std::string_view key, int64_t& n) {
    if (key.empty() || key.size() > 18 || key[0] == '0')
        return false;
    n = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    return true;
}

/// The message when DBT.INI cannot be written: "Error writing " followed by the file name.
constexpr const char* kDBTWriteError = "Error writing DBT.INI";

std::filesystem::path DBTPath(const std::filesystem::path& directory) {
    return directory / kDBTFileName;
}

} // namespace

VReservedIdText ReadReservedIdText(std::string_view text) {
    VReservedIdText r;
    VIntText n = ReadIntPrefix(text);
    if (!n.mFound || !n.Fits32())
        return r;
    r.mValue = static_cast<uint32_t>(n.Signed());
    if (r.mValue == 0)
        return r;
    r.mId = r.mValue & VPDOCobId::kIdMask;
    r.mKind = (r.mId == 0 || r.mId > static_cast<uint32_t>(kMaxDBTEntries))
                  ? VReservedIdText::kOutOfRange
                  : VReservedIdText::kReserved;
    return r;
}

std::vector<std::string> ReadNumberedValues(const VSection* section, int64_t count, size_t limit) {
    std::vector<std::pair<int64_t, std::string>> found;
    if (!section || count <= 0)
        return {};
    for (VEntry* e : section->Entries()) {
        int64_t n = 0;
        if (!e->HasValue() || !ReadCanonicalKey(e->GetKey(), n) || n > count)
            continue;
        found.emplace_back(n, e->GetValueText());
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> values;
    int64_t last = 0;
    for (auto& [n, v] : found) {
        if (n == last)
            continue; // a repeated key: the first line counts, as a lookup finds it
        last = n;
        if (values.size() >= limit)
            break;
        values.push_back(std::move(v));
    }
    return values;
}

sDBTInfo SplitDBTValue(std::string_view value) {
    sDBTInfo info;
    VIntText n = ReadIntPrefix(value);
    size_t pos = n.mFound ? n.mEnd : 0;
    while (pos < value.size() && IsCSpace(value[pos]))
        ++pos;
    if (n.mFound && pos < value.size()) {
        info.mId = std::string(TrimBlanks(value.substr(0, pos)));
        info.mComment = std::string(value.substr(pos));
    } else {
        info.mId = std::string(TrimBlanks(value));
    }
    return info;
}

int VDBTGridList::CountFilled() const {
    int n = 0;
    while (n < kDBTListSize && !mEntries[static_cast<size_t>(n)].mId.empty())
        ++n;
    return n;
}

void VDBTGridList::Clear() {
    for (auto& e : mEntries)
        e.Clear();
}

void VDBTGridList::ReadFrom(VMemIniFile& file) {
    Clear();
    VSection* section = file.FindSection(kDBTSection);
    if (!section)
        return;
    const int64_t count = section->GetInt(kDBTCountKey, 0);
    size_t taken = 0;
    for (const std::string& value : ReadNumberedValues(section, count, SIZE_MAX)) {
        if (taken >= static_cast<size_t>(kMaxDBTEntries))
            break;
        if (ReadReservedIdText(value).mKind == VReservedIdText::kNone)
            continue;
        mEntries[taken++] = SplitDBTValue(value);
    }
}

void VDBTGridList::ReadDBTIni(const std::filesystem::path& directory) {
    std::unique_ptr<VMemIniFile> file(MemIniOpen(DBTPath(directory).string(), kMemIniReadOnly));
    if (!file) {
        Clear();
        return;
    }
    ReadFrom(*file);
}

void VDBTGridList::WriteTo(VMemIniFile& file) const {
    VSection* section = file.GetSection(kDBTSection);
    section->Entries().Clear();
    unsigned count = 0;
    for (int i = 0; i < kMaxDBTEntries; ++i) {
        const sDBTInfo& e = mEntries[static_cast<size_t>(i)];
        if (!ReadReservedIdText(e.mId).IsReserved())
            continue;
        ++count;
        section->SetString(std::to_string(count), e.mId + " " + e.mComment);
    }
    section->SetInt(kDBTCountKey, count, true);
}

bool VDBTGridList::WriteDBTIni(const std::filesystem::path& directory) const {
    std::unique_ptr<VMemIniFile> file(MemIniOpen(DBTPath(directory).string(), kMemIniWritable));
    bool ok = false;
    if (file) {
        WriteTo(*file);
        ok = file->Flush();
    }
    if (!ok)
        LinkMessage(0, kDBTWriteError);
    return ok;
}

const sDBTInfo* VDBTIter::Next() {
    if (!mList)
        return nullptr;
    while (mPos < kDBTListSize) {
        const sDBTInfo& e = (*mList)[mPos++];
        if (ReadReservedIdText(e.mId).IsReserved())
            return &e;
    }
    return nullptr;
}

VDBTFileIter::VDBTFileIter() : VDBTFileIter(LinkProjectDirectory()) {}

VDBTFileIter::VDBTFileIter(const std::filesystem::path& directory) : VDBTIter(&mOwnList) {
    mOwnList.ReadDBTIni(directory);
}

std::string FormatReservedIds(const std::filesystem::path& directory, int section, int* counter) {
    int n = 1;
    if (counter)
        n = ++*counter;
    VResStr heading(kResDBTReportHeading);
    std::string out = FormatNumbers(heading.GetText(), {section, n});
    VDBTGridList list;
    list.ReadDBTIni(directory);
    VDBTIter it(&list);
    while (const sDBTInfo* e = it.Next()) {
        out += std::string(TrimBlanks(e->mId));
        out += '\t';
        out += std::string(TrimBlanks(e->mComment));
        out += '\n';
    }
    out += '\n';
    return out;
}

void WriteReservedIds(FILE* file, const std::filesystem::path& directory, int section,
                      int* counter) {
    std::string text = FormatReservedIds(directory, section, counter);
    if (file)
        std::fwrite(text.data(), 1, text.size(), file);
}
