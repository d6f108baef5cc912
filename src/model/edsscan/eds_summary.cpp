#include "model/edsscan/eds_summary.h"

#include "base/memini/memini.h"
#include "base/types/int_text.h"
#include "base/util/str_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

VEDSDirectory gEDSDirectory;

bool VVendor::IsSame(const VVendor& other) const {
    if (number != 0 && other.number != 0)
        return number == other.number;
    return MemIniNamesEqual(name, other.name);
}

uint32_t ScanNumber(const std::string& text) {
    const VIntText number = ReadIntPrefix(text);
    if (!number.mFound || !number.Fits32())
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(number.Signed()));
}

const char* EdsScanStatusText(VEdsScanStatus status) {
    switch (status) {
    case VEdsScanStatus::kOk:
        return MemIniLoadText(VMemIniLoad::kOk);
    case VEdsScanStatus::kUnreadable:
        return MemIniLoadText(VMemIniLoad::kUnreadable);
    case VEdsScanStatus::kBinary:
        return MemIniLoadText(VMemIniLoad::kBinary);
    case VEdsScanStatus::kTooLarge:
        return MemIniLoadText(VMemIniLoad::kTooLarge);
    case VEdsScanStatus::kNoSections:
        return "no sections, not a device description";
    }
    return "unknown";
}

