#pragma once
// Property sheets: a modal dialog with a row of tabbed pages and the buttons OK,
// Cancel, Apply and Help. Each page is a panel of the language archive (an XRC
// wxPanel named by its resource number, controls named by their ids).
//
//   ui::PropertySheet sheet(parent, "Options", {.hasHelp = true});
//   new MyPage(sheet);            // a PropertyPage adds itself to its sheet
//   if (sheet.ShowModal() == ui::kIdOk) ...
//
// A page is set up the first time it becomes the active page; only pages that were
// set up receive Apply, as only they can hold what the user changed. Leaving a page
// asks KillActive (it may refuse); OK and Apply ask every set-up page to Apply in
// page order, and a page that refuses becomes the active page while the sheet stays
// open. Modal runs go through the test hook when one is active (TestHook::AnswerSheet).

#include "toolkit/ui/ui_controls.h"

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

class wxBookCtrlEvent;
class wxButton;
class wxNotebook;

namespace ui {

class PropertySheet;

/// Button id of the sheet's Apply button (the Apply-now id of the property sheets).
constexpr int kIdApplyNow = 12321;

/// One page of a property sheet.
class PropertyPage : public wxPanel, public ControlAccess<PropertyPage> {
public:
    /// Loads panel `resourceId` of the archive as a page of `sheet` titled `title`
    /// and adds it as the sheet's last page. Loaded() tells whether the archive held it.
    PropertyPage(PropertySheet& sheet, int resourceId, const std::string& title);
    ~PropertyPage() override;

    bool Loaded() const { return mLoaded; }
    int ResourceId() const { return mResourceId; }
    const std::string& Title() const { return mTitle; }
    PropertySheet& Sheet() const { return *mSheet; }
    /// True once the page has been set up (first activation).
    bool IsSetUp() const { return mSetUp; }

    /// Runs once when the page first becomes active: fill the controls here.
    virtual void SetupWindow() {}
    /// Runs each time the page becomes the active one.
    virtual void SetActive() {}
    /// Asked before the page stops being the active one; false keeps it active.
    virtual bool KillActive() { return true; }
    /// Takes the page's values over; false refuses (the sheet stays open on the page).
    /// The base clears the page's changed mark.
    virtual bool Apply();
    /// The sheet's Help button while the page is active.
    virtual void Help() {}

    /// Marks the page as changed (the sheet's Apply button becomes enabled) or not.
    void SetChanged(bool changed = true);
    bool IsChanged() const { return mChanged; }

private:
    friend class PropertySheet;
    void EnsureSetUp();

    PropertySheet* mSheet;
    int mResourceId;
    std::string mTitle;
    bool mLoaded = false;
    bool mSetUp = false;
    bool mChanged = false;
};

/// How a sheet looks.
struct SheetStyle {
    bool hasHelp = false;    ///< a Help button
    bool noApply = false;    ///< no Apply button
    bool hideCancel = false; ///< the Cancel button is hidden
};

/// A modal sheet of property pages.
class PropertySheet : public wxDialog {
public:
    PropertySheet(wxWindow* parent, const std::string& caption, SheetStyle style = {});
    ~PropertySheet() override;

    int PageCount() const { return static_cast<int>(mPages.size()); }
    PropertyPage* Page(int index) const;
    /// The first page of that resource number, or null.
    PropertyPage* PageByResource(int resourceId) const;
    int ActiveIndex() const { return mActive; }
    PropertyPage* ActivePage() const { return Page(mActive); }

    /// Makes page `index` the active one as a click on its tab would: false when the
    /// active page refuses to be left or there is no such page.
    bool SelectPage(int index);
    /// Presses a button of the sheet as a user would: kIdOk, kIdCancel, kIdApplyNow,
    /// kIdHelp. False when the sheet has no such (visible) button.
    bool PressButton(int id);

    /// Asks every set-up page to Apply; false (that page active) when one refuses.
    bool ApplyPages();
    /// Turns Cancel into Close: the changes applied so far cannot be undone.
    void CancelToClose();
    bool CancelIsClose() const { return mCancelIsClose; }
    /// True while the Apply button is enabled (some page is marked changed).
    bool ApplyEnabled() const;
    const SheetStyle& Style() const { return mStyle; }
    /// The label of a button of the sheet ("" when it has none).
    std::string ButtonLabel(int id) const;

    /// Runs the sheet modally: kIdOk after OK, kIdCancel after Cancel (or Close). In a run
    /// the test hook answers, the first button that ends the sheet decides.
    int ShowModal() override;
    void EndModal(int retCode) override;
    bool IsModal() const override;

private:
    friend class PropertyPage;
    wxWindow* PageParent() const;
    void AddPage(PropertyPage* page);
    void RemovePage(PropertyPage* page);
    void PageChanged();
    void Activate(int index);
    void OnOk();
    void OnApply();
    void EvButton(wxCommandEvent& event);
    void EvPageChanging(wxBookCtrlEvent& event);
    void EvPageChanged(wxBookCtrlEvent& event);

    SheetStyle mStyle;
    wxNotebook* mBook = nullptr;
    wxButton* mOk = nullptr;
    wxButton* mCancel = nullptr;
    wxButton* mApply = nullptr;
    wxButton* mHelp = nullptr;
    std::vector<PropertyPage*> mPages;
    int mActive = -1;
    bool mCancelIsClose = false;
    bool mHookedRun = false;
    bool mHookEnded = false;
    bool mSwitching = false;
};

} // namespace ui
