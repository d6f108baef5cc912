// DBC text: the statements the records come from, how each record is written, and the
// file text that keeps every unchanged statement and every unmodelled line as read.

#include "libs/msgdb/dbc_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

using Item = SigdexDatabase::Item;

/// Longest line the reader accepts.
constexpr std::size_t kMaxLine = 1u << 20;

// --- Tokens ----------------------------------------------------------------------------

struct Token {
    enum class Type { Ident, Number, String, Punct } mType;
    std::string mText; ///< identifier, unescaped string, number text or the character
    double mNumber = 0;
};

bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || IsDigit(c);
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

/// Splits a statement into tokens; false on an unterminated string.
bool Tokenize(std::string_view s, std::vector<Token>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (IsSpace(c)) {
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            for (;;) {
                if (i >= s.size())
                    return false;
                if (s[i] == '\\' && i + 1 < s.size()) {
                    text += s[i + 1];
                    i += 2;
                } else if (s[i] == '"') {
                    ++i;
                    break;
                } else {
                    text += s[i++];
                }
            }
            out.push_back({Token::Type::String, std::move(text)});
        } else if (IsIdentStart(c)) {
            std::size_t b = i;
            while (i < s.size() && IsIdentChar(s[i]))
                ++i;
            out.push_back({Token::Type::Ident, std::string(s.substr(b, i - b))});
        } else if (IsDigit(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < s.size() &&
                                  (IsDigit(s[i + 1]) || s[i + 1] == '.'))) {
            std::size_t b = i++;
            while (i < s.size() && (IsDigit(s[i]) || s[i] == '.' || s[i] == 'x' || s[i] == 'X' ||
                                    (s[i] >= 'a' && s[i] <= 'f') || (s[i] >= 'A' && s[i] <= 'F'))) {
                bool exponent = (s[i] == 'e' || s[i] == 'E') && s.substr(b, 2) != "0x" &&
                                s.substr(b, 2) != "0X";
                ++i;
                if (exponent && i < s.size() && (s[i] == '-' || s[i] == '+'))
                    ++i;
            }
            std::string text(s.substr(b, i - b));
            char* end = nullptr;
            double n = std::strtod(text.c_str(), &end);
            if (end != text.c_str() + text.size())
                return false;
            out.push_back({Token::Type::Number, std::move(text), n});
        } else {
            out.push_back({Token::Type::Punct, std::string(1, c)});
            ++i;
        }
    }
    return true;
}

/// Reads tokens one by one; each reader returns false when the next token does not fit.
class Tokens {
public:
    explicit Tokens(std::vector<Token> t) : mTokens(std::move(t)) {}
    bool AtEnd() const { return mPos >= mTokens.size(); }
    bool IsIdent() const { return !AtEnd() && mTokens[mPos].mType == Token::Type::Ident; }
    bool IsNumber() const { return !AtEnd() && mTokens[mPos].mType == Token::Type::Number; }
    bool IsString() const { return !AtEnd() && mTokens[mPos].mType == Token::Type::String; }
    bool IsPunct(char c) const {
        return !AtEnd() && mTokens[mPos].mType == Token::Type::Punct && mTokens[mPos].mText[0] == c;
    }
    bool IsWord(std::string_view w) const { return IsIdent() && mTokens[mPos].mText == w; }
    bool Ident(std::string& out) { return Take(Token::Type::Ident, out); }
    bool String(std::string& out) { return Take(Token::Type::String, out); }
    bool Number(double& out) {
        if (!IsNumber())
            return false;
        out = mTokens[mPos++].mNumber;
        return true;
    }
    template <class T> bool Integer(T& out) {
        double d;
        if (!Number(d) || d != std::floor(d) || d < 0 || d > 4294967295.0)
            return false;
        out = static_cast<T>(d);
        return true;
    }
    bool Punct(char c) {
        if (!IsPunct(c))
            return false;
        ++mPos;
        return true;
    }
    bool Word(std::string_view w) {
        if (!IsWord(w))
            return false;
        ++mPos;
        return true;
    }
    /// ';' and nothing after it.
    bool End() { return Punct(';') && AtEnd(); }

private:
    bool Take(Token::Type type, std::string& out) {
        if (AtEnd() || mTokens[mPos].mType != type)
            return false;
        out = mTokens[mPos++].mText;
        return true;
    }
    std::vector<Token> mTokens;
    std::size_t mPos = 0;
};

