#pragma once
// Two small dialogs of the connection editor and the object browser: renaming
// one object of a node, insisting on a valid identifier that no other object
// of the node uses, and asking for the name, data type and owning node of a new
// network variable made as a linked pair between two nodes.
//
//     if (EditChannelName(parent, object)) ... the object has its new name ...

#include "uikit/help/help_dialog.h"

#include <cstdint>
#include <functional>
#include <string>

class VChannel;
class VNetNode;

/// Renames the object through the dialog; true when it ended with OK (the name is then the
/// typed one). On Cancel the name stays.
bool EditChannelName(wxWindow* parent, VChannel& object);

/// What the pair dialog is filled with and gives back.
struct VCnxnPairTransfer {
    std::string name;
    uint32_t dataType = 5;
    VNetNode* owner = nullptr;
};

/// Asks for a new pair's name, data type and owner (one of the two nodes); true after OK.
bool AskCnxnPair(wxWindow* parent, VNetNode& first, VNetNode& second, VCnxnPairTransfer& pair);

/// The outcome of a name test: 0 accepted, 1 no identifier, 2 used; with a suggestion.
struct VNameTest {
    int result = 0;
    std::string suggestion;
};

/// The rename dialog.
class VEditChDlg : public VHelpDialog {
public:
    VEditChDlg(wxWindow* parent, VChannel& object);
    void CmOk() override;
    /// The accepted name after OK.
    const std::string& Name() const { return mName; }

private:
    VChannel& mObject;
    std::string mName;
};

/// The pair dialog.
class VCnxnPairDlg : public VHelpDialog {
public:
    VCnxnPairDlg(wxWindow* parent, VNetNode& first, VNetNode& second, VCnxnPairTransfer& pair);
    void CmOk() override;

private:
    VNetNode& mFirst;
    VNetNode& mSecond;
    VCnxnPairTransfer& mPair;
};

/// Tells the user what the test found; true when the name was accepted. With a suggestion
/// the user is asked whether to take it, and `apply` puts it into the edit field.
bool SettleName(const std::string& typed, const VNameTest& test,
                const std::function<void(const std::string&)>& apply);
