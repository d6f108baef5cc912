#include "damaged_library.h"

#include "base/memini/memini.h"
#include "base/types/int_text.h"
#include "base/util/str_util.h"
#include "test_env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <new>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

// --- the allocation probe: every allocation of the program passes here.

namespace {

std::atomic<int> sProbes{0};
std::atomic<size_t> sLargest{0};

void Note(size_t size) {
    if (sProbes.load(std::memory_order_relaxed) == 0)
        return;
    size_t seen = sLargest.load(std::memory_order_relaxed);
    while (size > seen && !sLargest.compare_exchange_weak(seen, size))
        ;
}

void* Allocate(size_t size) {
    Note(size);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t align) {
    Note(size);
    void* p = nullptr;
    const size_t alignment = std::max(static_cast<size_t>(align), sizeof(void*));
    if (::posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace zeltest {

LargestAllocation::LargestAllocation() {
    sLargest = 0;
    ++sProbes;
}

LargestAllocation::~LargestAllocation() {
    --sProbes;
}

size_t LargestAllocation::Bytes() const {
    return sLargest.load();
}

// --- device files

namespace {

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::logic_error("no \"" + from + "\" in the text");
    return text.replace(at, from.size(), to);
}

/// What the scanner lists for a good device.
ExpectedSummary SummaryOf(const GoodDevice& d) {
    return {d.vendor, d.vendorNumber, d.product, d.description, d.profile};
}

} // namespace

std::string Utf16Text(const std::string& utf8, bool bigEndian) {
    std::string out;
    auto put = [&](uint32_t unit) {
        const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    put(0xFEFF);
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = c;
        size_t len = 1;
        if (c >= 0xE0) {
            cp = (c & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0) {
            cp = (c & 0x1Fu) << 6 | (utf8[i + 1] & 0x3Fu);
            len = 2;
        }
        put(cp);
        i += len;
    }
    return out;
}

std::string DamagedText(std::string text, std::mt19937& rng) {
    const char pieces[] = "[]=\n\r\"' \t0x-9;";
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 6) {
        case 0:
            text.erase(at, 1 + rng() % 24);
            break;
        case 1:
            text.insert(at, 1, pieces[rng() % (sizeof pieces - 1)]);
            break;
        case 2:
            text[at] = static_cast<char>(1 + rng() % 255);
            break;
        case 3:
            text.insert(at, std::to_string(static_cast<int64_t>(rng()) << (rng() % 40)));
            break;
        case 4: {
            // A line repeated somewhere else: a duplicated key or section.
            const size_t begin =
                text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at);
            const size_t end = text.find('\n', at);
            const std::string line =
                text.substr(begin, end == std::string::npos ? end : end - begin);
            text.insert(rng() % text.size(), line);
            break;
        }
        default:
            text.resize(at);
            break;
        }
    }
    return text;
}

std::string GoodEdsText(const GoodDevice& d, const std::string& lineEnd) {
    const std::string lines[] = {
        "[FileInfo]",
        "FileName=device.eds",
        "FileVersion=1",
        "FileRevision=0",
        "Description=" + d.description,
        "[DeviceInfo]",
        "VendorName=" + d.vendor,
        "VendorNumber=" + Hex(d.vendorNumber),
        "ProductName=" + d.product,
        "ProductNumber=" + Hex(d.productCode),
        "ProductVersion=1",
        "ProductRevision=2",
        "[MandatoryObjects]",
        "SupportedObjects=3",
        "1=0x1000",
        "2=0x1001",
        "3=0x1018",
        "[1000]",
        "ParameterName=Device type",
        "ObjectType=0x7",
        "DataType=0x0007",
        "AccessType=ro",
        "DefaultValue=" + Hex(d.profile),
        "PDOMapping=0",
        "[1001]",
        "ParameterName=Error register",
        "ObjectType=0x7",
        "DataType=0x0005",
        "AccessType=ro",
        "DefaultValue=0",
        "PDOMapping=0",
        "[1018]",
        "ParameterName=Identity",
        "ObjectType=0x9",
        "SubNumber=3",
        "[1018sub0]",
        "ParameterName=Number of entries",
        "ObjectType=0x7",
        "DataType=0x0005",
        "AccessType=ro",
        "DefaultValue=2",
        "PDOMapping=0",
        "[1018sub1]",
        "ParameterName=Vendor ID",
        "ObjectType=0x7",
        "DataType=0x0007",
        "AccessType=ro",
        "DefaultValue=" + Hex(d.vendorNumber),
        "PDOMapping=0",
        "[1018sub2]",
        "ParameterName=Product code",
        "ObjectType=0x7",
        "DataType=0x0007",
        "AccessType=ro",
        "DefaultValue=" + Hex(d.productCode),
        "PDOMapping=0",
        "[ManufacturerObjects]",
        "SupportedObjects=1",
        "1=0x2000",
        "[2000]",
        "ParameterName=Value",
        "ObjectType=0x7",
        "DataType=0x0007",
        "AccessType=rw",
        "DefaultValue=0",
        "PDOMapping=1",
    };
    std::string text;
    for (const std::string& line : lines)
        text += line + lineEnd;
    return text;
}

std::optional<ExpectedSummary> ReferenceSummary(const std::string& bytes) {
    VMemIniFile ini;
    if (!ini.LoadFromText(bytes))
        return std::nullopt;
    bool named = false;
    for (const VSection* s : ini.Sections())
        named = named || !s->GetName().empty();
    if (!named)
        return std::nullopt;
    auto text = [&](const char* section, const char* key) {
        const VSection* s = ini.FindSection(section);
        return s ? TrimAndUnquote(s->GetValueText(key)) : std::string();
    };
    auto number = [&](const char* section, const char* key) -> uint32_t {
        const VIntText n = ReadIntPrefix(text(section, key));
        return n.mFound && n.Fits32() ? static_cast<uint32_t>(static_cast<uint64_t>(n.Signed()))
                                      : 0;
    };
    ExpectedSummary summary;
    summary.vendor = text("DeviceInfo", "VendorName");
    summary.number = number("DeviceInfo", "VendorNumber");
    summary.product = text("DeviceInfo", "ProductName");
    summary.description = text("FileInfo", "Description");
    summary.profile = static_cast<uint16_t>(number("1000", "DefaultValue") & 0xFFFFu);
    return summary;
}

std::vector<LibraryEntry> WriteDamagedLibrary(const fs::path& dir, const fs::path& outside,
                                              uint32_t seed) {
    std::vector<LibraryEntry> entries;
    std::mt19937 rng(seed);
    auto file = [&](const std::string& name, const std::string& what, const std::string& bytes,
                    std::optional<ExpectedSummary> listed, std::optional<VEdsScanStatus> leftOut,
                    Usable usable, std::optional<GoodDevice> device = std::nullopt) {
        WriteFile(dir / name, bytes);
        entries.push_back({name, what, std::move(listed), leftOut, usable, std::move(device)});
    };
    auto good = [&](const std::string& name, const std::string& what, const GoodDevice& d,
                    const std::string& bytes) {
        file(name, what, bytes, SummaryOf(d), std::nullopt, Usable::kYes, d);
    };
    auto refused = [&](const std::string& name, const std::string& what, const std::string& bytes,
                       VEdsScanStatus why) {
        file(name, what, bytes, std::nullopt, why, Usable::kNo);
    };
    auto byReference = [&](const std::string& name, const std::string& what,
                           const std::string& bytes, Usable usable = Usable::kUntold) {
        std::optional<ExpectedSummary> listed = ReferenceSummary(bytes);
        std::optional<VEdsScanStatus> why;
        if (!listed)
            why = VMemIniFile().LoadFromText(bytes) ? VEdsScanStatus::kNoSections
                                                    : VEdsScanStatus::kBinary;
        file(name, what, bytes, listed, why, usable);
    };
    auto notAFile = [&](const std::string& name, const std::string& what) {
        entries.push_back({name, what, std::nullopt, std::nullopt, Usable::kNo, std::nullopt});
    };

    // Good files in the encodings and line ends device files come in.
    const GoodDevice a{"Acme", 7, "Pump", 401, "Water pump", 0x101};
    good("good-a.eds", "plain", a, GoodEdsText(a));
    const GoodDevice b{"Motors Inc", 0x2A, "Drive", 402, "Servo drive", 0x102};
    good("good-b.EDS", "CR LF line ends", b, GoodEdsText(b, "\r\n"));
    const GoodDevice drive{"Drive Maker", 9, "Plain drive", 402, "Plain", 0x103};
    good("drive.eds", "plain", drive, GoodEdsText(drive));
    const GoodDevice bom{"Bom Corp", 11, "Bom device", 401, "With mark", 0x104};
    good("bom.eds", "UTF-8 byte-order mark", bom, "\xEF\xBB\xBF" + GoodEdsText(bom));
    const GoodDevice le{"M\xC3\xBCller", 12, "Wide LE", 401, "Little end", 0x105};
    good("utf16le.eds", "UTF-16 little endian", le, Utf16Text(GoodEdsText(le, "\r\n"), false));
    const GoodDevice be{"Wide Corp", 13, "Wide BE", 404, "Big end", 0x106};
    good("utf16be.eds", "UTF-16 big endian", be, Utf16Text(GoodEdsText(be), true));
    const GoodDevice cp{"M\xFCller & S\xF6hne", 14, "Ger\xE4t", 401, "Preis \x80", 0x107};
    good("cp1252.eds", "Windows-1252 text", cp, GoodEdsText(cp));
    const GoodDevice pad{"Padded", 15, "Padded", 401, "Padding", 0x108};
    good("nul-padding.eds", "NUL padding at the end", pad,
         GoodEdsText(pad) + std::string(4096, '\0'));
    const GoodDevice twice{"Late", 16, "Twice", 401, "Repeated key", 0x109};
    good("dup-keys.eds", "a key repeated: the last line counts", twice,
         Replace(GoodEdsText(twice), "VendorName=", "VendorName=Early\nVendorName="));
    const GoodDevice ctl{"Ctl\x01Vendor\x7F", 18, "Tab\there", 401, "a\rb", 0x10B};
    good("controls.eds", "control characters in the values", ctl, GoodEdsText(ctl));
    const GoodDevice counts{"Counts", 19, "Counts", 401, "Huge counts", 0x10C};
    good("counts.eds", "counts of 2^31-1", counts,
         GoodEdsText(counts) +
             "[SupportedModules]\nNrOfEntries=2147483647\n1=1\n[M1ModuleInfo]\nProductName=M\n"
             "[M1SubExt6000]\nCount=2147483647\n[Comments]\nLines=2147483647\nLine1=x\n");
    const GoodDevice longDevice{"Long", 17, "Long line", 401, std::string(1 << 20, 'd'), 0x10A};
    {
        ExpectedSummary cut = SummaryOf(longDevice);
        cut.description.resize(kEdsScanMaxLine - std::string("Description=").size());
        file("long-line.eds", "a line of 1 MiB", GoodEdsText(longDevice), cut, std::nullopt,
             Usable::kYes, longDevice);
    }
    file("long-noline.eds", "2 MiB without a line end",
         "[DeviceInfo]\nVendorName=" + std::string(2 << 20, 'v'),
         ExpectedSummary{std::string(kEdsScanMaxLine - std::string("VendorName=").size(), 'v'), 0,
                         "", "", 0},
         std::nullopt, Usable::kNo);

    // Sections repeated, numbers that do not fit.
    file("dup-sections.eds", "sections repeated: the first counts",
         "[DeviceInfo]\nVendorName=First\nVendorNumber=20\n[FileInfo]\nDescription=one\n"
         "[DeviceInfo]\nVendorName=Second\nVendorNumber=21\nProductName=Later\n[1000]\n"
         "DefaultValue=0x191\n[FileInfo]\nDescription=two\n",
         ExpectedSummary{"First", 20, "", "one", 401}, std::nullopt, Usable::kUntold);
    file(
        "overflow.eds", "numbers beyond 32 bits",
        "[FileInfo]\nDescription=overflow\n[DeviceInfo]\nVendorName=Big\nVendorNumber=0x1FFFFFFFF\n"
        "ProductName=Overflow\n[1000]\nParameterName=Device type\nDefaultValue=0x100000191\n"
        "[1018sub1]\nParameterName=Vendor ID\nDefaultValue=0x1FFFFFFFF\n"
        "[1018sub2]\nParameterName=Product code\nDefaultValue=99999999999\n",
        ExpectedSummary{"Big", 0, "Overflow", "overflow", 0}, std::nullopt, Usable::kUntold);

    // Files that are no device descriptions.
    refused("empty.eds", "empty", "", VEdsScanStatus::kNoSections);
    refused("zeros.eds", "1 MiB of NUL bytes", std::string(1 << 20, '\0'),
            VEdsScanStatus::kNoSections);
    refused("no-sections.eds", "keys without a section",
            "VendorName=Acme\nProductName=Loose\nDefaultValue=0x191\n",
            VEdsScanStatus::kNoSections);
    const GoodDevice nul{"Nul", 50, "Nul inside", 401, "nul", 0x150};
    refused("nul-inside.eds", "a NUL byte inside",
            Replace(GoodEdsText(nul), "[DeviceInfo]", std::string("\0[DeviceInfo]", 13)),
            VEdsScanStatus::kBinary);
    {
        std::string junk;
        for (int i = 0; i < 4096; ++i)
            junk.push_back(static_cast<char>(rng() & 0xFF));
        junk[0] = 'x';
        junk[100] = '\0';
        refused("binary.eds", "random bytes", junk, VEdsScanStatus::kBinary);
    }
    refused("utf16-broken.eds", "UTF-16 with a lone surrogate",
            Utf16Text("[DeviceInfo]\r\nVendorName=X", false) + std::string("\x00\xD8"
                                                                           "A\0",
                                                                           4),
            VEdsScanStatus::kBinary);
    refused("utf16-odd.eds", "UTF-16 of an odd length", Utf16Text("[DeviceInfo]\r\n", true) + "x",
            VEdsScanStatus::kBinary);

    // Cut short, and damaged at random.
    const GoodDevice cutDevice{"Cut", 60, "Cut", 401, "cut", 0x160};
    const std::string whole = GoodEdsText(cutDevice);
    for (size_t cut : {size_t(5), size_t(40), whole.size() / 3, whole.size() - 7})
        byReference("truncated-" + std::to_string(cut) + ".eds", "cut after this many bytes",
                    whole.substr(0, cut));
    const std::string randomBase = GoodEdsText({"Random", 0x99, "Random", 401, "random", 0x199});
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "rand-%02d.eds", i);
        byReference(name, "random damage", DamagedText(randomBase, rng));
    }

    // Names of every kind.
    const std::string oddNames[] = {
        "with space.eds",  "\xC3\xBCmlaut.eds", "latin1-\xE9.eds", "new\nline.eds",
        "tab\tname.eds",   "-dash.eds",         "[bracket]=x.eds", "quote\"'.eds",
        "star*?.eds",      ".hidden.eds",       "amp&name.eds",    std::string(246, 'n') + ".eds",
        "back\\slash.eds", "c:drive.eds",
    };
    for (size_t i = 0; i < std::size(oddNames); ++i) {
        const GoodDevice d{"Odd Names", 30,         "Odd " + std::to_string(i),
                           401,         "odd name", static_cast<uint32_t>(0x120 + i)};
        good(oddNames[i], "an odd name", d, GoodEdsText(d));
    }
    // A node keeps the name of its EDS on one line of the project file, in the form both
    // systems read, where "\" is a separator and "c:" a drive: these names would come
    // back as other names or lead to other files.
    for (const char* name : {"back\\slash.eds", "c:drive.eds", "new\nline.eds"})
        for (LibraryEntry& e : entries)
            if (e.name == name)
                e.usable = Usable::kNo;
    // Named in no directory listing: ".eds" is no name with that extension.
    WriteFile(dir / ".eds", GoodEdsText(a));
    entries.push_back(
        {".eds", "only the extension", std::nullopt, std::nullopt, Usable::kUntold, std::nullopt});

    // Too large for the device model: a sparse file.
    {
        WriteFile(dir / "huge.eds", "[DeviceInfo]\nVendorName=Huge\n");
        fs::resize_file(dir / "huge.eds", kMemIniMaxFileSize + 1);
        entries.push_back({"huge.eds", "larger than the device model loads", std::nullopt,
                           VEdsScanStatus::kTooLarge, Usable::kNo, std::nullopt});
    }

    // Unreadable (a privileged test user reads it all the same).
    {
        const GoodDevice locked{"Locked", 41, "Locked", 401, "locked", 0x141};
        WriteFile(dir / "unreadable.eds", GoodEdsText(locked));
        fs::permissions(dir / "unreadable.eds", fs::perms::none);
        const bool readable = ::access((dir / "unreadable.eds").c_str(), R_OK) == 0;
        entries.push_back({"unreadable.eds", "no read permission",
                           readable ? std::optional(SummaryOf(locked)) : std::nullopt,
                           readable ? std::nullopt : std::optional(VEdsScanStatus::kUnreadable),
                           readable ? Usable::kUntold : Usable::kNo,
                           readable ? std::optional(locked) : std::nullopt});
    }

    // Links, folders and a pipe.
    const GoodDevice linked{"Outside", 40, "Outside", 401, "linked", 0x140};
    WriteFile(outside / "target.eds", GoodEdsText(linked));
    fs::create_symlink(outside / "target.eds", dir / "outside.eds");
    entries.push_back({"outside.eds", "a link to a file outside", SummaryOf(linked), std::nullopt,
                       Usable::kYes, linked});
    fs::create_symlink("loop.eds", dir / "loop.eds");
    notAFile("loop.eds", "a link to itself");
    fs::create_symlink("ping.eds", dir / "pong.eds");
    fs::create_symlink("pong.eds", dir / "ping.eds");
    notAFile("ping.eds", "links in a circle");
    notAFile("pong.eds", "links in a circle");
    fs::create_symlink("missing-target.eds", dir / "dangling.eds");
    notAFile("dangling.eds", "a link to nothing");
    fs::create_directory(dir / "sub.eds");
    WriteFile(dir / "sub.eds" / "inner.eds", GoodEdsText(a));
    notAFile("sub.eds", "a folder");
    fs::create_symlink("sub.eds", dir / "folder-link.eds");
    notAFile("folder-link.eds", "a link to a folder");
    fs::create_symlink(outside, dir / "outside-folder.eds");
    notAFile("outside-folder.eds", "a link to the folder outside");
    if (::mkfifo((dir / "pipe.eds").c_str(), 0600) != 0)
        throw std::runtime_error("cannot make a pipe");
    notAFile("pipe.eds", "a pipe");
    if (fs::exists("/dev/zero")) {
        fs::create_symlink("/dev/zero", dir / "zero.eds");
        notAFile("zero.eds", "a link to an endless device");
    }
    return entries;
}

