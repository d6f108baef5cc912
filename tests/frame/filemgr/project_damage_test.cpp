// Opening a damaged or hostile project. A small project (groups, nodes, a PDO link,
// options and a password) is saved, then its files are damaged in seeded, reproducible
// ways: hostile values for the keys the readers use, deleted and doubled lines, cut
// files, binary bytes, missing and unreadable DCFs, and paths that lead out of the
// project. Every damaged project is opened as the program opens it; the open returns,
// writes no file outside the project and changes no file of the project on disk.

#include "frame/filemgr/project_file.h"
#include "model/modular/node_modules.h"
#include "model/netvars/netvar_description.h"

#include "base/gconfig/global_configuration.h"
#include "base/memini/memini.h"
#include "base/reports/report.h"
#include "diagram_fixture.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "linking/nodelink/node_link.h"
#include "linking/recalc/recalc.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"
#include "network_links.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <tuple>

namespace fs = std::filesystem;

bool IsNodeEdition() {
    return false;
}

namespace {

/// A small generator of its own (splitmix64), so that a seed gives the same damage with
/// every compiler and library.
class CaseRandom {
public:
    explicit CaseRandom(uint64_t seed) : mState(seed) {}
    uint64_t Next() {
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }
    bool OneIn(size_t n) { return Below(n) == 0; }
    template <class T> const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

private:
    uint64_t mState;
};

/// Ends the program with the case's name when a case runs longer than it may (a hang
/// would otherwise only end at the test's time-out, without saying which case hung). A
/// sanitizer ends the program without the test's own last words, so in a sanitizer build
/// every case is named before it runs.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit) : mLimit(limit), mThread([this] { Run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mDone = true;
        }
        mWake.notify_all();
        mThread.join();
    }
    /// The case that runs from now on.
    void Start(const std::string& name) {
#if defined(__SANITIZE_ADDRESS__)
        std::fprintf(stderr, "opening: %s\n", name.c_str());
#endif
        std::lock_guard<std::mutex> lock(mMutex);
        mCase = name;
        mStarted = std::chrono::steady_clock::now();
        mRunning = true;
        mWake.notify_all();
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mMutex);
        mRunning = false;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mDone) {
            if (!mRunning) {
                mWake.wait(lock);
                continue;
            }
            const auto deadline = mStarted + mLimit;
            if (mWake.wait_until(lock, deadline) == std::cv_status::timeout && mRunning &&
                std::chrono::steady_clock::now() >= mStarted + mLimit) {
                std::fprintf(stderr, "\nthe case did not end: %s\n", mCase.c_str());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    std::chrono::seconds mLimit;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::string mCase;
    std::chrono::steady_clock::time_point mStarted;
    bool mRunning = false;
    bool mDone = false;
    std::thread mThread;
};

/// Every entry below a directory by its path relative to it: a file's bytes, a link's
/// target, or the entry's kind. Links are not followed.
using Tree = std::map<std::string, std::string>;

std::string BytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "<unreadable>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

Tree Snapshot(const fs::path& root) {
    Tree tree;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string key = p.lexically_relative(root).generic_string();
        const fs::file_status st = it->symlink_status(ec);
        if (fs::is_symlink(st))
            tree[key] = "link " + fs::read_symlink(p, ec).string();
        else if (fs::is_regular_file(st))
            tree[key] = "file " + BytesOf(p);
        else if (fs::is_directory(st))
            tree[key] = "directory";
        else
            tree[key] = "special";
    }
    return tree;
}

/// What changed between two snapshots: entries gone or changed, and new entries that lie
/// outside `allowedNew` (a prefix of relative paths) or are not plain files of `extension`
/// (any when empty).
std::vector<std::string> Changes(const Tree& before, const Tree& after,
                                 const std::string& allowedNew, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& [name, what] : before) {
        const auto now = after.find(name);
        if (now == after.end())
            out.push_back(name + " was removed");
        else if (now->second != what)
            out.push_back(name + " was changed");
    }
    for (const auto& [name, what] : after)
        if (!before.count(name) &&
            (name.rfind(allowedNew, 0) != 0 || what.rfind("file ", 0) != 0 ||
             (!extension.empty() && fs::path(name).extension() != extension)))
            out.push_back(name + " was made");
    return out;
}

// ---------------------------------------------------------------------------
// The device files of the test's own, used when the shared ones are absent

/// One sub-object of a device file.
std::string SubObject(const std::string& section, const std::string& name, const char* type,
                      const char* access, const std::string& value, int mappable) {
    return "[" + section + "]\nParameterName=" + name + "\nObjectType=0x7\nDataType=" + type +
           "\nAccessType=" + access + "\nDefaultValue=" + value +
           "\nPDOMapping=" + std::to_string(mappable) + "\n";
}

/// A PDO's communication and mapping objects (`comm` and `comm` + 0x200).
std::string PdoObjects(int comm, bool transmit) {
    char commName[8], mapName[8];
    std::snprintf(commName, sizeof commName, "%X", comm);
    std::snprintf(mapName, sizeof mapName, "%X", comm + 0x200);
    std::string text = std::string("[") + commName +
                       "]\nParameterName=" + (transmit ? "Transmit" : "Receive") +
                       " PDO parameter\nObjectType=0x9\nSubNumber=3\n";
    text += SubObject(std::string(commName) + "sub0", "Highest sub-index", "0x0005", "ro", "2", 0);
    text += SubObject(std::string(commName) + "sub1", "COB-ID", "0x0007", "rw",
                      transmit ? "$NODEID+0x180" : "$NODEID+0x200", 0);
    text +=
        SubObject(std::string(commName) + "sub2", "Transmission type", "0x0005", "rw", "0xFF", 0);
    text += std::string("[") + mapName + "]\nParameterName=" + (transmit ? "Transmit" : "Receive") +
            " PDO mapping\nObjectType=0x9\nSubNumber=5\n";
    text += SubObject(std::string(mapName) + "sub0", "Number of entries", "0x0005", "rw", "0", 0);
    for (int i = 1; i <= 4; ++i)
        text += SubObject(std::string(mapName) + "sub" + std::to_string(i),
                          "Mapping " + std::to_string(i), "0x0007", "rw", "0", 0);
    return text;
}

