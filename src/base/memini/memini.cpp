#include "base/memini/memini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/filenames/file_lookup.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"
#include "base/util/utf8.h"
#include "platform/system/sys_profile.h"

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8BomSize = 3;
// Sections with more entries than this get a hash index for key lookups.
constexpr size_t kIndexThreshold = 24;
// Number of sections from which section lookups use a hash index.
constexpr size_t kSectionIndexThreshold = 16;

inline char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// White space of the C locale (IsCSpace) is removed around keys and values.
inline std::string_view TrimWhite(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsCSpace(s[b]))
        ++b;
    while (e > b && IsCSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// A value as one line of the file: it ends at a NUL byte (which would make the file
// binary), and a line break (LF or CR LF) becomes a blank (it would start a new line, or
// section, of its own); white space around it is removed. A lone CR is kept, as reading
// keeps it.
std::string OneLineValue(std::string_view value) {
    const size_t nul = value.find('\0');
    if (nul != std::string_view::npos)
        value = value.substr(0, nul);
    value = TrimWhite(value);
    std::string v;
    v.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
            continue;
        v += value[i] == '\n' ? ' ' : value[i];
    }
    return v;
}

// Keys and requested names: blanks, tabs and stray CR around them are not part of them.
inline std::string_view TrimKey(std::string_view s) {
    if (!s.empty() && (IsCSpace(s.front()) || IsCSpace(s.back())))
        return TrimWhite(s);
    return s;
}

// The object keys of device files; entries use this spelling (sorted without regard
// to case).
constexpr std::string_view kKeyTable[] = {
    "AccessType", "DataType",   "DefaultValue",     "HighLimit",
    "LowLimit",   "ObjectType", "ParameterName",    "ParameterValue",
    "PDOMapping", "SubNumber",  "SupportedObjects",
};

// The key table's spelling of `key`, or `key` itself.
std::string_view StandardKey(std::string_view key) {
    if (key.size() < 8 || key.size() > 16)
        return key;
    char f = Fold(key[0]);
    for (std::string_view k : kKeyTable)
        if (k.size() == key.size() && Fold(k[0]) == f && MemIniNamesEqual(k, key))
            return k;
    return key;
}

struct FoldHash {
    size_t operator()(std::string_view s) const {
        uint64_t h = 1469598103934665603ull;
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(Fold(c))) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};
struct FoldEq {
    bool operator()(std::string_view a, std::string_view b) const { return MemIniNamesEqual(a, b); }
};

// Reads a value as "%i" into 32 bits; false when it does not begin with a number or the
// number does not fit into 32 bits (signed or unsigned).
bool ReadInt32(std::string_view text, int32_t& out) {
    if (text.empty())
        return false;
    VIntText r = ReadIntPrefix(text);
    if (!r.mFound || !r.Fits32())
        return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r.Signed())));
    return true;
}

