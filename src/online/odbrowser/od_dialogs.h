#pragma once
// The dialogs of the object browser: the choice of the tree's view style and
// the object attribute dialog (an object's address, name, codes, mapping flag,
// default and limits), also in its form for a new object.

#include "model/objtexts/object_names.h"
#include "uikit/help/help_dialog.h"

#include <string>

class VChannel;
class VNetNode;
class VNodeMan;
class VTOObject;

/// The view-style dialog with `current` marked; the chosen style 1..4, or 0 after Cancel.
int AskViewStyle(wxWindow* parent, int current);

/// The object attribute dialog.
class VObjAttrDlg : public VHelpDialog {
public:
    /// `isNew`: the address may be typed (and must be free in the browser `page`).
    VObjAttrDlg(wxWindow* parent, VNodeMan* page, VChannel& object, bool isNew);

    void CmOk() override;
    /// Object code 255 forces DOMAIN and greys the data-type choice.
    void ApplyObjectCodeRule();

private:
    void SetupControls();
    void EvObjectCode(wxCommandEvent& event);
    bool Refuse(const std::string& text);

    VNodeMan* mPage;
    VChannel& mObject;
    bool mNew;
};

/// Runs the dialog on the item's object; true after OK.
bool EditObjectAttributes(VNodeMan& page, VTOObject& item);
/// A new VAR of the page's node through the dialog; null after Cancel (the caller inserts
/// what it gets).
VChannel* NewObjectDialog(VNodeMan& page);
