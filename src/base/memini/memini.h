#pragma once
// INI-style files held in memory: EDS device descriptions, DCF node
// configurations, the project file, settings files and clipboard files are read
// whole, queried and changed in memory, and written back in one piece.
//
// Rules that every caller can rely on:
// - Section names and keys match without regard to ASCII letter case. Blanks and
//   tabs around a key are not part of it: "Key = 5" is found under "Key".
//   An empty key never matches.
// - A section starts at a line whose first character is "["; its name is the text
//   up to the first "]" (at most 79 characters). Every header starts a new section;
//   lookups find the first section of a name.
// - Lines before the first header belong to a first section with the empty name.
// - Within one section a repeated key does not make a second entry: the later line's
//   value replaces the value of the first entry (it keeps its place).
// - Lines the program does not change are written back byte for byte (line ends,
//   blanks, comments, blank lines, duplicate lines, a UTF-8 byte-order mark and a
//   missing final line end included), so a file read, changed in one key and written
//   back differs from the original only in that key's line. A changed line keeps its
//   text up to the value and its line end. New lines use the line end of the file
//   (LF for a file that was not read). A key set to an empty value is not written
//   (setting "" removes its line); when a key with repeated lines is changed, the
//   repeats are dropped so that every reader sees the new value.
// - A value is one line: a value set with line breaks holds blanks in their place, and
//   one set with a NUL byte ends before it.
// - Bytes are not interpreted: Windows-1252 and UTF-8 texts pass through unchanged.
//   A file in UTF-16 (with its byte-order mark) is read as UTF-8 and written back in
//   UTF-16.
// - Integer values: read like "%i" (sign, "0x" hex, leading "0" octal, else decimal),
//   as 32-bit values. Setting an integer keeps the present text when it reads as the
//   same 32-bit number, so rewriting a file changes only what changed.
// - What is written reads back as the same keys and values: content that cannot (a key
//   beginning with "[", see UnwritableText) is refused by Flush with a reason.
// - Loading never throws and never fails hard: a missing, unreadable, binary or
//   oversized file leaves the object empty; LoadStatus() tells which. Writing replaces
//   the file through a new file renamed over it, so a failed write leaves the previous
//   file intact.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Open modes of MemIniOpen.
constexpr int kMemIniReadOnly = 1;
constexpr int kMemIniWritable = 0;

/// Longest section name; longer names are cut.
constexpr size_t kMemIniMaxSectionName = 79;

/// Largest file that is loaded; larger files are refused (VMemIniLoad::kTooLarge).
constexpr uint64_t kMemIniMaxFileSize = 512ull * 1024 * 1024;

/// How loading a file ended.
enum class VMemIniLoad {
    kNotLoaded,  ///< nothing was loaded (new object, or text set in memory)
    kOk,         ///< the file was read
    kMissing,    ///< the file does not exist
    kUnreadable, ///< the file exists but could not be read (access, not a regular file, I/O)
    kBinary,     ///< the file holds NUL bytes (or broken UTF-16): not a text file; nothing was
                 ///< taken from it
    kTooLarge,   ///< the file is larger than kMemIniMaxFileSize
};

/// Short English description of a load status ("binary file", ...), for logs.
const char* MemIniLoadText(VMemIniLoad status);

/// Case-insensitive (ASCII) equality of two names, the comparison of sections and keys.
bool MemIniNamesEqual(std::string_view a, std::string_view b);