std::string IntText(int64_t value, bool hex) {
    if (hex)
        return HexPrefixed(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    return std::to_string(value);
}

constexpr int kUtf16Le = 1;
constexpr int kUtf16Be = 2;

// UTF-16 bytes (without the byte-order mark) as UTF-8; false for an odd length or a
// broken surrogate pair.
bool Utf16ToUtf8(std::string_view in, bool bigEndian, std::string& out) {
    if (in.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(in.size());
    auto unit = [&](size_t i) {
        unsigned a = static_cast<unsigned char>(in[i]), b = static_cast<unsigned char>(in[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = 0; i < in.size(); i += 2) {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 2 >= in.size())
                return false;
            uint32_t lo = unit(i + 2);
            if (lo < 0xDC00 || lo > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        AppendUtf8(out, cp);
    }
    return true;
}

// UTF-8 text as UTF-16 with a byte-order mark. Bytes that are not valid UTF-8 (a value
// set from Windows-1252 text) are taken as Windows-1252's Latin-1 subset.
std::string Utf8ToUtf16(std::string_view in, bool bigEndian) {
    std::string out;
    out.reserve(in.size() * 2 + 2);
    auto put = [&](uint32_t u) {
        char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    put(0xFEFF);
    for (size_t i = 0; i < in.size();) {
        // Only a well-formed sequence is a character: anything else would write a file
        // that does not load.
        uint32_t cp = 0;
        size_t len = Utf8Sequence(in, i, cp);
        if (len == 0) {
            cp = static_cast<unsigned char>(in[i]);
            len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// True when reading would take the first bytes of `text` for a byte-order mark: the
// UTF-8 mark, or in a file written as bytes the UTF-16 marks.
bool StartsLikeByteOrderMark(std::string_view text, bool utf16) {
    if (text.substr(0, kUtf8BomSize) == std::string_view(kUtf8Bom, kUtf8BomSize))
        return true;
    const std::string_view head = text.substr(0, 2);
    return !utf16 && (head == "\xFF\xFE" || head == "\xFE\xFF");
}

int CopyOut(std::string_view text, char* buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    if (n > 0)
        std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace

bool MemIniNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

const char* MemIniLoadText(VMemIniLoad status) {
    switch (status) {
    case VMemIniLoad::kNotLoaded:
        return "not loaded";
    case VMemIniLoad::kOk:
        return "read";
    case VMemIniLoad::kMissing:
        return "file not found";
    case VMemIniLoad::kUnreadable:
        return "file cannot be read";
    case VMemIniLoad::kBinary:
        return "not a text file";
    case VMemIniLoad::kTooLarge:
        return "file too large";
    }
    return "unknown";
}

// ---------------------------------------------------------------------------
// VEntry

VEntry::VEntry(std::string_view key, std::optional<std::string_view> value) {
    key = TrimKey(key);
    std::string_view std = StandardKey(key);
    if (std.data() != key.data()) {
        mKey = std;
    } else {
        Store().key.assign(key);
        mKey = mOwned->key;
    }
    mChanged = true;
    if (value) {
        mHasValue = true;
        Store().value = OneLineValue(*value);
        mValue = mOwned->value;
    }
}

VEntry::Owned& VEntry::Store() {
    if (!mOwned)
        mOwned = std::make_unique<Owned>();
    return *mOwned;
}

bool VEntry::MatchesName(std::string_view name) const {
    if (mKey.empty())
        return false;
    return MemIniNamesEqual(mKey, TrimKey(name));
}

void VEntry::SetValue(std::optional<std::string_view> value) {
    mChanged = true;
    if (!value) {
        mHasValue = false;
        mValue = {};
        return;
    }
    std::string v = OneLineValue(*value); // the new text may point into the old one
    Store().value = std::move(v);
    mValue = mOwned->value;
    mHasValue = true;
}

// ---------------------------------------------------------------------------
// VSection

struct VMemIniFile::Index {
    std::unordered_map<std::string_view, VSection*, FoldHash, FoldEq> map;
};

struct VSection::Index {
    std::unordered_map<std::string_view, VEntry*, FoldHash, FoldEq> map;
    uint64_t revision = 0; // revision of the entry list it was made for
};

VSection::VSection(std::string_view name)
    : mName(name.substr(0, std::min(name.size(), kMemIniMaxSectionName))) {}

VSection::~VSection() = default;

void VSection::IndexAdd(VEntry* e) {
    // Called right after the entry was appended: the index stays in step when nothing
    // else changed the list since it was made.
    if (mIndex && mIndex->revision + 1 == mEntries.Revision()) {
        if (!e->mKey.empty() && !e->IsHidden())
            mIndex->map.emplace(e->mKey, e);
        mIndex->revision = mEntries.Revision();
        return;
    }
    mIndex.reset();
}

void VSection::DropIndex() {
    mIndex.reset();
}

VEntry* VSection::FindEntry(std::string_view key) const {
    key = TrimKey(key);
    if (key.empty())
        return nullptr;
    const auto& raw = mEntries.Raw();
    if (mIndex && mIndex->revision != mEntries.Revision())
        mIndex.reset(); // the list was changed directly
    if (raw.size() > kIndexThreshold) {
        if (!mIndex) {
            mIndex = std::make_unique<Index>();
            mIndex->map.reserve(raw.size());
            for (auto& p : raw)
                if (!p->mKey.empty() && !p->IsHidden())
                    mIndex->map.emplace(p->mKey, p.get());
            mIndex->revision = mEntries.Revision();
        }
        auto it = mIndex->map.find(key);
        return it == mIndex->map.end() ? nullptr : it->second;
    }
    for (auto& p : raw) {
        const VEntry* e = p.get();
        if (e->mKey.size() == key.size() && !e->IsHidden() && MemIniNamesEqual(e->mKey, key))
            return p.get();
    }
    return nullptr;
}

int VSection::GetString(std::string_view key, std::string_view def, char* buffer, int size) const {
    const VEntry* e = FindEntry(key);
    if (!e)
        return CopyOut(def, buffer, size);
    return CopyOut(e->mHasValue ? e->mValue : std::string_view(), buffer, size);
}

std::string VSection::GetValueText(std::string_view key) const {
    const VEntry* e = FindEntry(key);
    return e ? e->GetValueText() : std::string();
}

std::string VSection::GetTextDefault(std::string_view key, std::string_view def) const {
    const VEntry* e = FindEntry(key);
    return e ? e->GetValueText() : std::string(def);
}

int32_t VSection::GetInt(std::string_view key, int32_t def) const {
    const VEntry* e = FindEntry(key);
    if (!e || !e->mHasValue)
        return def;
    int32_t v;
    return ReadInt32(e->mValue, v) ? v : def;
}

bool VSection::GetBool(std::string_view key, bool def) const {
    const VEntry* e = FindEntry(key);
    if (e && e->mHasValue) {
        if (std::optional<bool> b = BoolFromLetter(e->mValue))
            return *b;
    }
    return GetInt(key, def ? 1 : 0) != 0;
}

std::optional<bool> BoolFromLetter(std::string_view value) {
    if (value.empty())
        return std::nullopt;
    switch (value.front()) {
    case 'J':
    case 'j':
    case 'Y':
    case 'y':
    case 'T':
    case 't':
        return true;
    case 'N':
    case 'n':
    case 'F':
    case 'f':
        return false;
    default:
        return std::nullopt;
    }
}

void VSection::SetString(std::string_view key, std::string_view value) {
    const std::string line = OneLineValue(value);
    const std::string_view v = line;
    VEntry* e = FindEntry(key);
    if (!e) {
        AddEntry(key, v);
        return;
    }
    if (!e->mHasValue || e->mValue.empty()) {
        if (!v.empty())
            e->SetValue(v);
        return;
    }
    if (v.empty() || v != e->mValue)
        e->SetValue(v);
}

void VSection::SetInt(std::string_view key, int64_t value, bool hex) {
    VEntry* e = FindEntry(key);
    if (!e) {
        AddEntry(key, IntText(value, hex));
        return;
    }
    if (e->mHasValue && !e->mValue.empty()) {
        int32_t present;
        if (ReadInt32(e->mValue, present) &&
            static_cast<uint32_t>(present) == static_cast<uint32_t>(static_cast<uint64_t>(value)))
            return;
    }
    e->SetValue(IntText(value, hex));
}

VEntry* VSection::AddEntry(std::string_view key, std::optional<std::string_view> value) {
    VEntry* e = mEntries.Append(new VEntry(key, value));
    IndexAdd(e);
    return e;
}

void VSection::DeleteKey(std::string_view key) {
    VEntry* e = FindEntry(key);
    if (!e)
        return;
    DropIndex();
    mEntries.Remove(e);
}

// ---------------------------------------------------------------------------
// Parsing

class VMemIniParser {
public:
    static void Parse(VMemIniFile& f, std::shared_ptr<const std::string> buffer);
};

void VMemIniParser::Parse(VMemIniFile& f, std::shared_ptr<const std::string> buffer) {
    const std::string& data = *buffer;
    const char* base = data.data();
    size_t size = data.size();
    size_t pos = 0;
    const unsigned char b0 = size >= 2 ? static_cast<unsigned char>(base[0]) : 0;
    const unsigned char b1 = size >= 2 ? static_cast<unsigned char>(base[1]) : 0;
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
        // UTF-16: parsed as UTF-8, written back in UTF-16.
        auto utf8 = std::make_shared<std::string>();
        bool bigEndian = b0 == 0xFE;
        if (!Utf16ToUtf8(std::string_view(base + 2, size - 2), bigEndian, *utf8)) {
            f.mLoadStatus = VMemIniLoad::kBinary;
            return;
        }
        Parse(f, std::move(utf8));
        if (f.mLoadStatus != VMemIniLoad::kBinary)
            f.mUtf16 = bigEndian ? kUtf16Be : kUtf16Le;
        return;
    }
    if (size >= kUtf8BomSize && std::memcmp(base, kUtf8Bom, kUtf8BomSize) == 0) {
        f.mPrefix.assign(kUtf8Bom, kUtf8BomSize);
        pos = kUtf8BomSize;
    }
    // NUL padding at the end (files stored in a device's memory) is kept aside; a NUL
    // anywhere else means the file is not text.
    if (const void* nul = std::memchr(base + pos, '\0', size - pos)) {
        size_t at = static_cast<const char*>(nul) - base;
        for (size_t i = at; i < size; ++i)
            if (base[i] != '\0') {
                f.mPrefix.clear();
                f.mLoadStatus = VMemIniLoad::kBinary;
                return;
            }
        f.mSuffix.assign(base + at, size - at);
        size = at;
    }
    if (const void* nl = std::memchr(base + pos, '\n', size - pos)) {
        size_t at = static_cast<const char*>(nl) - base;
        f.mLineEnd = (at > pos && base[at - 1] == '\r') ? "\r\n" : "\n";
    }
    f.mBuffer = buffer;

    VSection* cur = nullptr;
    while (pos < size) {
        const char* lineStart = base + pos;
        const char* nl = static_cast<const char*>(std::memchr(lineStart, '\n', size - pos));
        size_t rawLen = nl ? static_cast<size_t>(nl - lineStart) + 1 : size - pos;
        size_t contentLen = nl ? rawLen - 1 : rawLen;
        // A CR before the LF is part of the line end; so is a CR that ends the last line,
        // which writing completes to a line end when more lines follow.
        if (contentLen > 0 && lineStart[contentLen - 1] == '\r')
            --contentLen;
        std::string_view raw(lineStart, rawLen);
        std::string_view content(lineStart, contentLen);
        pos += rawLen;

        if (!content.empty() && content[0] == '[') {
            std::string_view name = content.substr(1);
            size_t close = name.find(']');
            if (close != std::string_view::npos)
                name = name.substr(0, close);
            cur = f.mSections.Append(new VSection(name));
            cur->mEntries.Reserve(8);
            cur->mRawHeader = raw;
            cur->mBuffer = buffer;
            continue;
        }
        if (!cur) {
            cur = f.mSections.Append(new VSection(""));
            cur->mImplicit = true;
            cur->mBuffer = buffer;
        }
        const char* eq = static_cast<const char*>(std::memchr(content.data(), '=', content.size()));
        std::string_view key, value;
        size_t valueStart = 0;
        if (eq) {
            size_t k = static_cast<size_t>(eq - content.data());
            key = TrimKey(content.substr(0, k));
            size_t vb = k + 1, ve = content.size();
            while (vb < ve && IsCSpace(content[vb]))
                ++vb;
            while (ve > vb && IsCSpace(content[ve - 1]))
                --ve;
            value = content.substr(vb, ve - vb);
            valueStart = vb;
        } else {
            key = TrimKey(content);
        }
        VEntry* master = key.empty() ? nullptr : cur->FindEntry(key);
        VEntry* e = new VEntry();
        e->mRaw = raw;
        if (master) {
            // A repeated key: its value replaces the first entry's; the line itself is
            // kept only to be written back.
            master->mHasValue = eq != nullptr;
            master->mValue = value;
            master->mHasShadows = true;
            e->mKey = key;
            e->mShadowOf = master;
            cur->mEntries.Append(e);
            cur->IndexAdd(e);
            continue;
        }
        e->mKey = StandardKey(key);
        e->mHasValue = eq != nullptr;
        e->mValue = value;
        e->mValueStart = static_cast<uint32_t>(valueStart);
        cur->mEntries.Append(e);
        cur->IndexAdd(e);
    }
}

// ---------------------------------------------------------------------------
// VMemIniFile

VMemIniFile::VMemIniFile() = default;

VMemIniFile::~VMemIniFile() = default;

void VMemIniFile::Clear() {
    mCached = nullptr;
    mIndex.reset();
    mSections.Clear();
    mSectionsRevision = mSections.Revision();
    mPrefix.clear();
    mSuffix.clear();
    mBuffer.reset();
    mLineEnd = "\n";
    mUtf16 = 0;
}

void VMemIniFile::SetPath(std::string_view fileName) {
    mPath = fileName.empty() ? std::string() : gResolveFileName(fileName);
}

bool VMemIniFile::Load(std::string_view fileName, int mode) {
    Clear();
    mReadOnly = mode != kMemIniWritable;
    mWasRead = false;
    SetPath(fileName);
    mLoadStatus = VMemIniLoad::kMissing;
    if (mPath.empty())
        return false;

    // Without O_NONBLOCK the open of a named pipe waits for a writer that may never come;
    // anything but a regular file is refused below, and for one the flag changes nothing.
    int fd = ::open(mPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        mLoadStatus =
            errno == ENOENT || errno == ENOTDIR ? VMemIniLoad::kMissing : VMemIniLoad::kUnreadable;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        mLoadStatus = VMemIniLoad::kUnreadable;
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > kMemIniMaxFileSize) {
        ::close(fd);
        mLoadStatus = VMemIniLoad::kTooLarge;
        return false;
    }
    auto buffer = std::make_shared<std::string>();
    buffer->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == buffer->size()) {
            // The file may have grown since fstat: read on until the end.
            if (buffer->size() >= kMemIniMaxFileSize) {
                char probe;
                ssize_t r = ::read(fd, &probe, 1);
                if (r > 0) {
                    ::close(fd);
                    mLoadStatus = VMemIniLoad::kTooLarge;
                    return false;
                }
                break;
            }
            buffer->resize(std::max<size_t>(buffer->size() * 2, 4096));
        }
        ssize_t r = ::read(fd, buffer->data() + got, buffer->size() - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            mLoadStatus = VMemIniLoad::kUnreadable;
            return false;
        }
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    buffer->resize(got);

    mLoadStatus = VMemIniLoad::kOk;
    VMemIniParser::Parse(*this, std::move(buffer));
    if (mLoadStatus != VMemIniLoad::kOk) {
        Clear();
        return false;
    }
    mWasRead = true;
    return true;
}

bool VMemIniFile::LoadFromText(std::string bytes) {
    Clear();
    mLoadStatus = VMemIniLoad::kNotLoaded;
    VMemIniParser::Parse(*this, std::make_shared<const std::string>(std::move(bytes)));
    if (mLoadStatus == VMemIniLoad::kBinary) {
        Clear();
        mLoadStatus = VMemIniLoad::kBinary;
        return false;
    }
    return true;
}

std::string VMemIniFile::ToText() const {
    std::string out;
    out.reserve((mBuffer ? mBuffer->size() : 0) + 256);
    out += mPrefix;
    bool atLineStart = true;
    // Inlined: it runs once per line, and as a call of its own it made the whole text a
    // third slower to build.
    auto emit = [&](std::string_view s) __attribute__((always_inline)) {
        if (s.empty())
            return;
        // A last line without its line end gets one; one that ends in a lone CR gets the
        // LF that makes it a line end, so the line reads as it did.
        if (!atLineStart)
            out += out.back() == '\r' ? std::string_view("\n") : std::string_view(mLineEnd);
        out.append(s.data(), s.size());
        atLineStart = s.back() == '\n';
    };
    std::string line;
    const auto& sections = mSections.Raw();
    // A new section gets a blank line in front, but not as the file's first line when a
    // later section has the empty name: the blank line would read as a first section of
    // that name and hide it.
    bool blankHides = false;
    for (size_t i = 1; i < sections.size(); ++i)
        blankHides = blankHides || sections[i]->mName.empty();
    for (size_t i = 0; i < sections.size(); ++i) {
        const VSection* s = sections[i].get();
        if (!s->mRawHeader.empty()) {
            emit(s->mRawHeader);
        } else if (!(s->mImplicit || (i == 0 && s->mName.empty()))) {
            const bool firstLine = out.size() == mPrefix.size();
            line = firstLine && blankHides ? std::string() : mLineEnd;
            line += '[';
            line += s->mName;
            line += ']';
            line += mLineEnd;
            emit(line);
        }
        for (const auto& p : s->mEntries.Raw()) {
            const VEntry* e = p.get();
            if (e->mShadowOf) {
                if (!e->mShadowOf->mChanged)
                    emit(e->mRaw);
                continue;
            }
            if (!e->mChanged && !e->mRaw.empty()) {
                emit(e->mRaw);
                continue;
            }
            if (e->mKey.empty())
                continue;
            if (e->mHasValue && e->mValue.empty())
                continue;
            std::string_view lineEnd = mLineEnd;
            bool rawHadValue = false;
            if (!e->mRaw.empty()) {
                std::string_view r = e->mRaw;
                size_t content = r.size();
                if (content && r[content - 1] == '\n') {
                    --content;
                    if (content && r[content - 1] == '\r')
                        --content;
                }
                lineEnd = r.substr(content);
                rawHadValue = r.substr(0, content).find('=') != std::string_view::npos;
            }
            line.clear();
            if (!e->mHasValue) {
                line = e->mKey;
            } else if (rawHadValue) {
                line.assign(e->mRaw.substr(0, e->mValueStart));
                line += e->mValue;
            } else {
                line = e->mKey;
                line += '=';
                line += e->mValue;
            }
            line += lineEnd;
            emit(line);
        }
    }
    out += mSuffix;
    // Text whose first bytes would read as a byte-order mark (a key made of such bytes)
    // gets a mark of its own in front, so that reading takes only that one away.
    if (mPrefix.empty() && StartsLikeByteOrderMark(out, mUtf16 != 0))
        out.insert(0, kUtf8Bom, kUtf8BomSize);
    if (mUtf16)
        return Utf8ToUtf16(out, mUtf16 == kUtf16Be);
    return out;
}

std::string VMemIniFile::UnwritableText() const {
    for (const auto& sp : mSections.Raw()) {
        const VSection* s = sp.get();
        // Made only for a message: this check runs over every section of every file written.
        auto where = [s] { return "[" + std::string(s->mName) + "]"; };
        if (s->mRawHeader.empty() && !s->mImplicit &&
            s->mName.find_first_of(std::string_view("]\n\0", 3)) != std::string::npos)
            return "the section name " + where() +
                   " cannot be written: it holds \"]\" or a line break";
        for (const auto& ep : s->mEntries.Raw()) {
            const VEntry* e = ep.get();
            if (!e->mChanged || e->mShadowOf || e->mKey.empty() ||
                (e->mHasValue && e->mValue.empty()))
                continue; // written as read, or not written at all
            const std::string_view key = e->mKey;
            if (key.front() == '[')
                return "the key \"" + std::string(key) + "\" of " + where() +
                       " cannot be written: it would read back as a section header";
            if (key.find_first_of(std::string_view("=\n\0", 3)) != std::string_view::npos)
                return "the key \"" + std::string(key) + "\" of " + where() +
                       " cannot be written: it holds \"=\" or a line break";
        }
    }
    return {};
}

bool VMemIniFile::Flush() {
    mWriteError.clear();
    if (mReadOnly)
        return true;
    if (mPath.empty()) {
        mWriteError = "no file name";
        return false;
    }
    if (mLoadStatus == VMemIniLoad::kUnreadable || mLoadStatus == VMemIniLoad::kBinary ||
        mLoadStatus == VMemIniLoad::kTooLarge) {
        mWriteError = std::string("not overwritten, the existing file was not loaded (") +
                      MemIniLoadText(mLoadStatus) + "): " + mPath;
        return false;
    }
    // What would not read back as it is held is not written at all.
    mWriteError = UnwritableText();
    if (!mWriteError.empty())
        return false;
    // A symbolic link stays a link: the file it points to is replaced.
    std::string target = mPath;
    struct stat st {};
    if (::lstat(mPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(mPath.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    std::string err;
    if (!sys::WriteFileAtomically(target, ToText(), &err)) {
        mWriteError = err.empty() ? "cannot write " + mPath : err;
        return false;
    }
    return true;
}

void VMemIniFile::Revalidate() {
    if (mSectionsRevision != mSections.Revision()) {
        mCached = nullptr;
        mIndex.reset();
        mSectionsRevision = mSections.Revision();
    }
}

void VMemIniFile::BuildIndex() {
    mIndex = std::make_unique<Index>();
    mIndex->map.reserve(mSections.Raw().size());
    for (auto& p : mSections.Raw())
        mIndex->map.emplace(p->mName, p.get());
}

VSection* VMemIniFile::FindSection(std::string_view name) {
    Revalidate();
    if (mCached && mCached->MatchesName(name))
        return mCached;
    VSection* found = nullptr;
    if (mSections.Raw().size() > kSectionIndexThreshold) {
        if (!mIndex)
            BuildIndex();
        auto it = mIndex->map.find(name);
        if (it != mIndex->map.end())
            found = it->second;
    } else {
        for (auto& p : mSections.Raw())
            if (p->MatchesName(name)) {
                found = p.get();
                break;
            }
    }
    if (found)
        mCached = found;
    return found;
}

VSection* VMemIniFile::GetSection(std::string_view name) {
    if (VSection* s = FindSection(name))
        return s;
    return AddSection(new VSection(name));
}

VSection* VMemIniFile::AddSection(VSection* section) {
    if (!section)
        return nullptr;
    Revalidate();
    mSections.Append(section);
    if (mIndex)
        mIndex->map.emplace(section->mName, section);
    mSectionsRevision = mSections.Revision();
    mCached = section;
    return section;
}

VSection* VMemIniFile::FirstSection() {
    Revalidate();
    VSection* s = mSections.First();
    if (s)
        mCached = s;
    return s;
}

VSection* VMemIniFile::NextSection() {
    Revalidate();
    VSection* s = mSections.Next();
    if (s)
        mCached = s;
    return s;
}

bool VMemIniFile::DeleteSection(std::string_view name) {
    for (auto& p : mSections.Raw()) {
        if (p->MatchesName(name)) {
            mSections.Remove(p.get());
            mCached = nullptr;
            mIndex.reset();
            mSectionsRevision = mSections.Revision();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// VAutoMemIniFile

VAutoMemIniFile::~VAutoMemIniFile() {
    if (mFile)
        MemIniClose(mFile);
}

VMemIniFile* VAutoMemIniFile::Get() {
    if (!mFile)
        mFile = MemIniOpen(mName, mMode);
    return mFile;
}

// ---------------------------------------------------------------------------
// File-level functions

VMemIniFile* MemIniOpen(std::string_view fileName, int mode) {
    auto* f = new VMemIniFile();
    f->Load(fileName, mode);
    return f;
}

int MemIniWasRead(const VMemIniFile* file) {
    return file && file->WasRead() ? 1 : 0;
}

int MemIniFlush(VMemIniFile* file) {
    return file && file->Flush() ? 1 : 0;
}

int MemIniClose(VMemIniFile* file) {
    if (!file)
        return 0;
    int r = MemIniFlush(file);
    delete file;
    return r;
}

int MemIniFree(VMemIniFile* file) {
    if (!file)
        return 0;
    delete file;
    return 1;
}

const char* MemIniGetFileName(const VMemIniFile* file) {
    if (!file || file->GetPath().empty())
        return nullptr;
    return file->GetPath().c_str();
}

int MemIniHasKey(std::string_view section, std::string_view key, VMemIniFile* file) {
    if (!file)
        return 0;
    VSection* s = file->FindSection(section);
    return s && s->HasKey(key) ? 1 : 0;
}

int MemIniGetString(std::string_view section, std::string_view key, std::string_view def,
                    char* buffer, int size, VMemIniFile* file) {
    if (!file) {
        CopyOut("", buffer, size);
        return 0;
    }
    VSection* s = file->FindSection(section);
    if (!s)
        return CopyOut(def, buffer, size);
    return s->GetString(key, def, buffer, size);
}

int32_t MemIniGetInt(std::string_view section, std::string_view key, int32_t def,
                     VMemIniFile* file) {
    VSection* s = file ? file->FindSection(section) : nullptr;
    return s ? s->GetInt(key, def) : def;
}

bool MemIniGetBool(std::string_view section, std::string_view key, bool def, VMemIniFile* file) {
    VSection* s = file ? file->FindSection(section) : nullptr;
    return s ? s->GetBool(key, def) : def;
}

std::string MemIniGetText(std::string_view section, std::string_view key, VMemIniFile* file) {
    VSection* s = file ? file->FindSection(section) : nullptr;
    return s ? s->GetValueText(key) : std::string();
}

std::string MemIniGetTextDefault(std::string_view section, std::string_view key, VMemIniFile* file,
                                 std::string_view def) {
    VSection* s = file ? file->FindSection(section) : nullptr;
    return s ? s->GetTextDefault(key, def) : std::string(def);
}

void MemIniGetSectionText(std::string_view section, std::string& result, VMemIniFile* file,
                          bool withHeader) {
    result.clear();
    VSection* s = file ? file->FindSection(section) : nullptr;
    if (!s)
        return;
    if (withHeader) {
        result += '[';
        result += s->GetName();
        result += "]\n";
    }
    for (const VEntry* e : s->Entries()) {
        if (!e->GetKey().empty()) {
            result += e->GetKey();
            if (auto v = e->GetValue()) {
                result += '=';
                result += *v;
            }
        }
        result += '\n';
    }
}

std::optional<std::string_view> MemIniFindNumbered(std::string_view section, long n,
                                                   VMemIniFile* file) {
    VSection* s = file ? file->FindSection(section) : nullptr;
    if (!s)
        return std::nullopt;
    char key[32];
    std::snprintf(key, sizeof key, "%ld", n);
    if (const VEntry* e = s->FindEntry(key); e && e->HasValue())
        return e->GetValue();
    std::snprintf(key, sizeof key, "0x%lx", static_cast<unsigned long>(n));
    if (const VEntry* e = s->FindEntry(key); e && e->HasValue())
        return e->GetValue();
    return std::nullopt;
}

int MemIniSetString(std::string_view section, std::string_view key, std::string_view value,
                    VMemIniFile* file) {
    if (!file)
        return 0;
    file->GetSection(section)->SetString(key, value);
    return static_cast<int>(value.size());
}

int MemIniSetHex(std::string_view section, std::string_view key, int64_t value, VMemIniFile* file) {
    if (!file)
        return 0;
    file->GetSection(section)->SetInt(key, value, true);
    return 1;
}

int MemIniSetDec(std::string_view section, std::string_view key, int64_t value, VMemIniFile* file) {
    if (!file)
        return 0;
    file->GetSection(section)->SetInt(key, value, false);
    return 1;
}

int MemIniDeleteSection(std::string_view section, VMemIniFile* file) {
    return file && file->DeleteSection(section) ? 1 : 0;
}
