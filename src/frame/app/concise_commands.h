#pragma once
// The main window's concise data exports: text, C source and binary file into a
// file the user picks, and one binary file per node into the project directory.

class wxWindow;

/// The kinds of concise data file a command writes into a chosen file.
enum class VConciseFileKind { Text, CSource, Binary };

/// Asks for the file (a save dialog that offers the last name again) and writes it under a
/// wait cursor; false when cancelled or nothing was written.
bool ExportConciseCommand(wxWindow* parent, VConciseFileKind kind);
/// Writes the per-node files into the project directory (the current directory while no
/// project is named).
bool ConciseNodeFilesCommand();