// --- Writing values --------------------------------------------------------------------

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string Number(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string Value(const SigdexValue& v) {
    if (const auto* s = std::get_if<std::string>(&v))
        return Quote(*s);
    return Number(std::get<double>(v));
}

std::string NodeOrNone(const std::string& name) {
    return name.empty() ? std::string(kSigdexNoNode) : name;
}

std::string NodeList(const std::vector<std::string>& names) {
    if (names.empty())
        return std::string(kSigdexNoNode);
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ",") + n;
    return out;
}

std::string KindPrefix(SigdexObjectKind kind) {
    switch (kind) {
    case SigdexObjectKind::Database:
        return "";
    case SigdexObjectKind::Node:
        return "BU_ ";
    case SigdexObjectKind::Message:
        return "BO_ ";
    case SigdexObjectKind::Signal:
        return "SG_ ";
    case SigdexObjectKind::Envvar:
        return "EV_ ";
    }
    return "";
}

/// The object part of CM_ and BA_ ("BO_ 384 ", "SG_ 384 Speed ", "" for the database).
std::string TargetPrefix(const Item& item) {
    switch (item.mTarget) {
    case SigdexObjectKind::Database:
        return "";
    case SigdexObjectKind::Node:
        return "BU_ " + static_cast<SigdexNode*>(item.mObject)->mName + " ";
    case SigdexObjectKind::Message:
        return "BO_ " + std::to_string(static_cast<SigdexMessage*>(item.mObject)->mId) + " ";
    case SigdexObjectKind::Signal:
        return "SG_ " + std::to_string(item.mMessage->mId) + " " +
               static_cast<SigdexSignal*>(item.mObject)->mName + " ";
    case SigdexObjectKind::Envvar:
        return "EV_ " + static_cast<SigdexEnvvar*>(item.mObject)->mName + " ";
    }
    return "";
}

/// Calls `f` with the record that owns a comment or attribute value (the database itself
/// for database ones).
template <class F> auto OnTarget(const Item& item, SigdexDatabase& db, F f) -> decltype(f(db)) {
    switch (item.mTarget) {
    case SigdexObjectKind::Database:
        break;
    case SigdexObjectKind::Node:
        return f(*static_cast<SigdexNode*>(item.mObject));
    case SigdexObjectKind::Message:
        return f(*static_cast<SigdexMessage*>(item.mObject));
    case SigdexObjectKind::Signal:
        return f(*static_cast<SigdexSignal*>(item.mObject));
    case SigdexObjectKind::Envvar:
        return f(*static_cast<SigdexEnvvar*>(item.mObject));
    }
    return f(db);
}

std::string* CommentOf(const Item& item, SigdexDatabase& db) {
    return OnTarget(item, db, [](auto& record) { return &record.mComment; });
}

SigdexAttributes* AttributesOf(const Item& item, SigdexDatabase& db) {
    return OnTarget(item, db, [](auto& record) { return &record.mAttributes; });
}

std::string MessageLine(const SigdexMessage& m) {
    return "BO_ " + std::to_string(m.mId) + " " + m.mName + ": " + std::to_string(m.mDlc) + " " +
           NodeOrNone(m.mTransmitter);
}

std::string SignalLine(const SigdexSignal& s) {
    return " SG_ " + s.mName + (s.mMultiplex.empty() ? "" : " " + s.mMultiplex) + " : " +
           std::to_string(s.mStartBit) + "|" + std::to_string(s.mLength) + "@" +
           (s.mByteOrder == SigdexByteOrder::LittleEndian ? "1" : "0") + (s.mSigned ? "-" : "+") +
           " (" + Number(s.mFactor) + "," + Number(s.mOffset) + ") [" + Number(s.mMinimum) + "|" +
           Number(s.mMaximum) + "] " + Quote(s.mUnit) + " " + NodeList(s.mReceivers);
}

std::string DefinitionLine(const SigdexAttrDefinition& d) {
    std::string out = "BA_DEF_ " + KindPrefix(d.mObjectKind) + Quote(d.mName) + " ";
    switch (d.mValueKind) {
    case SigdexValueKind::Integer:
        out += "INT ";
        break;
    case SigdexValueKind::Hex:
        out += "HEX ";
        break;
    case SigdexValueKind::Float:
        out += "FLOAT ";
        break;
    case SigdexValueKind::String:
        return out + "STRING;";
    case SigdexValueKind::Enum: {
        out += "ENUM ";
        for (std::size_t i = 0; i < d.mEnumValues.size(); ++i)
            out += (i ? "," : "") + Quote(d.mEnumValues[i]);
        return out + ";";
    }
    }
    return out + Number(d.mMinimum) + " " + Number(d.mMaximum) + ";";
}