namespace {

/// Bytes read at a time.
constexpr size_t kChunk = 16 * 1024;

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

/// The sections the scanner reads, numbered as VEDSInfo::Take takes them.
constexpr const char* kSections[] = {"DeviceInfo", "FileInfo", "1000"};
constexpr int kSectionCount = 3;
constexpr int kDeviceInfo = 0;
constexpr int kFileInfo = 1;
constexpr int kDeviceType = 2;
constexpr int kOtherSection = -1;

int SectionOf(std::string_view name) {
    for (int i = 0; i < kSectionCount; ++i)
        if (MemIniNamesEqual(name, kSections[i]))
            return i;
    return kOtherSection;
}

/// The text without the white space of the C locale around it, as the INI engine trims
/// keys and values.
std::string_view TrimWhite(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsCSpace(text[b]))
        ++b;
    while (e > b && IsCSpace(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

/// Reads bytes into the buffer: fills it, fewer only at the end; 0 at the end.
using VByteSource = std::function<size_t(char* buffer, size_t size)>;

/// The lines of a device file's bytes, split as the INI engine splits them: at "\n", a
/// CR before it (or at the end of the last line) not part of the line, the text ending at
/// the first NUL byte. A line is kept up to kEdsScanMaxLine bytes, and no more than
/// kMemIniMaxFileSize bytes are read.
class VLineReader {
public:
    explicit VLineReader(const VByteSource& read) : mRead(read), mBuffer(kChunk) {}

    /// The first `n` bytes (fewer when the file is shorter), read ahead.
    std::string_view Head(size_t n) {
        if (mEnd == 0)
            Fill();
        return {mBuffer.data() + mPos, std::min(n, mEnd - mPos)};
    }
    /// Passes over bytes read ahead by Head (a byte-order mark).
    void Skip(size_t n) { mPos = std::min(mEnd, mPos + n); }
    /// The next line; false at the end of the text.
    bool Next(std::string& line);
    /// Appends every byte from here to the end of the file.
    void ReadRest(std::string& out);
    /// kBinary when bytes other than NUL followed a NUL byte, kTooLarge when the file went
    /// on beyond kMemIniMaxFileSize, else kOk.
    VEdsScanStatus Status() const { return mStatus; }

private:
    bool Fill();
    /// At a NUL byte: the text ends, and only NUL padding may follow.
    void CheckPadding();

    const VByteSource& mRead;
    std::vector<char> mBuffer;
    size_t mPos = 0;
    size_t mEnd = 0;
    uint64_t mTotal = 0;
    bool mAtFileEnd = false;
    bool mTextEnded = false;
    VEdsScanStatus mStatus = VEdsScanStatus::kOk;
};

bool VLineReader::Fill() {
    mPos = mEnd = 0;
    if (mAtFileEnd)
        return false;
    if (mTotal >= kMemIniMaxFileSize) {
        char probe;
        if (mRead(&probe, 1) > 0)
            mStatus = VEdsScanStatus::kTooLarge;
        mAtFileEnd = true;
        return false;
    }
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(mBuffer.size(), kMemIniMaxFileSize - mTotal));
    mEnd = mRead(mBuffer.data(), want);
    mTotal += mEnd;
    mAtFileEnd = mEnd < want;
    return mEnd > 0;
}

bool VLineReader::Next(std::string& line) {
    line.clear();
    if (mTextEnded)
        return false;
    size_t length = 0; // of the whole line, the part passed over included
    for (;;) {
        if (mPos == mEnd && !Fill()) {
            mTextEnded = true;
            break;
        }
        const char* begin = mBuffer.data() + mPos;
        const size_t available = mEnd - mPos;
        const auto* lineEnd = static_cast<const char*>(std::memchr(begin, '\n', available));
        size_t piece = lineEnd ? static_cast<size_t>(lineEnd - begin) : available;
        const auto* nul = static_cast<const char*>(std::memchr(begin, '\0', piece));
        if (nul)
            piece = static_cast<size_t>(nul - begin);
        if (line.size() < kEdsScanMaxLine)
            line.append(begin, std::min(piece, kEdsScanMaxLine - line.size()));
        length += piece;
        mPos += piece;
        if (nul) {
            CheckPadding();
            mTextEnded = true;
            break;
        }
        if (lineEnd) {
            ++mPos;
            break;
        }
    }
    if (length == line.size() && !line.empty() && line.back() == '\r')
        line.pop_back();
    return length > 0 || !mTextEnded;
}

void VLineReader::CheckPadding() {
    do {
        if (std::any_of(mBuffer.data() + mPos, mBuffer.data() + mEnd,
                        [](char c) { return c != '\0'; })) {
            mStatus = VEdsScanStatus::kBinary;
            return;
        }
    } while (Fill());
}

void VLineReader::ReadRest(std::string& out) {
    do
        out.append(mBuffer.data() + mPos, mEnd - mPos);
    while (Fill());
}

} // namespace

void VEDSInfo::Forget(VEdsScanStatus status) {
    std::string fileName = std::move(mFileName);
    *this = VEDSInfo();
    mFileName = std::move(fileName);
    mStatus = status;
}

void VEDSInfo::Take(int section, std::string_view key, std::string_view raw) {
    key = TrimWhite(key);
    std::string value = TrimAndUnquote(TrimWhite(raw));
    switch (section) {
    case kDeviceInfo:
        if (MemIniNamesEqual(key, "VendorName"))
            mVendor.name = std::move(value);
        else if (MemIniNamesEqual(key, "VendorNumber"))
            mVendor.number = ScanNumber(value);
        else if (MemIniNamesEqual(key, "ProductName"))
            mProductName = std::move(value);
        else if (MemIniNamesEqual(key, "ProductVersion"))
            mProductVersion = std::move(value);
        else if (MemIniNamesEqual(key, "ProductRevision"))
            mProductRevision = std::move(value);
        break;
    case kFileInfo:
        if (MemIniNamesEqual(key, "Description"))
            mDescription = std::move(value);
        break;
    case kDeviceType:
        if (MemIniNamesEqual(key, "DefaultValue"))
            mProfile = static_cast<uint16_t>(ScanNumber(value) & 0xFFFFu);
        break;
    default:
        break;
    }
}

VEdsScanStatus VEDSInfo::ScanBytes(const VByteSource& read) {
    VLineReader reader(read);
    const std::string_view head = reader.Head(2);
    if (head == "\xFF\xFE" || head == "\xFE\xFF") {
        // UTF-16 is read whole, and the INI engine makes UTF-8 of it as it does for the
        // device model.
        std::string bytes;
        reader.ReadRest(bytes);
        if (reader.Status() != VEdsScanStatus::kOk)
            return reader.Status();
        VMemIniFile ini;
        if (!ini.LoadFromText(std::move(bytes)))
            return VEdsScanStatus::kBinary;
        bool named = false;
        for (const VSection* s : ini.Sections())
            named = named || !s->GetName().empty();
        for (int i = 0; i < kSectionCount; ++i)
            if (const VSection* s = ini.FindSection(kSections[i]))
                for (const VEntry* e : s->Entries())
                    Take(i, e->GetKey(), e->GetValueText());
        return named ? VEdsScanStatus::kOk : VEdsScanStatus::kNoSections;
    }
    if (reader.Head(3) == kUtf8Bom)
        reader.Skip(3);
    int current = kOtherSection;
    bool seen[kSectionCount] = {};
    bool named = false;
    std::string line;
    while (reader.Next(line)) {
        if (!line.empty() && line.front() == '[') {
            if (std::all_of(std::begin(seen), std::end(seen), [](bool s) { return s; }))
                break;
            std::string_view name(line);
            name.remove_prefix(1);
            name = name.substr(0, name.find(']'));
            named = named || !name.empty();
            current = SectionOf(name);
            // Only the first section of a name counts, as the loader's lookups find it.
            if (current != kOtherSection && std::exchange(seen[current], true))
                current = kOtherSection;
            continue;
        }
        if (current == kOtherSection)
            continue;
        const size_t eq = line.find('=');
        Take(current, std::string_view(line).substr(0, eq),
             eq == std::string::npos ? std::string_view() : std::string_view(line).substr(eq + 1));
    }
    if (reader.Status() != VEdsScanStatus::kOk)
        return reader.Status();
    return named ? VEdsScanStatus::kOk : VEdsScanStatus::kNoSections;
}

bool VEDSInfo::Scan(std::istream& in) {
    Forget(VEdsScanStatus::kOk);
    std::streambuf* buffer = in.rdbuf();
    const VEdsScanStatus status = ScanBytes([buffer](char* to, size_t size) -> size_t {
        const std::streamsize got =
            buffer ? buffer->sgetn(to, static_cast<std::streamsize>(size)) : 0;
        return got > 0 ? static_cast<size_t>(got) : 0;
    });
    if (status != VEdsScanStatus::kOk)
        Forget(status);
    return status == VEdsScanStatus::kOk;
}

bool VEDSInfo::Read(const std::string& path) {
    mFileName = std::filesystem::path(path).filename().string();
    Forget(VEdsScanStatus::kOk);
    // Opened without waiting: a pipe or device of that name is refused below instead of
    // waited on (the flag changes nothing for a regular file).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    VEdsScanStatus status = VEdsScanStatus::kUnreadable;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        status = VEdsScanStatus::kUnreadable;
    } else if (static_cast<uint64_t>(st.st_size) > kMemIniMaxFileSize) {
        status = VEdsScanStatus::kTooLarge;
    } else {
        bool failed = false;
        status = ScanBytes([fd, &failed](char* to, size_t size) {
            size_t got = 0;
            while (got < size) {
                const ssize_t r = ::read(fd, to + got, size - got);
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0) {
                    failed = r < 0;
                    break;
                }
                got += static_cast<size_t>(r);
            }
            return got;
        });
        if (failed)
            status = VEdsScanStatus::kUnreadable;
    }
    if (fd >= 0)
        ::close(fd);
    if (status != VEdsScanStatus::kOk)
        Forget(status);
    return status == VEdsScanStatus::kOk;
}

