#pragma once
// The modeless window that collects error texts arriving while nobody waits
// for them (CAN driver errors and error events). At most one exists; the next
// text after the user closed it makes a new one.

#include "res/res_ids.h"
#include "uikit/dialogs/size_dialog.h"

#include <string>

class wxListBox;

/// More lines than this and the list is emptied before the next one.
constexpr int kAsyncErrorMaxLines = 32000;

/// The error list window (dialog kDlgAsyncErrors, list kCtlAsyncErrorList): resizable, the
/// list follows the size, the placement is remembered under "5024".
class VAsyncErrorWindow : public VSizeDialog {
public:
    explicit VAsyncErrorWindow(wxWindow* parent);
    ~VAsyncErrorWindow() override;

    /// Appends a line (emptying the list first when it is full) and shows it.
    void AddLine(const std::string& text);
    /// Lines in the list.
    int LineCount() const;
    std::string Line(int index) const;

    /// The open window, or null.
    static VAsyncErrorWindow* Instance();

    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;
    bool Destroy() override;

private:
    void OnClose(wxCloseEvent& event);
};

/// Creates and shows the window when there is none, then appends `text`.
void AddAsyncErrorText(const std::string& text);

/// Appends a line to a log list, emptying the list first when it holds more than `maxLines`
/// lines, and keeps the last line in view.
void AppendLogLine(wxListBox* list, const std::string& text, int maxLines = kAsyncErrorMaxLines);