/// Owning list in insertion order with a cursor, as the model's lists use it:
/// First/Next iterate, FindByName finds the first item whose name matches. Items
/// are owned: Remove and the destructor destroy them. Range-for iterates too.
template <class T> class VLinList {
public:
    VLinList() = default;
    VLinList(const VLinList&) = delete;
    VLinList& operator=(const VLinList&) = delete;

    /// Appends an item (taking ownership) and returns it.
    T* Append(T* item) {
        mItems.emplace_back(item);
        ++mRevision;
        return item;
    }
    /// Sets the cursor to the first visible item and returns it; null when empty.
    T* First() {
        mCursor = 0;
        return Seek();
    }
    /// Advances the cursor and returns the next visible item; null at the end.
    T* Next() {
        if (mCursor < mItems.size())
            ++mCursor;
        return Seek();
    }
    /// First visible item whose name matches (moves the cursor to it); null when none.
    T* FindByName(std::string_view name) {
        for (T* it = First(); it; it = Next())
            if (it->MatchesName(name))
                return it;
        return nullptr;
    }
    /// Unlinks and destroys the item (and the hidden duplicate lines that belong to it);
    /// 1 when it was in the list, else 0.
    int Remove(const T* item);
    /// Number of visible items.
    size_t Count() const {
        size_t n = 0;
        for (auto& p : mItems)
            n += p->IsHidden() ? 0 : 1;
        return n;
    }
    bool IsEmpty() const { return Count() == 0; }

    /// Iteration over the visible items.
    class Iterator {
    public:
        Iterator(const std::vector<std::unique_ptr<T>>* v, size_t i) : mV(v), mI(i) { Skip(); }
        T* operator*() const { return (*mV)[mI].get(); }
        Iterator& operator++() {
            ++mI;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return mI != o.mI; }
        bool operator==(const Iterator& o) const { return mI == o.mI; }

    private:
        void Skip() {
            while (mI < mV->size() && (*mV)[mI]->IsHidden())
                ++mI;
        }
        const std::vector<std::unique_ptr<T>>* mV;
        size_t mI;
    };
    Iterator begin() const { return Iterator(&mItems, 0); }
    Iterator end() const { return Iterator(&mItems, mItems.size()); }

    /// Makes room for `n` items.
    void Reserve(size_t n) { mItems.reserve(n); }
    /// All items including hidden ones, in file order (for writing).
    const std::vector<std::unique_ptr<T>>& Raw() const { return mItems; }
    /// Destroys every item.
    void Clear() {
        mItems.clear();
        mCursor = 0;
        ++mRevision;
    }
    /// Changes with every append and removal, so owners can tell that lookups they
    /// cached are stale.
    uint64_t Revision() const { return mRevision; }

private:
    T* Seek() {
        while (mCursor < mItems.size() && mItems[mCursor]->IsHidden())
            ++mCursor;
        return mCursor < mItems.size() ? mItems[mCursor].get() : nullptr;
    }
    std::vector<std::unique_ptr<T>> mItems;
    size_t mCursor = 0;
    uint64_t mRevision = 0;
};

/// One line of a section: a key with an optional value ("Key=Value"), or a line
/// without "=" (comment, blank line), which is a key without a value.
class VEntry {
public:
    /// A new entry (not read from a file). The key is trimmed and takes the standard
    /// spelling of the object keys ("datatype" becomes "DataType"); the value is trimmed.
    VEntry(std::string_view key, std::optional<std::string_view> value);
    VEntry(const VEntry&) = delete;
    VEntry& operator=(const VEntry&) = delete;

    /// The key without surrounding blanks (the whole line for a line without "=").
    std::string_view GetKey() const { return mKey; }
    /// The value without surrounding white space; nullopt for a line without "=".
    std::optional<std::string_view> GetValue() const {
        return mHasValue ? std::optional<std::string_view>(mValue) : std::nullopt;
    }
    /// True when the line has a "=".
    bool HasValue() const { return mHasValue; }
    /// The value as a string ("" for a line without "=").
    std::string GetValueText() const { return std::string(mHasValue ? mValue : ""); }
    /// True when `name` (blanks around it ignored) equals the key without regard to case.
    bool MatchesName(std::string_view name) const;
    /// Replaces the value (trimmed, cut at a NUL byte, a LF or CR LF turned into a blank;
    /// nullopt makes it a line without "=").
    void SetValue(std::optional<std::string_view> value);
    /// True when the entry was changed or made since it was read.
    bool IsChanged() const { return mChanged; }
    /// Duplicate lines of a key kept only to be written back; never seen by lookups.
    bool IsHidden() const { return mShadowOf != nullptr; }
    /// The entry a hidden duplicate line belongs to.
    const VEntry* ShadowOf() const { return mShadowOf; }

private:
    friend class VSection;
    friend class VMemIniFile;
    friend class VMemIniParser;
    VEntry() = default;