std::string EnvvarLine(const SigdexEnvvar& e) {
    char access[16];
    std::snprintf(access, sizeof access, "%X", e.mAccess);
    return "EV_ " + e.mName + ": " + std::to_string(e.mType) + " [" + Number(e.mMinimum) + "|" +
           Number(e.mMaximum) + "] " + Quote(e.mUnit) + " " + Number(e.mInitial) + " " +
           std::to_string(e.mEvId) + " DUMMY_NODE_VECTOR" + access + " " +
           NodeList(e.mAccessNodes) + ";";
}

std::string ValueDescriptionLine(const SigdexMessage& m, const SigdexSignal& s) {
    std::string out = "VAL_ " + std::to_string(m.mId) + " " + s.mName;
    for (const auto& [value, text] : s.mValueDescriptions)
        out += " " + std::to_string(value) + " " + Quote(text);
    return out + " ;";
}

std::string EolOf(const std::string& raw) {
    if (raw.size() >= 2 && raw.compare(raw.size() - 2, 2, "\r\n") == 0)
        return "\r\n";
    if (!raw.empty() && raw.back() == '\n')
        return "\n";
    return "";
}

// --- Reading statements ----------------------------------------------------------------

/// Reads one statement into the database; the item says where it came from. Returns false
/// when the statement is damaged; leaves the item verbatim when it names no known record.
class StatementReader {
public:
    explicit StatementReader(SigdexDatabase& db) : mDb(db) {}

    bool Read(std::string_view keyword, Tokens& t, Item& item) {
        if (keyword == "VERSION")
            return Version(t, item);
        if (keyword == "BU_")
            return Nodes(t, item);
        if (keyword == "BO_")
            return Message(t, item);
        if (keyword == "SG_")
            return Signal(t, item);
        if (keyword == "CM_")
            return Comment(t, item);
        if (keyword == "BA_DEF_")
            return Definition(t, item);
        if (keyword == "BA_DEF_DEF_")
            return Default(t, item);
        if (keyword == "BA_")
            return AttrValue(t, item);
        if (keyword == "VAL_")
            return ValueDescription(t, item);
        if (keyword == "EV_")
            return Envvar(t, item);
        return true;
    }

private:
    bool Version(Tokens& t, Item& item) {
        std::string v;
        if (!t.Word("VERSION") || !t.String(v) || !t.AtEnd())
            return false;
        mDb.mVersion = v;
        item.mKind = Item::Kind::Version;
        return true;
    }

    bool Nodes(Tokens& t, Item& item) {
        if (!t.Word("BU_") || !t.Punct(':'))
            return false;
        std::vector<std::string> names;
        std::string n;
        while (t.Ident(n))
            names.push_back(n);
        if (!t.AtEnd())
            return false;
        if (mHaveNodes)
            return true; // a second node line stays as it is
        mHaveNodes = true;
        for (const auto& name : names)
            if (!mDb.GetNode(name))
                mDb.Nodes().emplace_back().mName = name;
        item.mKind = Item::Kind::Nodes;
        return true;
    }

    bool Message(Tokens& t, Item& item) {
        SigdexMessage m;
        std::string tx;
        if (!t.Word("BO_") || !t.Integer(m.mId) || !t.Ident(m.mName) || !t.Punct(':') ||
            !t.Integer(m.mDlc) || !t.Ident(tx) || !t.AtEnd())
            return false;
        mMessage = nullptr;
        if (mDb.GetMessageA(m.mId))
            return true; // a second message of an identifier stays as it is, with its signals
        m.mTransmitter = tx == kSigdexNoNode ? "" : tx;
        mDb.Messages().push_back(std::move(m));
        mMessage = &mDb.Messages().back();
        item.mKind = Item::Kind::Message;
        item.mObject = mMessage;
        item.mMessage = mMessage;
        return true;
    }

