#pragma once
// The project commands of the main window: new, open, save, save as, the saving
// prompt, loading a project, the close check, the network settings (401), the PDO
// recalculation (402) and the connection rebuild (432). The project directory
// manager (base/projdir) holds the directories and locks; the project files are
// written and read by frame/filemgr.

class wxWindow;

/// Joins the project directory manager, the device model and the PDO linking to the
/// program: lock holder name, directory picker, caption, the project directory the nodes
/// and DBT.INI are read from.
void InstallProjectServices();
/// Fills what the node box's commands need of the project: the save before a tool or the
/// variable-list editor, the reload after, the tool report, the connection check and the
/// master-node search after the node configuration sheet.
void InstallNodeCommandHooks();

/// The saving prompt before the project is replaced: a named project is saved; an
/// unnamed one with a touched network asks (3803). False when cancelled or when the save
/// failed and the user chose not to go on.
bool SavingPrompt();
/// Connection list, password state and diagram cleared, caption updated.
void ResetProject();
/// Loads the current project's files into a new network (asking the password); falls back
/// to a new unnamed project when opening is refused. False when nothing was loaded.
bool LoadCurrentProject();
/// Writes the project files; false (after showing why, in one message naming every file
/// that could not be written) when a file could not be written or the project is
/// read-only. After a save the project's message database is written when its option is on.
bool SaveProject();
/// Writes the project's message database when its option is on.
void WriteProjectDatabase();
/// Save (24333): a named project is backed up and saved, an unnamed one saved as.
bool SaveCurrentProject();
/// Save as (24334): a target directory is chosen and locked, the old directory's files
/// copied over, then saved. False when cancelled (the open project stays locked).
bool SaveProjectAs();
/// New project (24331).
void NewProjectCommand();
/// Readies the project for a network scan: for the whole network the current project is
/// saved (a named one at once, an unnamed touched one after asking) and a new project with an
/// empty network takes its place; otherwise an untouched network becomes an empty one.
/// False when the user cancelled.
bool PrepareNetworkScan(bool wholeNetwork);
/// Open project (24332).
void OpenProjectCommand();
/// Whether the network window may close: unsaved changes are saved or given up after
/// asking (3785 when the save failed, 3786 when the project is read-only).
bool CanCloseNetwork();
/// Network settings (401): the dialog, then every node takes the SYNC timing over.
void NetworkSettingsCommand(wxWindow* parent);
/// PDO recalculation with its question (402).
void RecalculateCommand();
/// Connection rebuild from the nodes' PDO objects (432).
void RebuildConnectionsCommand();