    std::string_view mKey;    // into the file buffer, the key table or mKeyStore
    std::string_view mValue;  // into the file buffer or mValueStore
    std::string_view mRaw;    // the line as read, line end included; empty when new
    uint32_t mValueStart = 0; // offset of the value text in mRaw (after "=" and blanks)
    bool mHasValue = false;   // the line has a "="
    bool mChanged = false;    // written from key and value instead of mRaw
    bool mHasShadows = false; // hidden duplicate lines follow in the section
    const VEntry* mShadowOf = nullptr;
    struct Owned {
        std::string key;
        std::string value;
    };
    Owned& Store(); // texts of new and changed entries
    std::unique_ptr<Owned> mOwned;
};

/// A named section ("[Name]") with its entries in file order.
class VSection {
public:
    /// A new empty section; a name longer than 79 characters is cut.
    explicit VSection(std::string_view name);
    VSection(const VSection&) = delete;
    VSection& operator=(const VSection&) = delete;
    ~VSection();

    /// The name as written between the brackets.
    std::string_view GetName() const { return mName; }
    /// True when `name` equals the section's name without regard to case.
    bool MatchesName(std::string_view name) const { return MemIniNamesEqual(mName, name); }
    /// Sections are never hidden (list interface).
    bool IsHidden() const { return false; }
    const VSection* ShadowOf() const { return nullptr; }

    /// The entries for First/Next or range-for (lines without "=" included).
    VLinList<VEntry>& Entries() { return mEntries; }
    const VLinList<VEntry>& Entries() const { return mEntries; }

    /// First entry whose key matches, or null.
    VEntry* FindEntry(std::string_view key) const;
    /// True when the key is present (with or without a value).
    bool HasKey(std::string_view key) const { return FindEntry(key) != nullptr; }
    /// Copies the value into `buffer` (at most size-1 characters, always terminated);
    /// `def` when the key is missing, "" for a line without "=". Returns the length copied.
    int GetString(std::string_view key, std::string_view def, char* buffer, int size) const;
    /// The value; "" when the key is missing or has no value.
    std::string GetValueText(std::string_view key) const;
    /// The value; `def` when the key is missing ("" for a line without "=").
    std::string GetTextDefault(std::string_view key, std::string_view def) const;
    /// Integer value like "%i" as a 32-bit number; `def` when missing, empty, not a number
    /// or beyond 32 bits (-2^31 .. 2^32-1 are read; 4294967295 gives -1).
    int32_t GetInt(std::string_view key, int32_t def) const;
    /// Boolean value: "J", "Y", "T" (any case, after blanks) true; "N", "F" false; else
    /// whether GetInt(key, def) is not 0.
    bool GetBool(std::string_view key, bool def) const;

    /// Sets a text value: present and equal (case-sensitive): nothing changes; present
    /// without a value or empty: replaced only by a non-empty value; missing: appended
    /// (also with an empty value, which is then kept in memory but not written).
    /// An empty value on a present key removes its line on the next write.
    void SetString(std::string_view key, std::string_view value);
    /// Sets an integer, "0x%lx" of the low 32 bits when `hex`, else decimal. The present
    /// text is kept when it reads (as GetInt reads it) as the same 32-bit number.
    void SetInt(std::string_view key, int64_t value, bool hex);
    /// Appends a new entry even when the key exists; returns it.
    VEntry* AddEntry(std::string_view key, std::optional<std::string_view> value);
    /// Removes and destroys the first entry of that key (with its duplicate lines).
    void DeleteKey(std::string_view key);

private:
    friend class VMemIniFile;
    friend class VMemIniParser;
    struct Index;
    void IndexAdd(VEntry* e);
    void DropIndex();

    std::string mName;
    std::string_view mRawHeader; // the header line as read; empty for new sections
    bool mImplicit = false;      // lines before the first header (written without header)
    VLinList<VEntry> mEntries;
    std::shared_ptr<const std::string> mBuffer; // bytes the entries refer to
    mutable std::unique_ptr<Index> mIndex;      // key lookup for large sections
};

/// An INI-style file held in memory.
class VMemIniFile {
public:
    /// An empty object without a path.
    VMemIniFile();
    VMemIniFile(const VMemIniFile&) = delete;
    VMemIniFile& operator=(const VMemIniFile&) = delete;
    ~VMemIniFile();

