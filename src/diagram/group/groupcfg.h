#pragma once
// The configuration behind a group box: name, group id and comment, the
// group's context menu and its commands (the group dialog, the NMT commands
// and the download for the group's nodes).

#include "model/cfgroot/cfgroot.h"
#include "base/seams/box_services.h"
#include "base/seams/online_services.h"
#include "res/res_ids.h"

#include <functional>
#include <string>

/// What the group dialog edits.
struct VGroupCfgDlgTransferBuffer {
    std::string mName;
    int32_t mId = 0;
    std::string mComment;
};

// The group dialog comes through GroupConfigurationServices().mGroupDialog
// (base/seams/box_services.h), filled by the module that shows it; without it the dialog
// is not available yet.

/// The configuration of one group box.
class VGroupConfiguration : public VConfigurationRoot {
public:
    static constexpr size_t kMaxName = 29;

    int GetBoxWidth() const override;
    int GetBoxHeight() const override;
    bool HasFrontConnector() const override { return true; }
    bool HasBackConnector() const override { return true; }
    std::string GetFirstLineText() const override;
    std::string GetSecondLineText() const override { return mName; }
    const char* GetExtraText1() const override { return nullptr; }
    const char* GetExtraText2() const override { return nullptr; }
    void FirstMenuItem() override { mMenuCounter = 0; }
    bool NextMenuItem(VMenuItem& item) override;
    bool IsDeletable() const override { return true; }
    bool OnDoubleClick(const VScreenPoint&) override { return OnMenuCommand0(); }
    bool OnMenuCommand0() override;
    bool OnMenuCommand1() override;
    bool OnMenuCommand2() override;
    bool OnMenuCommand3() override;
    bool OnMenuCommand4() override;
    bool OnBoxEvent(int, intptr_t) override { return true; }

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name.substr(0, kMaxName); }
    int32_t GetAddress() const { return mAddress; }
    void SetAddress(int32_t id) { mAddress = id; }
    const std::string& GetComment() const { return mComment; }
    void SetComment(const std::string& comment) { mComment = comment; }
    /// The nodes the group's network commands address (filled by the group box).
    VNodeSelection& Selection() { return mSelection; }

private:
    /// Whether the selection holds a node; tells the user when not.
    bool SelectionHoldsNode() const;

    int32_t mMenuCounter = 0;
    std::string mName;
    int32_t mAddress = 0;
    std::string mComment;
    VNodeSelection mSelection;
};
