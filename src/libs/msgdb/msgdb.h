#pragma once
// Message databases in the CAN database text format (DBC): open a file or create
// a new one, find, add and delete nodes, messages, signals, receivers, value
// descriptions, attributes and environment variables, and write it back.
//
// A file read and written again without changes gives the same bytes: every
// statement keeps its own text until its record changes, and every line the
// library does not model (NS_, BS_, VAL_TABLE_, SIG_VALTYPE_, ...) stays
// verbatim in its place. Writing goes to a file beside the target that is
// renamed over it, so a failed write leaves the previous file.
//
//   SigdexWriteManager manager;
//   SigdexHandle db;
//   if (manager.OpenDatabase(path, db) != SigdexError::Ok)
//       manager.CreateDatabase("Work", db, path);
//   SigdexDatabase& d = *manager.Database(db);
//   SigdexMessage* m = d.CreateMessage(0x181, "N1_T0");
//   ...
//   manager.WriteDatabase(db);
//   manager.CloseDatabase(db);

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

/// Result of the database operations (0 success, 1..13 the failures).
enum class SigdexError {
    Ok = 0,
    OpenFailed = 1,
    PathMissing = 2,
    NameUsed = 3,
    AlreadyOpen = 4,
    OpenForWriteElsewhere = 5,
    HandleUsed = 6,
    IllegalName = 7,
    WriteProtected = 8,
    WriteFailed = 9,
    FileExists = 10,
    Locked = 11,
    LockedForRead = 12,
    LockedForWrite = 13,
};

/// The user's text of an error code ("" for Ok, "Sigdex database error" for unknown codes).
std::string GetSigdexErrorText(int code);
/// The user's text of an error.
std::string GetSigdexErrorText(SigdexError error);

/// Longest name the records hold.
constexpr std::size_t kSigdexMaxName = 32;
/// Bit of a message identifier that marks a 29-bit identifier in DBC.
constexpr std::uint32_t kSigdexExtendedIdFlag = 0x80000000u;
/// Node name DBC writes where a message has no transmitter or a signal no receiver.
constexpr std::string_view kSigdexNoNode = "Vector__XXX";

/// True when `name` is a DBC identifier of at most 32 characters (letter or '_', then
/// letters, digits and '_').
bool IsSigdexName(std::string_view name);

/// What an attribute belongs to.
enum class SigdexObjectKind { Database = 0, Node = 1, Message = 2, Signal = 3, Envvar = 4 };
/// What an attribute holds.
enum class SigdexValueKind { Integer = 0, Float = 1, String = 2, Enum = 3, Hex = 4 };
/// An attribute value: a number for integer, hex, float and enum attributes, a text for
/// string attributes.
using SigdexValue = std::variant<double, std::string>;
/// Attribute values of one object by attribute name.
using SigdexAttributes = std::map<std::string, SigdexValue>;

/// An attribute definition (BA_DEF_ with its BA_DEF_DEF_ default).
struct SigdexAttrDefinition {
    SigdexObjectKind mObjectKind = SigdexObjectKind::Database;
    std::string mName;
    SigdexValueKind mValueKind = SigdexValueKind::Integer;
    double mMinimum = 0;
    double mMaximum = 0;
    std::vector<std::string> mEnumValues;
    bool mHasDefault = false;
    SigdexValue mDefault = 0.0;
};

/// A node (BU_).
struct SigdexNode {
    std::string mName;
    std::string mComment;
    SigdexAttributes mAttributes;
};

/// Byte order of a signal: @1 little-endian (Intel), @0 big-endian (Motorola).
enum class SigdexByteOrder { LittleEndian, BigEndian };

/// A signal of a message (SG_ with its comment, value descriptions and attributes).
struct SigdexSignal {
    std::string mName;
    std::string mMultiplex; ///< "", "M" or "m<n>"
    int mStartBit = 0;
    int mLength = 1;
    SigdexByteOrder mByteOrder = SigdexByteOrder::LittleEndian;
    bool mSigned = false;
    double mFactor = 1;
    double mOffset = 0;
    double mMinimum = 0;
    double mMaximum = 0;
    std::string mUnit;
    std::vector<std::string> mReceivers; ///< node names
    std::string mComment;
    std::vector<std::pair<std::int64_t, std::string>> mValueDescriptions;
    SigdexAttributes mAttributes;
};

/// A message (BO_). `mId` carries kSigdexExtendedIdFlag for a 29-bit identifier.
struct SigdexMessage {
    std::uint32_t mId = 0;
    std::string mName;
    int mDlc = 0;
    std::string mTransmitter; ///< node name, empty for none
    std::list<SigdexSignal> mSignals;
    std::string mComment;
    SigdexAttributes mAttributes;
};

/// An environment variable (EV_). `mAccess` is the access type of DUMMY_NODE_VECTOR<n>.
struct SigdexEnvvar {
    std::string mName;
    int mType = 0; ///< 0 integer, 1 float, 2 string
    double mMinimum = 0;
    double mMaximum = 0;
    std::string mUnit;
    double mInitial = 0;
    std::uint32_t mEvId = 0;
    std::uint16_t mAccess = 0;
    std::vector<std::string> mAccessNodes;
    std::string mComment;
    SigdexAttributes mAttributes;
};

class SigdexDatabase;
/// Reads DBC text into `db`; false with `error` ("line N: what") when it cannot.
bool ParseSigdexText(std::string_view text, SigdexDatabase& db, std::string& error);

