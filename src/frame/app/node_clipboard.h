#pragma once
// One node carried through the clipboard: copy places the marker block under
// the private format and writes the active node box into the clipboard files
// (INI.TMP and DCF.TMP in the private temporary directory); paste inserts a
// new node box after the active one and reads the files into it. A pasted
// node whose id or name another node has already opens the node
// configuration sheet; cancelling it removes the pasted box again.
//
//     if (ClipboardHoldsNode()) PasteOntoActiveNode();

#include <string>

/// The block placed under the private format: "Zel" and its terminating zero.
std::string NodeClipboardMarker();

/// Copy (24323): marker block and clipboard files of the active node box. False when
/// nothing was copied (no active node box, clipboard refused, files not written).
bool CopyActiveNode();
/// Cut (24322): copy, then the active node box is deleted and the connections rebuilt.
bool CutActiveNode();
/// Paste (24324): when the clipboard holds the marker, a new node box after the active box
/// takes the copied node. False when nothing was pasted (or the pasted box was removed).
bool PasteOntoActiveNode();
/// True when the clipboard holds the private format. It asks the program that owns the
/// clipboard, so it is no check for idle-time enablers.
bool ClipboardHoldsNode();
