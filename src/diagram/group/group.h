#pragma once
// Groups of the diagram: a vertical chain of group boxes joined by vertical
// lines, each holding a bus (its member chain). The first group is the root.
// A group box draws its arms and title, is selected by its title, moves
// itself and node boxes, deletes itself (handing the root on) and sends the
// network commands to its nodes.

#include "diagram/grmn/active.h"
#include "diagram/grmn/popup_menu.h"
#include "res/res_ids.h"

#include <memory>
#include <string>

class VGroupConfiguration;
class VNodeSelection;

/// A group of the diagram.
class VDAOGroup : public VDActiveObject {
public:
    static constexpr int32_t kArmLength = 15;
    /// Longest title part.
    static constexpr size_t kMaxText = 32;

    VDAOGroup(int32_t kind, bool front, bool back, const char* text1, const char* text2);

    VDAOGroup* AsGroup() override { return this; }
    VDisplayableObject* GetMemberChain() const override { return mMembers; }
    void SetMemberChain(VDisplayableObject* obj) override;
    void SetSecondChain(VDisplayableObject* obj);

    void InitSize() override;
    void CalcExtent() override;
    void SetPosition(int32_t x, int32_t y) override;
    void Draw(const ui::Rect& paintRect) override;
    void DrawSelf() override;
    void DeleteChain() override;
    VDisplayableObject* GetLastDeep() override;
    void UpdateHitRect() override;
    void ForEach(const Action& action) override;
    int ForEachUntil(const Action& action) override;
    VDisplayableObject* FirstThat(const Test& test) override;
    void InsertNodeAfter() override;
    void InsertGroupAfter() override;
    void MoveAfter(VDisplayableObject* obj) override;
    void MoveBefore(VDisplayableObject* obj) override;
    bool IsActiveGroup() override;
    int IsGroupAt(VDistanceRecord& record) override;
    bool HoldsObject(const VDisplayableObject* obj) override;
    void MoveUp() override;
    void MoveDown() override;
    void OnActivated() override;

    int32_t GetUpArm() const { return mUpArm; }
    int32_t GetDownArm() const { return mDownArm; }
    int32_t GetRightArm() const { return mRightArm; }
    std::string GetTitle() const { return mText1 + mText2; }

protected:
    void SetTexts(const std::string& text1, const std::string& text2);

private:
    VDisplayableObject* mMembers = nullptr;
    VDisplayableObject* mSecond = nullptr;
    std::string mText1;
    std::string mText2;
    bool mFront;
    bool mBack;
    ui::Point mTitlePoint;
    int32_t mLeftArm = kArmLength;
    int32_t mRightArm = kArmLength;
    int32_t mUpArm = kArmLength;
    int32_t mDownArm = kArmLength;
};

/// A group box: a group with its configuration.
class VDAOGroupBox : public VDAOGroup {
public:
    VDAOGroupBox(int32_t kind, std::unique_ptr<VConfigurationRoot> configuration);
    ~VDAOGroupBox() override;

    VConfigurationRoot* GetConfiguration() const override { return mConfiguration.get(); }
    VGroupConfiguration* GetGroupConfiguration() const;

    bool HasGroupId(int32_t id) const override;
    /// True when the record's group id is this group's and it holds a node with that id.
    bool GroupHoldsNode(int32_t groupId, uint16_t nodeId);
    int ReportGroupName(VReportRecord& record) override;
    int AddGroupToComboBox(std::vector<VComboItem>& combo) override;
    int WriteGroupSection(VDOStoreParam& param) override;
    int ReadSection(VDOStoreParam& param) override;
    void PopupMenu(ui::Point screen) override;
    void OpenDialog(ui::Point screen) override;
    void OnCommand(int k) override;
    void Delete(bool quiet) override;

    /// The context menu as PopupMenu shows it.
    VPopupMenu BuildMenu();
    /// Flags and texts from the configuration again; repaints.
    void RefreshFromConfiguration();
    /// The ids 1..127 of the group's node boxes.
    void FillNodeSelection(VNodeSelection& selection);

    /// Section name of group g: "GROUP_<g>".
    static std::string SectionName(int32_t group);

private:
    std::unique_ptr<VConfigurationRoot> mConfiguration;
};

/// Gives the configuration the first group id no group box of the tree holds.
void AllocateGroupId(VGroupConfiguration& configuration);