    bool Signal(Tokens& t, Item& item) {
        SigdexSignal s;
        double order = 0;
        if (!t.Word("SG_") || !t.Ident(s.mName))
            return false;
        if (t.IsIdent())
            t.Ident(s.mMultiplex);
        if (!t.Punct(':') || !t.Integer(s.mStartBit) || !t.Punct('|') || !t.Integer(s.mLength) ||
            !t.Punct('@') || !t.Number(order) || (order != 0 && order != 1))
            return false;
        s.mByteOrder = order == 1 ? SigdexByteOrder::LittleEndian : SigdexByteOrder::BigEndian;
        if (t.Punct('-'))
            s.mSigned = true;
        else if (!t.Punct('+'))
            return false;
        if (!t.Punct('(') || !t.Number(s.mFactor) || !t.Punct(',') || !t.Number(s.mOffset) ||
            !t.Punct(')') || !t.Punct('[') || !t.Number(s.mMinimum) || !t.Punct('|') ||
            !t.Number(s.mMaximum) || !t.Punct(']') || !t.String(s.mUnit))
            return false;
        std::string r;
        while (t.Ident(r)) {
            if (r != kSigdexNoNode)
                s.mReceivers.push_back(r);
            t.Punct(',');
        }
        if (!t.AtEnd())
            return false;
        if (!mMessage || SigdexDatabase::GetSignal(*mMessage, s.mName))
            return true;
        mMessage->mSignals.push_back(std::move(s));
        item.mKind = Item::Kind::Signal;
        item.mObject = &mMessage->mSignals.back();
        item.mMessage = mMessage;
        return true;
    }

    /// The object part of CM_ and BA_; false when damaged, `found` false when it names no
    /// known record.
    bool Target(Tokens& t, Item& item, bool& found) {
        found = true;
        std::string name;
        std::uint32_t id = 0;
        if (t.Word("BU_")) {
            if (!t.Ident(name))
                return false;
            item.mTarget = SigdexObjectKind::Node;
            item.mObject = mDb.GetNode(name);
        } else if (t.Word("BO_")) {
            if (!t.Integer(id))
                return false;
            item.mTarget = SigdexObjectKind::Message;
            item.mObject = mDb.GetMessageA(id);
        } else if (t.Word("SG_")) {
            if (!t.Integer(id) || !t.Ident(name))
                return false;
            item.mTarget = SigdexObjectKind::Signal;
            item.mMessage = mDb.GetMessageA(id);
            item.mObject =
                item.mMessage ? SigdexDatabase::GetSignal(*item.mMessage, name) : nullptr;
        } else if (t.Word("EV_")) {
            if (!t.Ident(name))
                return false;
            item.mTarget = SigdexObjectKind::Envvar;
            item.mObject = nullptr;
            for (auto& e : mDb.Envvars())
                if (e.mName == name)
                    item.mObject = &e;
        } else {
            item.mTarget = SigdexObjectKind::Database;
            item.mObject = &mDb;
        }
        found = item.mObject != nullptr;
        return true;
    }

    bool Comment(Tokens& t, Item& item) {
        bool found = false;
        std::string text;
        if (!t.Word("CM_") || !Target(t, item, found) || !t.String(text) || !t.End())
            return false;
        if (!found)
            return true;
        *CommentOf(item, mDb) = text;
        item.mKind = Item::Kind::Comment;
        return true;
    }

    bool Definition(Tokens& t, Item& item) {
        SigdexAttrDefinition d;
        std::string type;
        if (!t.Word("BA_DEF_"))
            return false;
        for (auto kind : {SigdexObjectKind::Node, SigdexObjectKind::Message,
                          SigdexObjectKind::Signal, SigdexObjectKind::Envvar})
            if (t.Word(std::string_view(KindPrefix(kind)).substr(0, 3)))
                d.mObjectKind = kind;
        if (!t.String(d.mName) || !t.Ident(type))
            return false;
        if (type == "INT" || type == "HEX" || type == "FLOAT") {
            d.mValueKind = type == "INT"   ? SigdexValueKind::Integer
                           : type == "HEX" ? SigdexValueKind::Hex
                                           : SigdexValueKind::Float;
            if (!t.Number(d.mMinimum) || !t.Number(d.mMaximum))
                return false;
        } else if (type == "STRING") {
            d.mValueKind = SigdexValueKind::String;
        } else if (type == "ENUM") {
            d.mValueKind = SigdexValueKind::Enum;
            std::string v;
            while (t.String(v)) {
                d.mEnumValues.push_back(v);
                if (!t.Punct(','))
                    break;
            }
        } else {
            return false;
        }
        if (!t.End())
            return false;
        if (mDb.GetAttrDefinition(d.mName))
            return true;
        mDb.AttrDefinitions().push_back(std::move(d));
        item.mKind = Item::Kind::AttrDef;
        item.mObject = &mDb.AttrDefinitions().back();
        return true;
    }