/// One message database in memory: the records and the text they came from.
class SigdexDatabase {
public:
    /// An empty database with the skeleton of a new file.
    SigdexDatabase();
    ~SigdexDatabase();
    SigdexDatabase(const SigdexDatabase&) = delete;
    SigdexDatabase& operator=(const SigdexDatabase&) = delete;

    /// The VERSION text.
    std::string mVersion;
    /// The database comment (CM_ "...").
    std::string mComment;
    /// The database's attribute values.
    SigdexAttributes mAttributes;

    std::list<SigdexNode>& Nodes() { return mNodes; }
    std::list<SigdexMessage>& Messages() { return mMessages; }
    std::list<SigdexEnvvar>& Envvars() { return mEnvvars; }
    std::list<SigdexAttrDefinition>& AttrDefinitions() { return mAttrDefinitions; }

    /// The node of that name, or null.
    SigdexNode* GetNode(std::string_view name);
    /// A new node; null when the name is no DBC identifier or already used.
    SigdexNode* CreateNode(std::string_view name);
    /// Removes the node, its comment and attributes, and its name from transmitters and
    /// receivers.
    void DeleteNode(SigdexNode& node);

    /// The message with that identifier (kSigdexExtendedIdFlag included), or null.
    SigdexMessage* GetMessageA(std::uint32_t id);
    /// A new message; null when the identifier is used or the name is no DBC identifier.
    SigdexMessage* CreateMessage(std::uint32_t id, std::string_view name);
    /// Removes the message with its signals.
    void DeleteMessage(SigdexMessage& message);

    /// The signal of that name in the message, or null.
    static SigdexSignal* GetSignal(SigdexMessage& message, std::string_view name);
    /// A new signal at the end of the message; null when the name is no DBC identifier or
    /// already used in the message.
    static SigdexSignal* CreateSignal(SigdexMessage& message, std::string_view name);
    /// Sets the text of a raw value of the signal (replacing an earlier text of the value).
    static void SetValueDescription(SigdexSignal& signal, std::string_view text,
                                    std::int64_t value);
    /// Adds the node as a receiver of the signal (once).
    static void AddReceiver(SigdexSignal& signal, const SigdexNode& node);

    /// Removes the environment variable.
    void DeleteEnvvar(SigdexEnvvar& envvar);

    /// The attribute definition of that name, or null.
    SigdexAttrDefinition* GetAttrDefinition(std::string_view name);
    /// A new attribute definition; null when the name is no DBC identifier or already used.
    SigdexAttrDefinition* CreateAttrDefinition(std::string_view name, SigdexObjectKind kind,
                                               SigdexValueKind valueKind);
    /// Sets a database attribute; false without a database definition of that name.
    bool SetAttrValue(std::string_view name, SigdexValue value);
    /// Sets a node attribute; false without a node definition of that name.
    bool SetAttrValue(SigdexNode& node, std::string_view name, SigdexValue value);

    /// The file text: unchanged statements as read, changed and new ones written anew.
    std::string Text() const;
    /// The first name that is no DBC identifier (empty when all are good).
    std::string FirstIllegalName() const;

    /// One statement or verbatim line of the file (internal to the reader and writer).
    struct Item;

private:
    friend bool ParseSigdexText(std::string_view, SigdexDatabase&, std::string&);
    void DropItemsOf(const void* object);

    std::list<SigdexNode> mNodes;
    std::list<SigdexMessage> mMessages;
    std::list<SigdexEnvvar> mEnvvars;
    std::list<SigdexAttrDefinition> mAttrDefinitions;
    std::vector<Item> mItems;
    std::string mEol = "\n";
};

/// Handle of an open database (0 is none).
using SigdexHandle = int;

/// Opens and closes databases; each open database has a handle.
class SigdexManager {
public:
    SigdexManager();
    virtual ~SigdexManager();
    SigdexManager(const SigdexManager&) = delete;
    SigdexManager& operator=(const SigdexManager&) = delete;

    /// Reads an existing database file. PathMissing when there is none, OpenFailed (with
    /// ErrorDetail) when it is no readable DBC text, AlreadyOpen / OpenForWriteElsewhere
    /// when this or another manager holds it.
    SigdexError OpenDatabase(const std::filesystem::path& path, SigdexHandle& db);
    /// Forgets the database without writing it.
    SigdexError CloseDatabase(SigdexHandle db);
    /// The database of a handle, or null.
    SigdexDatabase* Database(SigdexHandle db);
    /// What went wrong in the last failed call, for the log (may be empty).
    const std::string& ErrorDetail() const { return mDetail; }

protected:
    struct Open;
    Open* Find(SigdexHandle db);
    SigdexHandle Add(std::string name, std::filesystem::path path,
                     std::unique_ptr<SigdexDatabase> database);
    std::map<SigdexHandle, std::unique_ptr<Open>> mOpen;
    std::string mDetail;
};

/// A manager that also creates and writes databases.
class SigdexWriteManager : public SigdexManager {
public:
    /// A new empty database named `name` that will be written to `path`. IllegalName for
    /// an empty name, NameUsed when this manager has one of that name open, FileExists
    /// when the file is there already (open it instead), PathMissing without its folder.
    SigdexError CreateDatabase(std::string_view name, SigdexHandle& db,
                               const std::filesystem::path& path);
    /// Keeps the creator's text with the database (in memory: DBC has no place for it).
    void SetUserData(std::string text, SigdexHandle db);
    /// The creator's text of the database.
    std::string UserData(SigdexHandle db);
    /// Writes the database to its file: IllegalName when a record's name is no DBC
    /// identifier, WriteProtected or WriteFailed when the file cannot be written (the
    /// previous file stays).
    SigdexError WriteDatabase(SigdexHandle db);
};