/// A small input and output device: the mandatory objects, one receive and one transmit
/// PDO of configurable mapping, eight inputs (0x6000) and eight outputs (0x6200).
std::string SmallDeviceFile(const std::string& product) {
    std::string text = "[FileInfo]\nFileName=" + product +
                       ".eds\nFileVersion=1\nFileRevision=0\nEDSVersion=4.0\n"
                       "Description=A small device of the test\n"
                       "[DeviceInfo]\nVendorName=Test\nVendorNumber=0x1\nProductName=" +
                       product +
                       "\nProductNumber=0x2\nRevisionNumber=0x1\nOrderCode=T-1\n"
                       "BaudRate_10=0\nBaudRate_20=0\nBaudRate_50=0\nBaudRate_125=1\n"
                       "BaudRate_250=1\nBaudRate_500=1\nBaudRate_800=0\nBaudRate_1000=1\n"
                       "SimpleBootUpMaster=0\nSimpleBootUpSlave=1\nGranularity=8\n"
                       "DynamicChannelsSupported=0\nGroupMessaging=0\nNrOfRxPDO=1\n"
                       "NrOfTxPDO=1\nLSS_Supported=0\n"
                       "[DummyUsage]\nDummy0001=0\nDummy0002=1\nDummy0005=1\nDummy0007=1\n"
                       "[Comments]\nLines=2\nLine1=first\nLine2=second\n"
                       "[MandatoryObjects]\nSupportedObjects=3\n1=0x1000\n2=0x1001\n3=0x1018\n";
    text += "[1000]\nParameterName=Device type\nObjectType=0x7\nDataType=0x0007\nAccessType=ro\n"
            "DefaultValue=0x00030191\nPDOMapping=0\n";
    text += "[1001]\nParameterName=Error register\nObjectType=0x7\nDataType=0x0005\n"
            "AccessType=ro\nDefaultValue=0\nPDOMapping=1\n";
    text += "[1018]\nParameterName=Identity\nObjectType=0x9\nSubNumber=2\n";
    text += SubObject("1018sub0", "Number of entries", "0x0005", "ro", "1", 0);
    text += SubObject("1018sub1", "Vendor-ID", "0x0007", "ro", "0x1", 0);
    text += "[OptionalObjects]\nSupportedObjects=6\n1=0x1400\n2=0x1600\n3=0x1800\n4=0x1A00\n"
            "5=0x6000\n6=0x6200\n";
    text += PdoObjects(0x1400, false) + PdoObjects(0x1800, true);
    for (const auto& [index, name, access] :
         {std::tuple{"6000", "Read inputs", "ro"}, std::tuple{"6200", "Write outputs", "rw"}}) {
        text += std::string("[") + index + "]\nParameterName=" + name +
                "\nObjectType=0x8\nSubNumber=9\n";
        text += SubObject(std::string(index) + "sub0", "Number of entries", "0x0005", "ro", "8", 0);
        for (int i = 1; i <= 8; ++i)
            text +=
                SubObject(std::string(index) + "sub" + std::to_string(i),
                          name + std::string(" ") + std::to_string(i), "0x0005", access, "0", 1);
    }
    text += "[ManufacturerObjects]\nSupportedObjects=1\n1=0x2000\n";
    text += "[2000]\nParameterName=Set point\nObjectType=0x7\nDataType=0x0006\nAccessType=rw\n"
            "DefaultValue=100\nLowLimit=0\nHighLimit=1000\nPDOMapping=1\n";
    return text;
}

/// The small device with what fewer devices have, for the readers of those parts: two
/// modules of which both are connected, network-variable segments, a compact array and
/// object links.
std::string RichDeviceFile() {
    std::string text = SmallDeviceFile("Rich");
    const std::string dynamic = "DynamicChannelsSupported=0";
    text.replace(text.find(dynamic), dynamic.size(), "DynamicChannelsSupported=1");
    const std::string manufacturer = "[ManufacturerObjects]\nSupportedObjects=1\n1=0x2000\n";
    text.replace(text.find(manufacturer), manufacturer.size(),
                 "[ManufacturerObjects]\nSupportedObjects=2\n1=0x2000\n2=0x2100\n");
    text += "[2000ObjectLinks]\nObjectLinks=1\n1=0x2100\n";
    text += "[2100]\nParameterName=Limits\nObjectType=0x8\nDataType=0x0006\nAccessType=rw\n"
            "DefaultValue=5\nPDOMapping=0\nCompactSubObj=4\n";
    text += "[DynamicChannels]\nNrOfSeg=2\nType1=0x0005\nDir1=ro\nRange1=0xA000-0xA0FF\n"
            "PPOffset1=0\nType2=0x0006\nDir2=rww\nRange2=0xA100-0xA1FF\nPPOffset2=0\n";
    text += "[SupportedModules]\nNrOfEntries=2\n1=1\n2=2\n";
    for (int m = 1; m <= 2; ++m) {
        const std::string n = std::to_string(m);
        text += "[M" + n + "ModuleInfo]\nProductName=Module " + n + "\n[M" + n +
                "SubExtends]\nNrOfEntries=1\n1=0x6100\n[M" + n +
                "SubExt6100]\n"
                "ParameterName=In\nCount=2\nDataType=5\nAccessType=ro\nPDOMapping=1\n"
                "DefaultValue=0\n[M" +
                n + "SubExt1027]\nDefaultValue=0x010" + n + "\n";
    }
    text += "[ConnectedModules]\nNrOfEntries=2\n1=1\n2=2\n";
    return text;
}

