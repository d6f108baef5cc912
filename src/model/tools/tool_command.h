#pragma once
// The command line of a user tool with its placeholders filled in for one node:
// $IDH (node id in hex), $IDD (in decimal), $NAME, $REM (the remark of the node's
// configuration), $TYPE (its type text), $DCF (the node's DCF, a bare name put
// into the project directory), $EDS (the EDS it was made from) and $PRJ (the
// project directory, or the network name when one is set), in any mix of case.
//
//     VToolSubject pump{&node, "remark", "type"};
//     ExpandToolCommand("tool.exe $idh $IDD $Name", &pump);  // "tool.exe 1a 26 Pump"
//     ExpandToolWords("edit \"$NAME\" $DCF", &pump).mWords;  // {"edit", "Pump", ".../D026.DCF"}

#include <array>
#include <string>
#include <string_view>
#include <vector>

class VNetNode;

/// The node a tool runs for: its data and the two texts of its configuration.
struct VToolSubject {
    const VNetNode* mNode = nullptr;
    std::string mRemark;
    std::string mTypeText;
};

/// The placeholders in the order they are searched for.
enum class VToolPlaceholder { kIdHex, kIdDec, kName, kRemark, kType, kDcf, kEds, kProject };
constexpr size_t kToolPlaceholderCount = 8;

/// The text of each placeholder ("$IDH", ...), in search order.
const std::array<std::string_view, kToolPlaceholderCount>& ToolPlaceholderNames();

/// The value of every placeholder for the subject (every value but $PRJ is empty without
/// one), in search order.
std::array<std::string, kToolPlaceholderCount> ToolPlaceholderValues(const VToolSubject* subject);

/// The absolute project directory with a trailing "/" ("UNNAMED/" in the current directory
/// while none is set).
std::string ToolProjectDirectory();

/// The command line with every placeholder replaced. The values are computed once; a value
/// may bring in other placeholders, which are replaced as well, but never the placeholder
/// whose value brought it in (so a remark reading "$REM" stays "$REM" and the expansion
/// ends). An empty command gives "".
std::string ExpandToolCommand(std::string_view command, const VToolSubject* subject);

/// The words of a tool's command line: the command is split into words first
/// (sys::SplitCommandLine), then each word is expanded, so every placeholder's value stays
/// inside its word whatever blanks or quotes it holds.
struct VToolWords {
    std::vector<std::string> mWords;
    bool mOk = true; ///< false for a double quote of the command that is never closed
};
VToolWords ExpandToolWords(std::string_view command, const VToolSubject* subject);
