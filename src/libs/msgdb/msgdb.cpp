// Message databases: the records' operations, the open databases of a manager, and
// writing a database beside its file and renaming it over.

#include "libs/msgdb/msgdb.h"

#include "libs/msgdb/dbc_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

/// Largest file the reader accepts.
constexpr std::uintmax_t kMaxFileSize = 256u << 20;

/// True when `name` has the form of a DBC identifier (any length).
bool IsIdentifier(std::string_view name) {
    if (name.empty())
        return false;
    auto start = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!start(name[0]))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

template <class List, class Pred> auto* FindIn(List& list, Pred pred) {
    auto it = std::find_if(list.begin(), list.end(), pred);
    return it == list.end() ? nullptr : &*it;
}

template <class List, class T> void EraseRecord(List& list, const T& record) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == &record) {
            list.erase(it);
            return;
        }
}

/// Every file a manager holds open, so a second open is refused.
std::map<fs::path, const SigdexManager*>& OpenFiles() {
    static std::map<fs::path, const SigdexManager*> files;
    return files;
}

fs::path Key(const fs::path& p) {
    std::error_code ec;
    fs::path k = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? p : k;
}

} // namespace

std::string GetSigdexErrorText(int code) {
    static const char* const kTexts[] = {
        "",
        "unspecified error in opening database",
        "path to database file does not exist",
        "name for new database already used by manager",
        "database already opened by manager",
        "database opened for write by other manager",
        "specified search handle already used by other database",
        "database name is illegal",
        "database file is write protected",
        "unspecified write error",
        "file for new database file already exist",
        "database is locked",
        "database is locked for read  access",
        "database is locked for write access",
    };
    if (code < 0 || code >= static_cast<int>(std::size(kTexts)))
        return "Sigdex database error";
    return kTexts[code];
}

std::string GetSigdexErrorText(SigdexError error) {
    return GetSigdexErrorText(static_cast<int>(error));
}

bool IsSigdexName(std::string_view name) {
    return name.size() <= kSigdexMaxName && IsIdentifier(name);
}

// --- Records ---------------------------------------------------------------------------

SigdexDatabase::SigdexDatabase() {
    std::string error;
    ParseSigdexText("VERSION \"\"\n\n\nNS_ :\n\nBS_:\n\nBU_:\n", *this, error);
}

SigdexDatabase::~SigdexDatabase() = default;

void SigdexDatabase::DropItemsOf(const void* object) {
    // A removed message takes the blank line before it along (a new message is written
    // as a blank line and its block), so that a file whose messages are deleted and made
    // again keeps its lines.
    auto blank = [](const Item& i) {
        return i.mKind == Item::Kind::Verbatim &&
               i.mRaw.find_first_not_of(" \t\r\n") == std::string::npos;
    };
    std::vector<Item> kept;
    kept.reserve(mItems.size());
    for (Item& i : mItems) {
        if (i.mObject == object || i.mMessage == object) {
            if (i.mKind == Item::Kind::Message && !kept.empty() && blank(kept.back()))
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(i));
    }
    mItems = std::move(kept);
}

SigdexNode* SigdexDatabase::GetNode(std::string_view name) {
    return FindIn(mNodes, [&](const SigdexNode& n) { return n.mName == name; });
}

SigdexNode* SigdexDatabase::CreateNode(std::string_view name) {
    if (!IsSigdexName(name) || name == kSigdexNoNode || GetNode(name))
        return nullptr;
    mNodes.emplace_back().mName = name;
    return &mNodes.back();
}

void SigdexDatabase::DeleteNode(SigdexNode& node) {
    const std::string name = node.mName;
    auto drop = [&](std::vector<std::string>& names) {
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    };
    for (auto& m : mMessages) {
        if (m.mTransmitter == name)
            m.mTransmitter.clear();
        for (auto& s : m.mSignals)
            drop(s.mReceivers);
    }
    for (auto& e : mEnvvars)
        drop(e.mAccessNodes);
    DropItemsOf(&node);
    EraseRecord(mNodes, node);
}

SigdexMessage* SigdexDatabase::GetMessageA(std::uint32_t id) {
    return FindIn(mMessages, [&](const SigdexMessage& m) { return m.mId == id; });
}

SigdexMessage* SigdexDatabase::CreateMessage(std::uint32_t id, std::string_view name) {
    if (!IsSigdexName(name) || GetMessageA(id))
        return nullptr;
    SigdexMessage m;
    m.mId = id;
    m.mName = name;
    mMessages.push_back(std::move(m));
    return &mMessages.back();
}