    /// Loads a file (replacing the content). The name may use "\" or "/" and is made
    /// absolute against the current directory; a name that does not exist as written is
    /// looked up without regard to case, directory by directory. Returns true when read.
    bool Load(std::string_view fileName, int mode);
    /// Replaces the content by parsing `bytes` as a file's content (path unchanged).
    /// Returns false (content empty, status kBinary) for bytes with NUL characters.
    bool LoadFromText(std::string bytes);
    /// The bytes that writing produces.
    std::string ToText() const;
    /// True when the file was read from UTF-16 and is written back so.
    bool IsUtf16() const { return mUtf16 != 0; }
    /// Writes the file unless read only (then true without writing). False when the path
    /// is empty, the file cannot be written, or it exists but could not be loaded
    /// (unreadable or binary: it is never overwritten by the empty object).
    bool Flush();
    /// Why the content cannot be written so that it reads back as it is held ("" when it
    /// can): a new key that begins with "[" or holds "=" or a line break, or a new section
    /// name with "]" or a line break. Flush refuses such content.
    std::string UnwritableText() const;
    /// Why the last Flush failed ("" after success).
    const std::string& WriteError() const { return mWriteError; }

    /// 1 once a file was opened and read.
    bool WasRead() const { return mWasRead; }
    bool IsReadOnly() const { return mReadOnly; }
    void SetReadOnly(bool readOnly) { mReadOnly = readOnly; }
    VMemIniLoad LoadStatus() const { return mLoadStatus; }
    /// The absolute path ("" when none).
    const std::string& GetPath() const { return mPath; }
    /// Sets the path that Flush writes to (made absolute like Load does).
    void SetPath(std::string_view fileName);
    /// Line end used for new lines ("\r\n" or "\n"): that of the file read, else "\n".
    const std::string& LineEnd() const { return mLineEnd; }
    void SetLineEnd(std::string_view lineEnd) { mLineEnd = std::string(lineEnd); }

    /// The cached section when its name matches, else the first section of that name in
    /// file order (which becomes the cached one); null when none.
    VSection* FindSection(std::string_view name);
    /// FindSection, else a new empty section appended at the end (and cached).
    VSection* GetSection(std::string_view name);
    /// Appends a section (taking ownership) and caches it.
    VSection* AddSection(VSection* section);
    /// Section iteration in file order; each returned section becomes the cached one.
    VSection* FirstSection();
    VSection* NextSection();
    /// The sections in file order.
    VLinList<VSection>& Sections() { return mSections; }
    /// Removes the first section of that name (file order); clears the cache. True when
    /// one was removed.
    bool DeleteSection(std::string_view name);
    /// Removes everything (path and flags stay).
    void Clear();

private:
    friend class VMemIniParser;
    void BuildIndex();
    void Revalidate(); // drops the cache and index after changes made to Sections()

    bool mWasRead = false;
    bool mReadOnly = false;
    VMemIniLoad mLoadStatus = VMemIniLoad::kNotLoaded;
    std::string mPath;
    std::string mPrefix; // byte-order mark kept in front of the text
    std::string mLineEnd = "\n";
    std::shared_ptr<const std::string> mBuffer;
    VLinList<VSection> mSections;
    VSection* mCached = nullptr;
    uint64_t mSectionsRevision = 0; // revision of mSections that mCached and mIndex know
    struct Index;
    std::unique_ptr<Index> mIndex; // section name -> first section of that name
    std::string mSuffix;           // NUL padding after the last line, kept at the end
    int mUtf16 = 0;                // 0: bytes as they are; 1: UTF-16 little endian; 2: big endian
    std::string mWriteError;
};

/// Opens a file lazily: it is opened on first Get and closed (written unless
/// read only) by the destructor.
class VAutoMemIniFile {
public:
    VAutoMemIniFile(std::string_view fileName, int mode) : mName(fileName), mMode(mode) {}
    ~VAutoMemIniFile();
    VAutoMemIniFile(const VAutoMemIniFile&) = delete;
    VAutoMemIniFile& operator=(const VAutoMemIniFile&) = delete;
    /// The file, opened with MemIniOpen on first use.
    VMemIniFile* Get();

private:
    VMemIniFile* mFile = nullptr;
    std::string mName;
    int mMode;
};