// ---------------------------------------------------------------------------
// Damage

/// The files of the saved project that damage may reach.
struct ProjectLayout {
    fs::path root;    ///< holds everything; nothing outside the project may change in it
    fs::path project; ///< root/site/plant/project
    std::vector<std::string> dcfs;
};

/// Text values that readers of counts, ids, positions and names must survive.
std::vector<std::string> HostileValues(const ProjectLayout& at) {
    const std::string outside = (at.root / "site" / "x.dcf").string();
    return {
        "0",
        "-1",
        "1",
        "2",
        "127",
        "128",
        "255",
        "256",
        "65535",
        "65536",
        "-2147483648",
        "2147483647",
        "2147483648",
        "4294967295",
        "4294967296",
        "-99999999999999999999",
        "99999999999999999999999999",
        "0x7FFFFFFF",
        "0x80000000",
        "0xFFFFFFFF",
        "0x100000000",
        "0xFFFFFFFFFFFFFFFFFF",
        "-0x1",
        "0x",
        "0x-5",
        "1e9",
        " 12 ",
        "+3",
        "010",
        "0b101",
        "many",
        "",
        "\"",
        "\"\"",
        "$NODEID",
        "$NODEID+0x180",
        "$NODEID*99999999",
        "$NODEID+$NODEID+",
        "(((((((((((1",
        "=",
        "[GROUP_1]",
        "; comment",
        std::string(5000, '9'),
        std::string(70000, 'A'),
        "\xEF\xBB\xBF",
        "\xFF\xFE",
        "\xC3\x28",
        "../../x.dcf",
        "../x.dcf",
        "../../D002.DCF",
        (at.root / "site" / "D002.DCF").string(),
        "..\\..\\x.dcf",
        "..",
        ".",
        "/",
        outside,
        "/dev/zero",
        "/dev/null",
        "C:\\Old\\Pump.dcf",
        "\\\\server\\share\\x.dcf",
        "<VFileName V3 Q> 1 \"../../x.dcf\" \"" + outside + "\" ",
        "<VFileName V3 Q> 1 \"D002.DCF\" \"" + (at.root / "site" / "D002.DCF").string() + "\" ",
        "<VFileName V3 Q> 1 \"",
        "<VFileName V99 Q> 7",
        "<",
    };
}

/// A file's text as lines, each with its line end.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l;
    return text;
}

/// The keys the project readers use; most value damage goes to these.
const std::vector<std::string>& ReaderKeys() {
    static const std::vector<std::string> keys = {
        "Groups",
        "Nodes",
        "Id",
        "Name",
        "NodeId",
        "DCF",
        "LastEDS",
        "NodeName",
        "Typ",
        "Bitmap",
        "Remark",
        "FreezeCom",
        "FreezeApp",
        "Lines",
        "Line1",
        "Baudrate",
        "NetNumber",
        "ZelNodeId",
        "CANopenManager",
        "IsConfigManager",
        "GlobalSync",
        "ComCycle",
        "SyncWndLen",
        "Mode",
        "Space",
        "MatchSize",
        "SupportedObjects",
        "SubNumber",
        "DefaultValue",
        "ParameterValue",
        "DataType",
        "AccessType",
        "ObjectType",
        "PDOMapping",
        "LowLimit",
        "HighLimit",
        "ObjectLinks",
        "Items",
        "SectionNumber",
        "Granularity",
        "NrOfRxPDO",
        "NrOfTxPDO",
        "CompactPDO",
        "DynamicChannelsSupported",
        "L2EDS",
        "ObjFlags",
        "CompactSubObj",
        "1",
        "2",
        "3",
        "Command",
        "Wait",
        "Make",
        "WindowPos",
    };
    return keys;
}

/// The key of a "key=value" line, or empty.
std::string KeyOf(const std::string& line) {
    if (line.empty() || line[0] == '[' || line[0] == ';')
        return {};
    const size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

/// One value damaged: a line of a reader key (or any key) gets a hostile value.
void DamageValue(std::string& text, CaseRandom& rng, const std::vector<std::string>& values,
                 std::string& what) {
    std::vector<std::string> lines = Lines(text);
    std::vector<size_t> keyed, reader;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string key = KeyOf(lines[i]);
        if (key.empty())
            continue;
        keyed.push_back(i);
        for (const std::string& k : ReaderKeys())
            if (k == key)
                reader.push_back(i);
    }
    if (keyed.empty())
        return;
    const size_t i = !reader.empty() && !rng.OneIn(4) ? rng.Pick(reader) : rng.Pick(keyed);
    std::string value;
    if (rng.OneIn(3))
        value = std::to_string(static_cast<int64_t>(rng.Next()) >> rng.Below(63));
    else
        value = rng.Pick(values);
    const std::string key = KeyOf(lines[i]);
    const bool crlf = lines[i].size() >= 2 && lines[i][lines[i].size() - 2] == '\r';
    lines[i] = key + "=" + value + (crlf ? "\r\n" : "\n");
    what += " " + key + "=" + (value.size() > 40 ? value.substr(0, 40) + "..." : value);
    text = Join(lines);
}