    static bool ReadValue(Tokens& t, SigdexValue& v) {
        std::string s;
        double d = 0;
        if (t.String(s))
            v = s;
        else if (t.Number(d))
            v = d;
        else
            return false;
        return true;
    }

    bool Default(Tokens& t, Item& item) {
        std::string name;
        SigdexValue v;
        if (!t.Word("BA_DEF_DEF_") || !t.String(name) || !ReadValue(t, v) || !t.End())
            return false;
        SigdexAttrDefinition* d = mDb.GetAttrDefinition(name);
        if (!d || d->mHasDefault)
            return true;
        d->mHasDefault = true;
        d->mDefault = v;
        item.mKind = Item::Kind::AttrDefault;
        item.mObject = d;
        return true;
    }

    bool AttrValue(Tokens& t, Item& item) {
        bool found = false;
        SigdexValue v;
        if (!t.Word("BA_") || !t.String(item.mKey) || !Target(t, item, found) || !ReadValue(t, v) ||
            !t.End())
            return false;
        if (!found || !AttributesOf(item, mDb)->emplace(item.mKey, v).second)
            return true;
        item.mKind = Item::Kind::AttrValue;
        return true;
    }

    bool ValueDescription(Tokens& t, Item& item) {
        std::uint32_t id = 0;
        std::string name;
        if (!t.Word("VAL_"))
            return false;
        if (t.IsIdent())
            return true; // value table of an environment variable
        if (!t.Integer(id) || !t.Ident(name))
            return false;
        std::vector<std::pair<std::int64_t, std::string>> values;
        double v = 0;
        std::string text;
        while (t.Number(v)) {
            if (!t.String(text) || v != std::floor(v))
                return false;
            values.emplace_back(static_cast<std::int64_t>(v), text);
        }
        if (!t.End())
            return false;
        SigdexMessage* m = mDb.GetMessageA(id);
        SigdexSignal* s = m ? SigdexDatabase::GetSignal(*m, name) : nullptr;
        if (!s || !s->mValueDescriptions.empty())
            return true;
        s->mValueDescriptions = std::move(values);
        item.mKind = Item::Kind::ValueDesc;
        item.mObject = s;
        item.mMessage = m;
        return true;
    }

    bool Envvar(Tokens& t, Item& item) {
        SigdexEnvvar e;
        std::string access;
        if (!t.Word("EV_") || !t.Ident(e.mName) || !t.Punct(':') || !t.Integer(e.mType) ||
            !t.Punct('[') || !t.Number(e.mMinimum) || !t.Punct('|') || !t.Number(e.mMaximum) ||
            !t.Punct(']') || !t.String(e.mUnit) || !t.Number(e.mInitial) || !t.Integer(e.mEvId) ||
            !t.Ident(access))
            return false;
        constexpr std::string_view kVector = "DUMMY_NODE_VECTOR";
        if (access.compare(0, kVector.size(), kVector) != 0 || access.size() == kVector.size())
            return false;
        unsigned long a = std::strtoul(access.c_str() + kVector.size(), nullptr, 16);
        if (a > 0xFFFF)
            return false;
        e.mAccess = static_cast<std::uint16_t>(a);
        std::string n;
        while (t.Ident(n)) {
            if (n != kSigdexNoNode)
                e.mAccessNodes.push_back(n);
            t.Punct(',');
        }
        if (!t.End())
            return false;
        for (const auto& other : mDb.Envvars())
            if (other.mName == e.mName)
                return true;
        mDb.Envvars().push_back(std::move(e));
        item.mKind = Item::Kind::Envvar;
        item.mObject = &mDb.Envvars().back();
        return true;
    }

    SigdexDatabase& mDb;
    SigdexMessage* mMessage = nullptr;
    bool mHaveNodes = false;
};

/// Statements that end at a ';' (and may run over several lines).
bool EndsWithSemicolon(std::string_view keyword) {
    return keyword == "CM_" || keyword == "BA_DEF_" || keyword == "BA_DEF_DEF_" ||
           keyword == "BA_" || keyword == "VAL_" || keyword == "EV_";
}