const LibraryEntry& EntryNamed(const std::vector<LibraryEntry>& entries, const std::string& name) {
    for (const LibraryEntry& e : entries)
        if (e.name == name)
            return e;
    throw std::logic_error("no entry " + name);
}

std::string DirectorySnapshot(const fs::path& dir) {
    std::vector<std::string> lines;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
         !ec && it != end; it.increment(ec)) {
        struct stat st {};
        const fs::path& p = it->path();
        std::ostringstream line;
        line << p.lexically_relative(dir).string() << " ";
        if (::lstat(p.c_str(), &st) != 0) {
            line << "gone";
        } else {
            line << std::oct << st.st_mode << std::dec << " " << st.st_size << " "
                 << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec;
            if (S_ISLNK(st.st_mode))
                line << " -> " << fs::read_symlink(p, ec).string();
            if (S_ISREG(st.st_mode) && st.st_size <= (16 << 20)) {
                try {
                    line << " [" << ReadFile(p) << "]";
                } catch (const std::exception&) {
                    line << " unreadable";
                }
            }
        }
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

uint64_t LargestReadFile(const fs::path& dir) {
    uint64_t largest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec))
            continue;
        const uint64_t size = it->file_size(fec);
        if (!fec && size <= kMemIniMaxFileSize)
            largest = std::max(largest, size);
    }
    return largest;
}

bool ReturnsWithoutWaitingOnPipes(const std::function<void()>& call,
                                  const std::vector<fs::path>& pipes) {
    std::promise<void> done;
    std::future<void> returned = done.get_future();
    std::thread runner([&] {
        try {
            call();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    bool inTime = returned.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    // A reader waiting for a writer gets one that closes at once, until the call returns.
    while (returned.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        for (const fs::path& pipe : pipes) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    runner.join();
    returned.get();
    return inTime;
}

bool IsDisplayText(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (len == 0 || i + len > text.size())
            return false;
        uint32_t cp = len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
        for (size_t k = 1; k < len; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (next & 0x3Fu);
        }
        const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace zeltest