/// Lines deleted, doubled, moved, or the file cut; binary bytes put in.
void DamageLines(std::string& text, CaseRandom& rng, std::string& what) {
    std::vector<std::string> lines = Lines(text);
    if (lines.empty())
        return;
    switch (rng.Below(6)) {
    case 0: { // delete a run of lines
        const size_t at = rng.Below(lines.size());
        const size_t n = 1 + rng.Below(std::min<size_t>(8, lines.size() - at));
        lines.erase(lines.begin() + long(at), lines.begin() + long(at + n));
        what += " deleted " + std::to_string(n) + " lines at " + std::to_string(at);
        break;
    }
    case 1: { // double a run of lines somewhere
        const size_t at = rng.Below(lines.size());
        const size_t n = 1 + rng.Below(std::min<size_t>(8, lines.size() - at));
        std::vector<std::string> run(lines.begin() + long(at), lines.begin() + long(at + n));
        const size_t to = rng.Below(lines.size() + 1);
        lines.insert(lines.begin() + long(to), run.begin(), run.end());
        what += " doubled " + std::to_string(n) + " lines of " + std::to_string(at) + " at " +
                std::to_string(to);
        break;
    }
    case 2: { // cut the file
        const size_t cut = rng.Below(text.size() + 1);
        text.resize(cut);
        what += " cut at " + std::to_string(cut);
        return;
    }
    case 3: { // binary bytes
        const size_t n = 1 + rng.Below(16);
        for (size_t k = 0; k < n; ++k) {
            const size_t at = rng.Below(text.size() + 1);
            text.insert(text.begin() + long(at), static_cast<char>(rng.Below(256)));
        }
        what += " " + std::to_string(n) + " random bytes";
        return;
    }
    case 4: { // line ends lost or changed
        for (std::string& l : lines)
            if (rng.OneIn(4) && !l.empty() && l.back() == '\n') {
                l.pop_back();
                l += rng.OneIn(2) ? "\r" : "";
            }
        what += " line ends";
        break;
    }
    default: { // a section header doubled with the lines of another
        std::vector<size_t> headers;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty() && lines[i][0] == '[')
                headers.push_back(i);
        if (headers.empty())
            return;
        const size_t h = rng.Pick(headers);
        lines.insert(lines.begin() + long(rng.Below(lines.size() + 1)), lines[h]);
        what += " header doubled " + lines[h].substr(0, lines[h].find(']') + 1);
        break;
    }
    }
    text = Join(lines);
}

/// One key renamed: numbered keys far out, keys of other meaning, empty keys.
void DamageKey(std::string& text, CaseRandom& rng, std::string& what) {
    static const std::vector<std::string> keys = {
        "Line0",
        "Line-1",
        "Line2147483648",
        "Line99999999999",
        "Line1",
        "0",
        "99999999999",
        "0x10000",
        "0xFFFFFFFFFF",
        "-1",
        "",
        " ",
        "Nodes",
        "Groups",
        "NodeId",
        "DCF",
        "Id",
        "SupportedObjects",
        "SubNumber",
        "ObjectLinks",
        "Items",
        "SectionNumber",
        "Lines",
        "ParameterValue",
        "DefaultValue",
        "\x00",
        "[",
        "ZelVersion",
        "Password",
        "WindowPos",
    };
    std::vector<std::string> lines = Lines(text);
    std::vector<size_t> keyed;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!KeyOf(lines[i]).empty())
            keyed.push_back(i);
    if (keyed.empty())
        return;
    const size_t i = rng.Pick(keyed);
    const std::string key = rng.Pick(keys);
    lines[i] = key + lines[i].substr(lines[i].find('='));
    what += " key " + KeyOf(lines[i]) + " was " + KeyOf(Lines(text)[i]);
    text = Join(lines);
}

/// One section header renamed to a section of another meaning or number; a group or node
/// section far out gets the count that reaches it half of the time.
void DamageHeader(std::string& text, CaseRandom& rng, std::string& what) {
    static const std::vector<std::string> numbers = {
        "0",     "01",    "-1",       "2",          "127",        "128",
        "65536", "99999", "99999999", "2147483647", "2147483648", "x"};
    std::vector<std::string> lines = Lines(text);
    std::vector<size_t> headers;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] == '[')
            headers.push_back(i);
    if (headers.empty())
        return;
    const size_t h = rng.Pick(headers);
    const std::string number = rng.Pick(numbers);
    std::string name, countKey, countSection;
    switch (rng.Below(8)) {
    case 0:
        name = "GROUP_" + number;
        countSection = "STATISTICS";
        countKey = "Groups";
        break;
    case 1:
        name = "NODE_1_" + number;
        countSection = "GROUP_1";
        countKey = "Nodes";
        break;
    case 2:
        name = "NODE_" + number + "_1";
        countSection = "STATISTICS";
        countKey = "Groups";
        break;
    case 3:
        name = "1018sub" + number;
        break;
    case 4:
        name = "Tool" + number;
        countSection = "Tools";
        countKey = "Items";
        break;
    case 5:
        name = rng.OneIn(2) ? "FFFF" : "10000";
        break;
    case 6:
        name = rng.OneIn(2) ? "" : "[";
        break;
    default:
        name = "M" + number + "ModuleInfo";
        break;
    }
    const bool crlf = lines[h].size() >= 2 && lines[h][lines[h].size() - 2] == '\r';
    lines[h] = "[" + name + "]" + (crlf ? "\r\n" : "\n");
    what += " header [" + name + "]";
    if (!countKey.empty() && rng.OneIn(2)) {
        // The count that reaches the renamed section, written as its section's first key.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("[" + countSection + "]", 0) == 0) {
                lines.insert(lines.begin() + long(i + 1),
                             countKey + "=" + number + (crlf ? "\r\n" : "\n"));
                what += " " + countKey + "=" + number;
                break;
            }
    }
    text = Join(lines);
}

/// The ways a file of the project is replaced on disk.
enum class DiskDamage { Remove, Directory, Fifo, LinkOutside, LinkDevice, Empty, Unreadable };

const char* DiskDamageName(DiskDamage d) {
    switch (d) {
    case DiskDamage::Remove:
        return "removed";
    case DiskDamage::Directory:
        return "a directory";
    case DiskDamage::Fifo:
        return "a named pipe";
    case DiskDamage::LinkOutside:
        return "a link out of the project";
    case DiskDamage::LinkDevice:
        return "a link to /dev/zero";
    case DiskDamage::Empty:
        return "empty";
    case DiskDamage::Unreadable:
        return "unreadable";
    }
    return "";
}

