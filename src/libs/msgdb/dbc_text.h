#pragma once
// The statements of a DBC file as the database keeps them: each with its text as read
// and the text its record gave when read, so that only changed records are written anew.

#include "libs/msgdb/msgdb.h"

#include <optional>
#include <string>

/// One statement (or unmodelled line) of the file and the record it stands for.
struct SigdexDatabase::Item {
    enum class Kind {
        Verbatim,
        Version,
        Nodes,
        Message,
        Signal,
        Comment,
        AttrDef,
        AttrDefault,
        AttrValue,
        ValueDesc,
        Envvar
    };
    Kind mKind = Kind::Verbatim;
    std::string mRaw;                                      ///< the text as read, with its line end
    std::string mCanonical;                                ///< what the record gave when read
    SigdexObjectKind mTarget = SigdexObjectKind::Database; ///< owner of a comment or value
    void* mObject = nullptr;           ///< the record (or the owner of a comment or value)
    SigdexMessage* mMessage = nullptr; ///< the message of a signal's statements
    std::string mKey;                  ///< attribute name of an attribute value
};

/// The statement's text from its record now (no line end); nullopt when it has none (an
/// emptied comment, a removed value).
std::optional<std::string> RenderSigdexItem(const SigdexDatabase::Item& item, SigdexDatabase& db);