// File-level functions in the style of the profile calls: section, key, ..., file
// last. Every function accepts a null file and then does nothing and returns the
// result given in brackets.

/// A new file object with the whole file read; also when the file does not exist or
/// cannot be read (then empty; see MemIniWasRead and VMemIniFile::LoadStatus).
VMemIniFile* MemIniOpen(std::string_view fileName, int mode);
/// 1 when the file was opened and read, else 0 (0).
int MemIniWasRead(const VMemIniFile* file);
/// Read only: 1 without writing; else the result of writing (0).
int MemIniFlush(VMemIniFile* file);
/// MemIniFlush, then destroys the object; the flush result (0).
int MemIniClose(VMemIniFile* file);
/// Destroys the object without writing; 1 (0).
int MemIniFree(VMemIniFile* file);
/// The path, or null when empty (null).
const char* MemIniGetFileName(const VMemIniFile* file);
/// 1 when the section exists and holds the key (0).
int MemIniHasKey(std::string_view section, std::string_view key, VMemIniFile* file);
/// Copies the value into `buffer` (see VSection::GetString); the default when the section
/// or key is missing. Returns the number of characters copied (0, buffer "" ).
int MemIniGetString(std::string_view section, std::string_view key, std::string_view def,
                    char* buffer, int size, VMemIniFile* file);
/// Integer value (see VSection::GetInt) (def).
int32_t MemIniGetInt(std::string_view section, std::string_view key, int32_t def,
                     VMemIniFile* file);
/// The boolean a value spells by its first letter: "J", "Y", "T" (any case) true, "N", "F"
/// false; nullopt for anything else (the caller then reads it as a number).
std::optional<bool> BoolFromLetter(std::string_view value);

/// Boolean value (see VSection::GetBool) (def).
bool MemIniGetBool(std::string_view section, std::string_view key, bool def, VMemIniFile* file);
/// The value; "" when the section or key is missing or has no value ("").
std::string MemIniGetText(std::string_view section, std::string_view key, VMemIniFile* file);
/// The value; `def` when the section or key is missing (def).
std::string MemIniGetTextDefault(std::string_view section, std::string_view key, VMemIniFile* file,
                                 std::string_view def);
/// The section as text: "[Name]\n" when `withHeader`, then per entry its key, "=" and the
/// value when it has one (also an empty one), and "\n"; "" when missing ("").
void MemIniGetSectionText(std::string_view section, std::string& result, VMemIniFile* file,
                          bool withHeader);
/// The value of the key written as n in decimal, else of the key "0x<n hex>"; null when
/// neither exists (null). The text lives until the entry changes.
std::optional<std::string_view> MemIniFindNumbered(std::string_view section, long n,
                                                   VMemIniFile* file);
/// Finds or appends the section, then VSection::SetString; the value's length (0).
int MemIniSetString(std::string_view section, std::string_view key, std::string_view value,
                    VMemIniFile* file);
/// Finds or appends the section, then VSection::SetInt in hex; 1 (0).
int MemIniSetHex(std::string_view section, std::string_view key, int64_t value, VMemIniFile* file);
/// Finds or appends the section, then VSection::SetInt in decimal; 1 (0).
int MemIniSetDec(std::string_view section, std::string_view key, int64_t value, VMemIniFile* file);
/// Removes the first section of that name; 1 when one was removed (0).
int MemIniDeleteSection(std::string_view section, VMemIniFile* file);

template <class T> int VLinList<T>::Remove(const T* item) {
    if (!item)
        return 0;
    for (size_t i = 0; i < mItems.size(); ++i) {
        if (mItems[i].get() != item)
            continue;
        std::unique_ptr<T> keep = std::move(mItems[i]);
        ++mRevision;
        mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(i));
        // Hidden duplicate lines of the item go with it.
        size_t w = 0;
        for (size_t r = 0; r < mItems.size(); ++r)
            if (mItems[r]->ShadowOf() != item)
                mItems[w++] = std::move(mItems[r]);
        mItems.resize(w);
        if (mCursor > i)
            --mCursor;
        return 1;
    }
    return 0;
}