/// End of the statement that starts at `from`: just after the line holding its ';' outside
/// a string; npos when there is none.
std::size_t StatementEnd(std::string_view text, std::size_t from) {
    bool inString = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ';') {
            std::size_t nl = text.find('\n', i);
            return nl == std::string_view::npos ? text.size() : nl + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

bool ParseSigdexText(std::string_view text, SigdexDatabase& db, std::string& error) {
    db.mItems.clear();
    db.mNodes.clear();
    db.mMessages.clear();
    db.mEnvvars.clear();
    db.mAttrDefinitions.clear();
    db.mVersion.clear();
    db.mComment.clear();
    db.mAttributes.clear();
    std::size_t firstNl = text.find('\n');
    db.mEol = firstNl != std::string_view::npos && firstNl > 0 && text[firstNl - 1] == '\r' ? "\r\n"
                                                                                            : "\n";
    if (text.find('\0') != std::string_view::npos) {
        error = "binary data (a zero byte) in the file";
        return false;
    }
    StatementReader reader(db);
    bool inNamespace = false;
    std::size_t pos = 0;
    int line = 1;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        if (end - pos > kMaxLine) {
            error = "line " + std::to_string(line) + ": longer than " + std::to_string(kMaxLine) +
                    " bytes";
            return false;
        }
        std::size_t k = pos;
        while (k < end && (text[k] == ' ' || text[k] == '\t'))
            ++k;
        std::size_t kEnd = k;
        while (kEnd < end && IsIdentChar(text[kEnd]))
            ++kEnd;
        std::string_view keyword = text.substr(k, kEnd - k);
        bool blank = k == end || text[k] == '\r' || text[k] == '\n';
        if (inNamespace && !blank && k == pos)
            inNamespace = false;
        if (keyword == "NS_")
            inNamespace = true;
        else if (inNamespace)
            keyword = {};
        if (EndsWithSemicolon(keyword)) {
            end = StatementEnd(text, pos);
            if (end == std::string_view::npos) {
                error = "line " + std::to_string(line) + ": " + std::string(keyword) +
                        " statement without its closing ';'";
                return false;
            }
        }
        Item item;
        item.mRaw = std::string(text.substr(pos, end - pos));
        std::vector<Token> tokens;
        if (!Tokenize(item.mRaw, tokens)) {
            error = "line " + std::to_string(line) + ": damaged " + std::string(keyword) +
                    " statement (a string without its closing quote)";
            return false;
        }
        Tokens t(std::move(tokens));
        if (!keyword.empty() && !reader.Read(keyword, t, item)) {
            error =
                "line " + std::to_string(line) + ": damaged " + std::string(keyword) + " statement";
            return false;
        }
        for (char c : item.mRaw)
            line += c == '\n';
        db.mItems.push_back(std::move(item));
        pos = end;
    }
    for (auto& item : db.mItems)
        item.mCanonical = RenderSigdexItem(item, db).value_or("");
    return true;
}

std::optional<std::string> RenderSigdexItem(const Item& item, SigdexDatabase& db) {
    switch (item.mKind) {
    case Item::Kind::Verbatim:
        return item.mRaw;
    case Item::Kind::Version:
        return "VERSION " + Quote(db.mVersion);
    case Item::Kind::Nodes: {
        std::string out = "BU_:";
        for (const auto& n : db.Nodes())
            out += " " + n.mName;
        return out;
    }
    case Item::Kind::Message:
        return MessageLine(*static_cast<SigdexMessage*>(item.mObject));
    case Item::Kind::Signal:
        return SignalLine(*static_cast<SigdexSignal*>(item.mObject));
    case Item::Kind::Comment: {
        const std::string& text = *CommentOf(item, db);
        if (text.empty())
            return std::nullopt;
        return "CM_ " + TargetPrefix(item) + Quote(text) + ";";
    }
    case Item::Kind::AttrDef:
        return DefinitionLine(*static_cast<SigdexAttrDefinition*>(item.mObject));
    case Item::Kind::AttrDefault: {
        const auto& d = *static_cast<SigdexAttrDefinition*>(item.mObject);
        if (!d.mHasDefault)
            return std::nullopt;
        return "BA_DEF_DEF_ " + Quote(d.mName) + " " + Value(d.mDefault) + ";";
    }
    case Item::Kind::AttrValue: {
        const SigdexAttributes& a = *AttributesOf(item, db);
        auto it = a.find(item.mKey);
        if (it == a.end())
            return std::nullopt;
        return "BA_ " + Quote(item.mKey) + " " + TargetPrefix(item) + Value(it->second) + ";";
    }
    case Item::Kind::ValueDesc: {
        const auto& s = *static_cast<SigdexSignal*>(item.mObject);
        if (s.mValueDescriptions.empty())
            return std::nullopt;
        return ValueDescriptionLine(*item.mMessage, s);
    }
    case Item::Kind::Envvar:
        return EnvvarLine(*static_cast<SigdexEnvvar*>(item.mObject));
    }
    return std::nullopt;
}