void DamageOnDisk(const fs::path& file, DiskDamage d, const ProjectLayout& at) {
    std::error_code ec;
    fs::remove_all(file, ec);
    switch (d) {
    case DiskDamage::Remove:
        break;
    case DiskDamage::Directory:
        fs::create_directory(file, ec);
        break;
    case DiskDamage::Fifo:
        ::mkfifo(file.c_str(), 0600);
        break;
    case DiskDamage::LinkOutside:
        fs::create_symlink(at.root / "site" / "x.dcf", file, ec);
        break;
    case DiskDamage::LinkDevice:
        fs::create_symlink("/dev/zero", file, ec);
        break;
    case DiskDamage::Empty:
        zeltest::WriteFile(file, "");
        break;
    case DiskDamage::Unreadable:
        zeltest::WriteFile(file, "[FileInfo]\n");
        fs::permissions(file, fs::perms::none, ec);
        break;
    }
}

/// A node list naming paths out of the project.
std::string HostileNodeList(const ProjectLayout& at, CaseRandom& rng) {
    const std::vector<std::string> paths = {
        "../../x.dcf", "../x.dcf",      (at.root / "site" / "x.dcf").string(),
        "/dev/zero",   "..\\..\\x.dcf", "/"};
    std::string text = "[Nodes]\r\n";
    for (int id : {1, 2, 3, 9, 200, -1, 0})
        text += std::to_string(id) + "=" + rng.Pick(paths) + "\r\n";
    return text;
}

// ---------------------------------------------------------------------------
// The fixture

