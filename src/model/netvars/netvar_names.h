#pragma once
// Names of network variables: every variable a node creates gets a name that
// is an identifier and unique in the node.

#include <functional>
#include <string>

/// Results of MakeNetVarIdentifier.
constexpr int kNameUnchanged = 0;    ///< the name was an identifier and unique
constexpr int kNameToIdentifier = 1; ///< changed to make it an identifier
constexpr int kNameMadeUnique = 2;   ///< changed to make it unique

/// Turns a name into an identifier that no other entry of the node uses: white space
/// around it dropped, a leading "_" unless it starts with a letter or "_", every other
/// character that is not a letter or digit made "_", runs of "_" collapsed; when that is
/// taken, "_1", "_2", ... (or "1", "2", ... after a trailing "_") is appended.
/// `usedByOther` tells whether another entry of the node has that name.
int MakeNetVarIdentifier(const std::string& name,
                         const std::function<bool(const std::string&)>& usedByOther,
                         std::string& result);