namespace {

/// Where new statements go: after the last statement of their group, or, for a group the
/// file does not have yet, after the groups before it with a blank line first.
class NewStatements {
public:
    NewStatements(const std::vector<Item>& items, std::string eol)
        : mItems(items), mEol(std::move(eol)), mBefore(items.size() + 1),
          mTrailing(items.size() + 1, false) {}

    enum Group {
        kVersion,
        kNodes,
        kMessages,
        kEnvvars,
        kComments,
        kDefs,
        kDefaults,
        kValues,
        kValueDescs,
        kGroups
    };

    static int GroupOf(Item::Kind kind) {
        switch (kind) {
        case Item::Kind::Version:
            return kVersion;
        case Item::Kind::Nodes:
            return kNodes;
        case Item::Kind::Message:
        case Item::Kind::Signal:
            return kMessages;
        case Item::Kind::Envvar:
            return kEnvvars;
        case Item::Kind::Comment:
            return kComments;
        case Item::Kind::AttrDef:
            return kDefs;
        case Item::Kind::AttrDefault:
            return kDefaults;
        case Item::Kind::AttrValue:
            return kValues;
        case Item::Kind::ValueDesc:
            return kValueDescs;
        case Item::Kind::Verbatim:
            break;
        }
        return -1;
    }

    /// Adds lines (each without its line end) to a group.
    void Add(int group, const std::vector<std::string>& lines) {
        if (!mSlot[group]) {
            std::size_t last = 0;
            bool have = false;
            for (std::size_t i = 0; i < mItems.size(); ++i)
                if (GroupOf(mItems[i].mKind) == group)
                    last = i + 1, have = true;
            if (!have) {
                for (std::size_t i = 0; i < mItems.size(); ++i)
                    if (GroupOf(mItems[i].mKind) >= 0 && GroupOf(mItems[i].mKind) < group)
                        last = i + 1;
                if (last == 0)
                    last = mItems.size();
                if (last < mItems.size() && IsBlank(mItems[last])) {
                    // The blank lines already there (left by deleted groups, or before the
                    // next group) separate the new groups: each takes the next one of
                    // them, and when none is left it brings its own. The last group
                    // before a statement ends with a blank line.
                    std::size_t end = last;
                    while (end < mItems.size() && IsBlank(mItems[end]))
                        ++end;
                    const std::size_t wanted = last + 1 + mRunUsed[last]++;
                    const std::size_t slot = std::min(wanted, end);
                    if (wanted > end)
                        mBefore[slot] += mEol;
                    if (slot == end && slot < mItems.size())
                        mTrailing[slot] = true;
                    last = slot;
                } else {
                    mBefore[last] += mEol;
                }
            }
            mSlot[group] = last;
        }
        AddAt(*mSlot[group], lines);
    }

    /// Adds lines just after an item.
    void AddAfter(std::size_t item, const std::vector<std::string>& lines) {
        AddAt(item + 1, lines);
    }

    /// Text to put before item i (i == item count: at the end).
    std::string Before(std::size_t i) const {
        return mTrailing[i] && !mBefore[i].empty() ? mBefore[i] + mEol : mBefore[i];
    }

private:
    static bool IsBlank(const Item& item) {
        return item.mKind == Item::Kind::Verbatim &&
               item.mRaw.find_first_not_of(" \t\r\n") == std::string::npos;
    }
    void AddAt(std::size_t slot, const std::vector<std::string>& lines) {
        for (const auto& l : lines)
            mBefore[slot] += l + mEol;
    }
    const std::vector<Item>& mItems;
    std::string mEol;
    std::vector<std::string> mBefore;
    /// Slots whose new lines end with a blank line.
    std::vector<bool> mTrailing;
    /// Per run of blank lines (by its first item): how many new groups took one.
    std::map<std::size_t, std::size_t> mRunUsed;
    std::optional<std::size_t> mSlot[kGroups];
};

} // namespace