class ProjectDamage : public zeltest::DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        previous = fs::current_path();
        InstallPdoLinking();
        LinkServices().mProjectDirectory = [this] { return layout.project; };
        LinkServices().mShowReport = [](VReport&) {};
        LinkServices().mConfirmReport = [](VReport&) { return true; };
        LinkServices().mRedrawNetwork = nullptr;
        NodeServices().mProjectDirectory = [this] { return layout.project.string(); };
        gGlobalConfiguration->GetPassword().Reset();
        layout.root = root.path();
        layout.project = root.path() / "site" / "plant" / "project";
        fs::create_directories(layout.project);
        fs::create_directories(root.path() / "saved");
        // Files outside the project that a hostile path may name.
        for (const fs::path& p :
             {root.path() / "site" / "x.dcf", root.path() / "site" / "plant" / "x.dcf",
              root.path() / "site" / "D002.DCF"})
            zeltest::WriteFile(p, SmallDeviceFile("Outside"));
    }
    void TearDown() override {
        fs::current_path(previous);
        LinkServices().mProjectDirectory = nullptr;
        LinkServices().mShowReport = nullptr;
        LinkServices().mConfirmReport = nullptr;
        LinkServices().mRedrawNetwork = nullptr;
        SetLinkNetwork(nullptr);
        SetLinkNodeObjects(nullptr);
        NodeServices() = {};
        gGlobalConfiguration->GetPassword().Reset();
        std::error_code ec;
        // Unreadable files must not keep the temporary directory from going.
        for (auto it = fs::recursive_directory_iterator(root.path(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        DiagramTest::TearDown();
    }

    /// The device files the nodes load: the smallest sound shared ones that hold mappable
    /// objects when the shared files are there, else two of the test's own.
    std::vector<fs::path> DeviceFiles() {
        std::vector<fs::path> files;
        std::vector<fs::path> shared = zeltest::SharedEdsFiles();
        std::error_code ec;
        std::sort(shared.begin(), shared.end(), [&](const fs::path& a, const fs::path& b) {
            return fs::file_size(a, ec) < fs::file_size(b, ec);
        });
        for (const fs::path& p : shared) {
            VNetNode probe(1);
            if (fs::file_size(p, ec) > 40000 || probe.LoadFile(p.string()) != 1 ||
                !probe.GetLoadProblems().empty() || zeltest::MappableEntries(&probe).empty())
                continue;
            files.push_back(p);
            if (files.size() == 3)
                break;
        }
        if (files.size() < 3) {
            files.clear();
            for (const char* name : {"SmallA", "SmallB"}) {
                const fs::path p = root.path() / "devices" / (std::string(name) + ".eds");
                fs::create_directories(p.parent_path());
                zeltest::WriteFile(p, SmallDeviceFile(name));
                files.push_back(p);
            }
        }
        return files;
    }

    /// The project: three nodes on the root bus, a second group with one node and a third
    /// with two (the last of the rich device); remarks, comments, a user tool, options, a
    /// password and one PDO link.
    void BuildAndSaveProject() {
        fs::current_path(layout.project);
        DefaultNetwork();
        gIS->mRoot->AppendNode();
        gIS->mRoot->AppendNode();
        gIS->mRoot->AppendGroup();
        gIS->mRoot->AppendGroup();
        Groups()[1]->InsertNodeAfter();
        Groups()[2]->InsertNodeAfter();
        Groups()[2]->InsertNodeAfter();
        UseDevice();
        const std::vector<fs::path> devices = DeviceFiles();
        const fs::path rich = root.path() / "devices" / "Rich.eds";
        fs::create_directories(rich.parent_path());
        zeltest::WriteFile(rich, RichDeviceFile());
        const uint16_t ids[] = {1, 2, 3, 9, 10, 11};
        auto boxes = NodeBoxes();
        ASSERT_EQ(6u, boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            VNetNode& node = ConfigOf(boxes[i]).GetNetNode();
            // As the node sheet does: the device file is copied in as the node's DCF, which
            // is then loaded. The last node is always the rich device of the test's own.
            const fs::path& device = i + 1 == boxes.size() ? rich : devices[i % devices.size()];
            node.SetNodeId(ids[i]);
            const fs::path dcf = layout.project / node.GetDcfFileName();
            fs::copy_file(device, dcf, fs::copy_options::overwrite_existing);
            fs::permissions(dcf, fs::perms::owner_write, fs::perm_options::add);
            ASSERT_EQ(1, node.LoadFile(dcf.string())) << device;
            EXPECT_TRUE(node.GetLoadProblems().empty())
                << device << ": " << node.GetLoadProblems().front();
            node.SetLastEDS(device.filename().string());
            node.SetName("node" + std::to_string(ids[i]));
            node.SetComment("comment of\nnode " + std::to_string(ids[i]));
            ConfigOf(boxes[i]).SetRemark("remark " + std::to_string(i));
            boxes[i]->UpdateFromConfiguration();
        }
        ConfigOf(boxes[0]).GetNetNode().GetTools().push_back(
            VMenuCommand("Tool", "echo %n", false, false));
        Groups()[1]->GetGroupConfiguration()->SetName("Second");
        Groups()[1]->GetGroupConfiguration()->SetComment("line one\n\nline three");
        Groups()[2]->GetGroupConfiguration()->SetName("Third");
        auto& net = gGlobalConfiguration->GetNetConfig();
        net.SetBaudrate(250);
        net.SetNetworkName("Plant");
        net.SetComment("net\ncomment");
        gGlobalConfiguration->GetPassword().SetPassword("pw");

        ASSERT_TRUE(zeltest::LinkTwoNodes());
        Recalculate(gCnxnMgr, gReport, {});
        gCnxnMgr.RebuildFromNodes();
        ASSERT_EQ(1u, gCnxnMgr.GetCount());

        const VProjectSaveResult r =
            SaveProjectFiles(layout.project.string(), layout.project.string());
        ASSERT_TRUE(r.ok) << (r.failures.empty() ? "" : r.failures.front());
        layout.dcfs.clear();
        for (const auto& e : fs::directory_iterator(layout.project))
            if (e.path().extension() == ".DCF")
                layout.dcfs.push_back(e.path().filename().string());
        std::sort(layout.dcfs.begin(), layout.dcfs.end());
        ASSERT_EQ(6u, layout.dcfs.size());
        pristine = Snapshot(layout.project);
        ResetNetwork();
    }

    /// Nothing of the last open stays.
    void ResetNetwork() {
        DeleteNetwork();
        gCnxnMgr.RemoveAll();
        gGlobalConfiguration->GetPassword().Reset();
        fs::current_path(root.path());
        UseDevice();
    }

    /// Puts the saved project back as it was saved.
    void RestoreProject() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(layout.project, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(layout.project, ec);
        fs::create_directories(layout.project);
        for (const auto& [name, what] : pristine)
            if (what.rfind("file ", 0) == 0)
                zeltest::WriteFile(layout.project / name, what.substr(5));
    }

    /// Opens the project as the program does: the files, then every node's SYNC timing, the
    /// links rebuilt from the nodes, the layout and one drawing. True when it opened.
    bool OpenProject() {
        mMessages.clear();
        const bool opened = LoadProjectFiles(layout.project.string(), [] { return true; });
        UseDevice();
        if (!opened)
            return false;
        ForEachNetNode([](VNetNode* node) { node->ApplySyncTiming(); });
        gCnxnMgr.RebuildFromNodes();
        LayoutNetwork();
        if (gIS->mRoot)
            gIS->mRoot->Draw(gIS->mRoot->GetExtent());
        return true;
    }

    /// Opens the project and checks what every open must keep: nothing outside the project
    /// and no file of the project changes; false (with the failures added) otherwise.
    bool OpenAndCheck(const std::string& name) {
        const Tree before = Snapshot(layout.root);
        watchdog.Start(name);
        const bool opened = OpenProject();
        watchdog.Stop();
        // The one file an open may make is the copy of a DCF that the project names by a
        // path: it goes into the project under a name of its own.
        for (const std::string& change :
             Changes(before, Snapshot(layout.root), Inside(layout.project), ".DCF"))
            ADD_FAILURE() << name << ": opening: " << change;
        return opened;
    }

    /// The prefix of the snapshot names that lie inside a directory of the root.
    std::string Inside(const fs::path& dir) const {
        return dir.lexically_relative(layout.root).generic_string() + "/";
    }

    /// Saves what was opened into a new directory of its own: nothing is written outside it.
    void SaveElsewhereAndCheck(const std::string& name, const std::string& place) {
        const fs::path target = layout.root / "saved" / place;
        fs::create_directories(target);
        NodeServices().mProjectDirectory = [target] { return target.string(); };
        const Tree before = Snapshot(layout.root);
        watchdog.Start(name + " (saving)");
        SaveProjectFiles(target.string(), target.string());
        watchdog.Stop();
        NodeServices().mProjectDirectory = [this] { return layout.project.string(); };
        for (const std::string& change : Changes(before, Snapshot(layout.root), Inside(target), ""))
            ADD_FAILURE() << name << ": saving: " << change;
    }

    /// Sets a key of a file of the project (the section is made when missing).
    void SetKey(const std::string& file, const std::string& section, const std::string& key,
                const std::string& value) {
        VMemIniFile ini;
        ini.Load((layout.project / file).string(), kMemIniWritable);
        ini.GetSection(section)->SetString(key, value);
        ASSERT_TRUE(ini.Flush()) << file;
    }

    /// The first message that holds `text`, or empty.
    std::string MessageWith(const std::string& text) const {
        for (const std::string& m : mMessages)
            if (m.find(text) != std::string::npos)
                return m;
        return {};
    }

    /// The first node with that id, or null.
    static VNetNode* NodeWithId(uint16_t id) {
        for (VNetNode* n : zeltest::NetNodes())
            if (n->GetNodeId().GetId() == id)
                return n;
        return nullptr;
    }

    zeltest::TempDir root;
    ProjectLayout layout;
    Tree pristine;
    fs::path previous;
    Watchdog watchdog{std::chrono::seconds(20)};
};

// The undamaged project opens whole: a sound start for the damage below.
TEST_F(ProjectDamage, SavedProjectOpensWholeWithoutMessages) {
    BuildAndSaveProject();
    OpenAndCheck("undamaged");
    EXPECT_TRUE(mMessages.empty()) << mMessages.front();
    EXPECT_EQ(6u, zeltest::NetNodes().size());
    EXPECT_EQ(3u, Groups().size());
    EXPECT_EQ(1u, gCnxnMgr.GetCount());
    EXPECT_EQ("Second", Groups()[1]->GetGroupConfiguration()->GetName());
    EXPECT_EQ(250u, gGlobalConfiguration->GetNetConfig().GetBaudrate());
    EXPECT_TRUE(gGlobalConfiguration->GetPassword().HasPassword());
}

// Seeded damage of every kind; each case is opened in a fresh copy of the saved project.
// Two nodes read from one DCF are split by the save: the second one's new DCF holds all
// the first one had, so that both open again with their identity, modules and segments.
TEST_F(ProjectDamage, NodesThatSharedADcfKeepTheirDeviceWhenTheSaveSplitsThem) {
    fs::current_path(layout.project);
    DefaultNetwork();
    gIS->mRoot->AppendNode();
    UseDevice();
    zeltest::WriteFile(layout.project / "RICH.DCF", RichDeviceFile());
    auto boxes = NodeBoxes();
    ASSERT_EQ(2u, boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        VNetNode& node = ConfigOf(boxes[i]).GetNetNode();
        node.SetNodeId(static_cast<uint16_t>(i + 1));
        node.SetDcfFileName("RICH.DCF");
        ASSERT_EQ(1, node.LoadFile((layout.project / "RICH.DCF").string()));
    }
    ASSERT_TRUE(SaveProjectFiles(layout.project.string(), layout.project.string()).ok);
    ASSERT_EQ("RICH_2.DCF", ConfigOf(boxes[1]).GetNetNode().GetDcfFileName());
    const std::string split = zeltest::ReadFile(layout.project / "RICH_2.DCF");
    for (const char* line :
         {"VendorName=Test", "VendorNumber=0x1", "ProductNumber=0x2", "RevisionNumber=0x1",
          "Description=A small device of the test", "[SupportedModules]", "[M2SubExt6100]",
          "[DynamicChannels]", "Range2=0xA100-0xA1FF"})
        EXPECT_NE(std::string::npos, split.find(line)) << line;

    ResetNetwork();
    ASSERT_TRUE(LoadProjectFiles(layout.project.string(), [] { return true; }));
    auto nodes = zeltest::NetNodes();
    ASSERT_EQ(2u, nodes.size());
    for (VNetNode* node : nodes) {
        SCOPED_TRACE(node->GetDcfFileName());
        EXPECT_EQ(2, node->GetPossibleModules().GetCount());
        EXPECT_EQ(2, node->GetSelectedModules().GetCount());
        EXPECT_EQ(2, node->GetNetVarDescription().GetCount()); // not the 8 of the default
        EXPECT_TRUE(node->GetLoadProblems().empty());
    }
}

TEST_F(ProjectDamage, SeededDamageNeverCrashesHangsOrWritesOnOpen) {
    BuildAndSaveProject();
    const std::vector<std::string> values = HostileValues(layout);
    const std::vector<DiskDamage> disk = {DiskDamage::Remove,     DiskDamage::Directory,
                                          DiskDamage::Fifo,       DiskDamage::LinkOutside,
                                          DiskDamage::LinkDevice, DiskDamage::Empty,
                                          DiskDamage::Unreadable};
    constexpr uint64_t kCases = 300;
    for (uint64_t seed = 1; seed <= kCases; ++seed) {
        RestoreProject();
        CaseRandom rng(seed);
        std::string what = "seed " + std::to_string(seed) + ":";
        const size_t damages = 1 + rng.Below(3);
        for (size_t d = 0; d < damages; ++d) {
            // The project INI most often, then a DCF, then the node list or the disk.
            const size_t kind = rng.Below(20);
            if (kind < 17) {
                const std::string file = kind < 10 ? "zel.ini" : rng.Pick(layout.dcfs);
                const fs::path path = layout.project / file;
                if (!fs::is_regular_file(fs::symlink_status(path)))
                    continue;
                std::string text = zeltest::ReadFile(path);
                what += " " + file;
                switch (rng.Below(6)) {
                case 0:
                case 1:
                    DamageValue(text, rng, values, what);
                    break;
                case 2: // several values of one file
                    for (size_t n = 2 + rng.Below(7); n > 0; --n)
                        DamageValue(text, rng, values, what);
                    break;
                case 3:
                    DamageLines(text, rng, what);
                    break;
                case 4:
                    DamageKey(text, rng, what);
                    break;
                default:
                    DamageHeader(text, rng, what);
                    break;
                }
                zeltest::WriteFile(path, text);
            } else if (kind < 18) {
                zeltest::WriteFile(layout.project / "NODELIST.ZEL", HostileNodeList(layout, rng));
                what += " node list out of the project";
            } else {
                const std::string file = rng.OneIn(8) ? "zel.ini" : rng.Pick(layout.dcfs);
                const DiskDamage how = rng.Pick(disk);
                DamageOnDisk(layout.project / file, how, layout);
                what += std::string(" ") + file + " " + DiskDamageName(how);
            }
        }
        SCOPED_TRACE(what);
        const bool opened = OpenAndCheck(what);
        if (opened && seed % 25 == 0)
            SaveElsewhereAndCheck(what, std::to_string(seed));
        ResetNetwork();
        if (HasFailure())
            break; // the first failing case is the one to read
    }
}

// One case of each kind of damage that once broke the open, made by hand.
struct HandCase {
    const char* name;
    std::function<void()> damage;
    bool opens;
    const char* shown; ///< a message holds this text ("" : no message is asked for)
    std::function<void()> check;
};

TEST_F(ProjectDamage, HandMadeDamageOpensAsFarAsItGoesAndIsShown) {
    BuildAndSaveProject();
    const std::string outside = (root.path() / "site" / "D002.DCF").string();
    const HandCase cases[] = {
        // A named pipe in a file's place made the open wait for a writer for ever.
        {"a DCF is a named pipe",
         [this] { DamageOnDisk(layout.project / "D003.DCF", DiskDamage::Fifo, layout); }, true,
         "D003.DCF", [] { EXPECT_EQ(6u, zeltest::NetNodes().size()); }},
        {"the project INI is a named pipe",
         [this] { DamageOnDisk(layout.project / "zel.ini", DiskDamage::Fifo, layout); }, false,
         "zel.ini: file cannot be read", [] { EXPECT_TRUE(zeltest::NetNodes().empty()); }},
        // A project INI that could not be read gave an empty network without a word.
        {"the project INI holds binary bytes",
         [this] {
             zeltest::WriteFile(layout.project / "zel.ini",
                                std::string("[STATISTICS]\nGroups=3\n\0\1\2", 25));
         },
         false, "zel.ini: not a text file", [] { EXPECT_TRUE(zeltest::NetNodes().empty()); }},
        // A DCF named by a path out of the project was copied in over the DCF of another
        // node that has the same name.
        {"a DCF path out of the project names another node's DCF",
         [this] { SetKey("zel.ini", "NODE_1_1", "DCF", "../../D002.DCF"); }, true, "",
         [] {
             ASSERT_NE(nullptr, NodeWithId(1));
             EXPECT_EQ("D002_2.DCF", NodeWithId(1)->GetDcfFileName());
             EXPECT_EQ("Outside", NodeWithId(1)->GetHeader()->mProductName);
             EXPECT_NE("D002.DCF", NodeWithId(9)->GetDcfFileName());
         }},
        {"an absolute DCF path names another node's DCF",
         [&] { SetKey("zel.ini", "NODE_1_3", "DCF", outside); }, true, "",
         [] { EXPECT_EQ("D002_2.DCF", NodeWithId(3)->GetDcfFileName()); }},
        {"a DCF path in the file form names another node's DCF",
         [&] {
             SetKey("zel.ini", "NODE_2_1", "DCF",
                    "<VFileName V3 Q> 1 \"../../D002.DCF\" \"" + outside + "\" ");
         },
         true, "", [] { EXPECT_EQ("D002_2.DCF", NodeWithId(9)->GetDcfFileName()); }},
        // A section far out with the count that reaches it built an endless run of empty
        // boxes (the diagram's walks overflowed the stack on the way).
        {"a group section far out",
         [this] {
             SetKey("zel.ini", "STATISTICS", "Groups", "2000000000");
             SetKey("zel.ini", "GROUP_2000000000", "Nodes", "0");
         },
         true, "more are missing than the file holds",
         [] {
             // The three groups and as many empty ones as the file holds group and node
             // sections (four and six).
             EXPECT_EQ(3u + 10u, Groups().size());
             EXPECT_EQ(6u, zeltest::NetNodes().size());
         }},
        {"a node section far out",
         [this] {
             SetKey("zel.ini", "GROUP_1", "Nodes", "2000000000");
             SetKey("zel.ini", "NODE_1_2000000000", "NodeId", "0x7");
         },
         true, "more are missing than the file holds",
         // The six nodes and as many default ones as the file holds group and node sections
         // (three and seven).
         [] { EXPECT_EQ(6u + 10u, zeltest::NetNodes().size()); }},
        {"more group sections than a network holds",
         [this] {
             VMemIniFile ini;
             ini.Load((layout.project / "zel.ini").string(), kMemIniWritable);
             ini.GetSection("STATISTICS")->SetString("Groups", "5000");
             for (int g = 4; g <= 5000; ++g)
                 ini.GetSection("GROUP_" + std::to_string(g))->SetString("Nodes", "0");
             ASSERT_TRUE(ini.Flush());
         },
         true, "a network holds at most 2048 boxes",
         [] { EXPECT_EQ(2048u, Groups().size() + zeltest::NetNodes().size()); }},
        // A comment line numbered beyond 32 bits overflowed the reader of comments.
        {"a comment line numbered beyond 32 bits",
         [this] { SetKey("zel.ini", "GROUP_2", "Line9999999999", "\"far\""); }, true, "",
         [] {
             EXPECT_EQ("line one\n\nline three",
                       Groups()[1]->GetGroupConfiguration()->GetComment());
         }},
        // What a damaged file lost was read past without a word.
        {"a count that is no number", [this] { SetKey("zel.ini", "GROUP_3", "Nodes", "many"); },
         true, "[GROUP_3] Nodes=many is no count",
         [] { EXPECT_EQ(4u, zeltest::NetNodes().size()); }},
        {"a DCF lists an object by no index",
         [this] { SetKey("D003.DCF", "MandatoryObjects", "1", "many"); }, true,
         "Node 3 (D003.DCF): MandatoryObjects 1=many is not an object index",
         [] { EXPECT_EQ(6u, zeltest::NetNodes().size()); }},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreProject();
        c.damage();
        EXPECT_EQ(c.opens, OpenAndCheck(c.name));
        if (*c.shown) {
            EXPECT_NE("", MessageWith(c.shown))
                << (mMessages.empty() ? std::string("no message") : mMessages.front());
        }
        if (c.check)
            c.check();
        ResetNetwork();
    }
}

} // namespace
