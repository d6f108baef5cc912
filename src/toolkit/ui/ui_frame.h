#pragma once
// The decorated main frame: menu from the resource archive, a docked tool bar
// of glyph buttons (glyph bitmap = command id) and a status bar.

#include <string>
#include <vector>

#include <wx/frame.h>

class wxToolBar;
class wxMenuBar;
class wxMenu;

namespace ui {

class StatusBar;

/// Frame with menu bar, tool bar and status bar.
class DecoratedFrame : public wxFrame {
public:
    DecoratedFrame(wxWindow* parent, const std::string& title);
    ~DecoratedFrame() override;

    /// Sets menu bar `id` of the archive; false when the archive lacks it.
    bool AssignMenu(int id);

    /// Creates the tool bar (docked at the top) with `caption` as its name.
    wxToolBar* CreateDockedToolBar(const std::string& caption);
    /// Adds a button for command `id`, glyph = bitmap `id`, hint = string `id`
    /// when the archive has one; initially disabled.
    void AddToolButton(int id);
    void AddToolSeparator();
    /// Lays the tool bar out after its buttons were added.
    void FinishToolBar();
    /// Command ids of the tool bar, in order; 0 for a separator.
    std::vector<int> ToolIds() const;

    /// Puts the status bar at the bottom of the frame (the frame owns it).
    void InsertStatusBar(StatusBar* bar);
    StatusBar* Status() const { return mStatus; }

private:
    wxToolBar* mToolBar = nullptr;
    StatusBar* mStatus = nullptr;
};

/// Whether the menu bar (any depth) holds command `id`.
bool MenuHasCommand(wxMenuBar* bar, int id);
/// All command ids of the menu bar in order, depth first; 0 stands for a separator.
std::vector<int> MenuCommandIds(wxMenuBar* bar);
std::vector<int> MenuCommandIds(wxMenu* menu);

} // namespace ui
