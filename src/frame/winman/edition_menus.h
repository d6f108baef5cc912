#pragma once
// What the edition switch takes out of the main menu: the node edition offers
// no PDO recalculation and lists, no make, printing, report saving, message
// database exports, connection check or configuration-manager command.

class wxMenu;
class wxMenuBar;

/// Commands the node edition removes from the main menu.
inline constexpr int kNodeEditionRemovedCommands[] = {402, 403, 24337, 24338, 24340, 704,
                                                      706, 705, 707,   412,   432,   433};

/// Removes command `id` from the menu, then every popup left empty (or carrying
/// the id), then separators standing first, doubled or last, at every depth.
void RemoveMenuItems(wxMenu* menu, int id);
/// The same over a whole menu bar; a top-level menu left empty goes too.
void RemoveMenuItems(wxMenuBar* bar, int id);

/// In the node edition, removes kNodeEditionRemovedCommands from `bar`; in the
/// project edition nothing changes.
void TrimMenusForEdition(wxMenuBar* bar);