void SigdexDatabase::DeleteMessage(SigdexMessage& message) {
    for (auto& s : message.mSignals)
        DropItemsOf(&s);
    DropItemsOf(&message);
    EraseRecord(mMessages, message);
}

SigdexSignal* SigdexDatabase::GetSignal(SigdexMessage& message, std::string_view name) {
    return FindIn(message.mSignals, [&](const SigdexSignal& s) { return s.mName == name; });
}

SigdexSignal* SigdexDatabase::CreateSignal(SigdexMessage& message, std::string_view name) {
    if (!IsSigdexName(name) || GetSignal(message, name))
        return nullptr;
    SigdexSignal s;
    s.mName = name;
    message.mSignals.push_back(std::move(s));
    return &message.mSignals.back();
}

void SigdexDatabase::SetValueDescription(SigdexSignal& signal, std::string_view text,
                                         std::int64_t value) {
    for (auto& [v, t] : signal.mValueDescriptions)
        if (v == value) {
            t = text;
            return;
        }
    signal.mValueDescriptions.emplace_back(value, std::string(text));
}

void SigdexDatabase::AddReceiver(SigdexSignal& signal, const SigdexNode& node) {
    auto& r = signal.mReceivers;
    if (std::find(r.begin(), r.end(), node.mName) == r.end())
        r.push_back(node.mName);
}

void SigdexDatabase::DeleteEnvvar(SigdexEnvvar& envvar) {
    DropItemsOf(&envvar);
    EraseRecord(mEnvvars, envvar);
}

SigdexAttrDefinition* SigdexDatabase::GetAttrDefinition(std::string_view name) {
    return FindIn(mAttrDefinitions, [&](const SigdexAttrDefinition& d) { return d.mName == name; });
}

SigdexAttrDefinition* SigdexDatabase::CreateAttrDefinition(std::string_view name,
                                                           SigdexObjectKind kind,
                                                           SigdexValueKind valueKind) {
    if (!IsSigdexName(name) || GetAttrDefinition(name))
        return nullptr;
    SigdexAttrDefinition d;
    d.mName = name;
    d.mObjectKind = kind;
    d.mValueKind = valueKind;
    if (valueKind == SigdexValueKind::String)
        d.mDefault = std::string();
    mAttrDefinitions.push_back(std::move(d));
    return &mAttrDefinitions.back();
}

namespace {
bool Fits(const SigdexAttrDefinition* d, SigdexObjectKind kind, const SigdexValue& value) {
    if (!d || d->mObjectKind != kind)
        return false;
    bool text = std::holds_alternative<std::string>(value);
    return text == (d->mValueKind == SigdexValueKind::String);
}
} // namespace

bool SigdexDatabase::SetAttrValue(std::string_view name, SigdexValue value) {
    if (!Fits(GetAttrDefinition(name), SigdexObjectKind::Database, value))
        return false;
    mAttributes[std::string(name)] = std::move(value);
    return true;
}

bool SigdexDatabase::SetAttrValue(SigdexNode& node, std::string_view name, SigdexValue value) {
    if (!Fits(GetAttrDefinition(name), SigdexObjectKind::Node, value))
        return false;
    node.mAttributes[std::string(name)] = std::move(value);
    return true;
}

std::string SigdexDatabase::FirstIllegalName() const {
    auto node = [](const std::string& n) { return n.empty() || IsIdentifier(n); };
    for (const auto& n : mNodes)
        if (!IsIdentifier(n.mName))
            return n.mName;
    for (const auto& m : mMessages) {
        if (!IsIdentifier(m.mName))
            return m.mName;
        if (!node(m.mTransmitter))
            return m.mTransmitter;
        for (const auto& s : m.mSignals) {
            if (!IsIdentifier(s.mName))
                return s.mName;
            for (const auto& r : s.mReceivers)
                if (!node(r))
                    return r;
        }
    }
    for (const auto& e : mEnvvars)
        if (!IsIdentifier(e.mName))
            return e.mName;
    return {};
}

// --- Managers --------------------------------------------------------------------------

struct SigdexManager::Open {
    std::string mName;
    fs::path mPath;
    fs::path mKey;
    std::unique_ptr<SigdexDatabase> mDatabase;
    std::string mUserData;
};

SigdexManager::SigdexManager() = default;

SigdexManager::~SigdexManager() {
    for (auto& [handle, open] : mOpen)
        OpenFiles().erase(open->mKey);
}