std::string SigdexDatabase::Text() const {
    auto& self = const_cast<SigdexDatabase&>(*this);
    using Key = std::tuple<int, const void*, std::string>;
    std::set<Key> present;
    for (const auto& item : mItems)
        present.insert({static_cast<int>(item.mKind), item.mObject, item.mKey});
    auto has = [&](Item::Kind kind, const void* object, const std::string& key = {}) {
        return present.count({static_cast<int>(kind), object, key}) > 0;
    };

    NewStatements added(mItems, mEol);
    if (!mVersion.empty() && !has(Item::Kind::Version, nullptr))
        added.Add(NewStatements::kVersion, {"VERSION " + Quote(mVersion)});
    if (!mNodes.empty() && !has(Item::Kind::Nodes, nullptr)) {
        Item nodes;
        nodes.mKind = Item::Kind::Nodes;
        added.Add(NewStatements::kNodes, {*RenderSigdexItem(nodes, self)});
    }
    for (const auto& m : mMessages) {
        if (!has(Item::Kind::Message, &m)) {
            std::vector<std::string> lines = {"", MessageLine(m)};
            for (const auto& s : m.mSignals)
                lines.push_back(SignalLine(s));
            added.Add(NewStatements::kMessages, lines);
            continue;
        }
        std::size_t last = 0;
        for (std::size_t i = 0; i < mItems.size(); ++i)
            if (mItems[i].mMessage == &m &&
                (mItems[i].mKind == Item::Kind::Message || mItems[i].mKind == Item::Kind::Signal))
                last = i;
        for (const auto& s : m.mSignals)
            if (!has(Item::Kind::Signal, &s))
                added.AddAfter(last, {SignalLine(s)});
    }

    // Comments and attribute values of every record, in record order.
    auto forEachTarget = [&](auto&& f) {
        f(SigdexObjectKind::Database, static_cast<void*>(&self), nullptr);
        for (auto& n : self.mNodes)
            f(SigdexObjectKind::Node, static_cast<void*>(&n), nullptr);
        for (auto& m : self.mMessages) {
            f(SigdexObjectKind::Message, static_cast<void*>(&m), &m);
            for (auto& s : m.mSignals)
                f(SigdexObjectKind::Signal, static_cast<void*>(&s), &m);
        }
        for (auto& e : self.mEnvvars)
            f(SigdexObjectKind::Envvar, static_cast<void*>(&e), nullptr);
    };
    forEachTarget([&](SigdexObjectKind kind, void* object, SigdexMessage* message) {
        Item item;
        item.mKind = Item::Kind::Comment;
        item.mTarget = kind;
        item.mObject = object;
        item.mMessage = message;
        if (!has(Item::Kind::Comment, object))
            if (auto line = RenderSigdexItem(item, self))
                added.Add(NewStatements::kComments, {*line});
    });
    for (const auto& d : mAttrDefinitions) {
        if (!has(Item::Kind::AttrDef, &d))
            added.Add(NewStatements::kDefs, {DefinitionLine(d)});
        if (d.mHasDefault && !has(Item::Kind::AttrDefault, &d))
            added.Add(NewStatements::kDefaults,
                      {"BA_DEF_DEF_ " + Quote(d.mName) + " " + Value(d.mDefault) + ";"});
    }
    forEachTarget([&](SigdexObjectKind kind, void* object, SigdexMessage* message) {
        Item item;
        item.mKind = Item::Kind::AttrValue;
        item.mTarget = kind;
        item.mObject = object;
        item.mMessage = message;
        for (const auto& [name, value] : *AttributesOf(item, self)) {
            item.mKey = name;
            if (!has(Item::Kind::AttrValue, object, name))
                added.Add(NewStatements::kValues, {*RenderSigdexItem(item, self)});
        }
    });
    for (const auto& m : mMessages)
        for (const auto& s : m.mSignals)
            if (!s.mValueDescriptions.empty() && !has(Item::Kind::ValueDesc, &s))
                added.Add(NewStatements::kValueDescs, {ValueDescriptionLine(m, s)});

    std::string out;
    auto put = [&](const std::string& text) {
        if (text.empty())
            return;
        if (!out.empty() && out.back() != '\n')
            out += mEol;
        out += text;
    };
    for (std::size_t i = 0; i <= mItems.size(); ++i) {
        put(added.Before(i));
        if (i == mItems.size())
            break;
        const Item& item = mItems[i];
        auto now = RenderSigdexItem(item, self);
        if (!now)
            continue;
        if (item.mKind == Item::Kind::Verbatim || *now == item.mCanonical)
            out += item.mRaw;
        else
            out += *now + EolOf(item.mRaw);
    }
    return out;
}