void VEDSDirectory::SetDirectory(const std::string& path) {
    if (path != mDirectory)
        mLoaded = false;
    mDirectory = path;
}

void VEDSDirectory::Clear() {
    mEntries.clear();
    mLeftOut.clear();
    mLoaded = false;
}

const VEDSInfo* VEDSDirectory::Get(int i) const {
    return i >= 0 && i < GetCount() ? mEntries[static_cast<size_t>(i)].get() : nullptr;
}

void VEDSDirectory::Load(const VEdsScanProgress& progress) {
    if (mLoaded)
        return;
    mEntries.clear();
    mLeftOut.clear();
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(mDirectory.empty() ? "." : mDirectory, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (name.size() > 4 &&
            MemIniNamesEqual(std::string_view(name).substr(name.size() - 4), ".eds"))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    const int total = static_cast<int>(names.size());
    int done = 0;
    for (const std::string& name : names) {
        auto info = std::make_unique<VEDSInfo>();
        if (info->Read((fs::path(mDirectory.empty() ? "." : mDirectory) / name).string()))
            mEntries.push_back(std::move(info));
        else
            mLeftOut.push_back({name, info->GetStatus()});
        if (progress)
            progress(++done, total);
    }
    mLoaded = true;
}

std::string DeviceProfileName(uint16_t profile) {
    struct Known {
        uint16_t number;
        const char* name;
    };
    static constexpr Known kKnown[] = {
        {301, "Communication profile"},
        {401, "Generic I/O modules"},
        {402, "Drives and motion control"},
        {404, "Measuring devices and closed-loop controllers"},
        {405, "IEC 61131-3 programmable devices"},
        {406, "Encoders"},
        {408, "Fluid power technology"},
        {410, "Inclinometers"},
        {413, "Truck gateways"},
        {415, "Road construction machinery"},
        {417, "Lift control systems"},
        {418, "Battery modules"},
        {419, "Battery chargers"},
        {443, "SIIS level-2 devices"},
        {447, "Special-purpose car add-on devices"},
    };
    if (profile == 0)
        return "No device profile";
    for (const Known& k : kKnown)
        if (k.number == profile)
            return std::to_string(profile) + " " + k.name;
    return "Profile " + std::to_string(profile);
}