SigdexManager::Open* SigdexManager::Find(SigdexHandle db) {
    auto it = mOpen.find(db);
    return it == mOpen.end() ? nullptr : it->second.get();
}

SigdexHandle SigdexManager::Add(std::string name, fs::path path,
                                std::unique_ptr<SigdexDatabase> database) {
    SigdexHandle handle = mOpen.empty() ? 1 : mOpen.rbegin()->first + 1;
    auto open = std::make_unique<Open>();
    open->mName = std::move(name);
    open->mKey = Key(path);
    open->mPath = std::move(path);
    open->mDatabase = std::move(database);
    OpenFiles()[open->mKey] = this;
    mOpen[handle] = std::move(open);
    return handle;
}

SigdexError SigdexManager::OpenDatabase(const fs::path& path, SigdexHandle& db) {
    db = 0;
    mDetail.clear();
    auto held = OpenFiles().find(Key(path));
    if (held != OpenFiles().end())
        return held->second == this ? SigdexError::AlreadyOpen : SigdexError::OpenForWriteElsewhere;
    std::error_code ec;
    if (!fs::exists(path, ec))
        return SigdexError::PathMissing;
    auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileSize) {
        mDetail = path.string() + ": " + (ec ? ec.message() : "file too large");
        return SigdexError::OpenFailed;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        mDetail = path.string() + ": cannot be read";
        return SigdexError::OpenFailed;
    }
    auto database = std::make_unique<SigdexDatabase>();
    std::string error;
    if (!ParseSigdexText(text.str(), *database, error)) {
        mDetail = path.string() + ": " + error;
        return SigdexError::OpenFailed;
    }
    db = Add(path.stem().string(), path, std::move(database));
    return SigdexError::Ok;
}

SigdexError SigdexManager::CloseDatabase(SigdexHandle db) {
    auto it = mOpen.find(db);
    if (it == mOpen.end())
        return SigdexError::OpenFailed;
    OpenFiles().erase(it->second->mKey);
    mOpen.erase(it);
    return SigdexError::Ok;
}

SigdexDatabase* SigdexManager::Database(SigdexHandle db) {
    Open* open = Find(db);
    return open ? open->mDatabase.get() : nullptr;
}

SigdexError SigdexWriteManager::CreateDatabase(std::string_view name, SigdexHandle& db,
                                               const fs::path& path) {
    db = 0;
    mDetail.clear();
    if (name.empty() || path.empty())
        return SigdexError::IllegalName;
    for (const auto& [handle, open] : mOpen)
        if (open->mName == name)
            return SigdexError::NameUsed;
    if (OpenFiles().count(Key(path)))
        return SigdexError::OpenForWriteElsewhere;
    std::error_code ec;
    if (fs::exists(path, ec))
        return SigdexError::FileExists;
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, ec))
        return SigdexError::PathMissing;
    db = Add(std::string(name), path, std::make_unique<SigdexDatabase>());
    return SigdexError::Ok;
}

void SigdexWriteManager::SetUserData(std::string text, SigdexHandle db) {
    if (Open* open = Find(db))
        open->mUserData = std::move(text);
}

std::string SigdexWriteManager::UserData(SigdexHandle db) {
    Open* open = Find(db);
    return open ? open->mUserData : std::string();
}

namespace {
SigdexError WriteFailure(int error) {
    return error == EACCES || error == EPERM || error == EROFS ? SigdexError::WriteProtected
                                                               : SigdexError::WriteFailed;
}
} // namespace

SigdexError SigdexWriteManager::WriteDatabase(SigdexHandle db) {
    mDetail.clear();
    Open* open = Find(db);
    if (!open)
        return SigdexError::WriteFailed;
    std::string bad = open->mDatabase->FirstIllegalName();
    if (!bad.empty()) {
        mDetail = "\"" + bad + "\" is no DBC name";
        return SigdexError::IllegalName;
    }
    const std::string text = open->mDatabase->Text();
    const fs::path& path = open->mPath;
    struct stat old {};
    bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && ::access(path.c_str(), W_OK) != 0) {
        mDetail = path.string() + ": " + std::strerror(errno);
        return WriteFailure(errno);
    }
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        int e = errno;
        mDetail = folder.string() + ": " + std::strerror(e);
        return WriteFailure(e);
    }
    mode_t mode = 0666;
    if (existed) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    int e = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        e = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        mDetail = path.string() + ": " + std::strerror(e);
        return WriteFailure(e);
    }
    return SigdexError::Ok;
}
