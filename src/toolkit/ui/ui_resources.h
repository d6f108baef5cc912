#pragma once
// The language resource archive: a zip file ("*.xrs") holding dialogs and menus
// as XRC (object name = resource number, control name = control id), the
// string table "strings.txt" and the bitmaps "bitmaps/<number>.png|xpm".
// One archive is open at a time.

#include <filesystem>
#include <string>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

class wxMenu;
class wxMenuBar;
class wxWindow;

namespace ui {

/// Opens the archive: reads its string table and registers its XRC objects.
/// False (and nothing open) when the file is missing or not such an archive.
bool OpenResourceArchive(const std::filesystem::path& file);

/// Closes the open archive; its strings and XRC objects are gone.
void CloseResourceArchive();

/// Unregisters the archive's dialogs and menus from the toolkit (its strings
/// stay); done by StopToolkit. OpenResourceArchive registers them again.
void DetachResourceArchiveFromToolkit();

/// True while an archive is open.
bool ResourceArchiveOpen();

/// Path of the open archive (empty when none).
std::filesystem::path ResourceArchivePath();

/// String `id` of the open archive; false (and `text` untouched) when absent.
bool FindResourceString(int id, std::string& text);

/// True when a valid archive file (opens as zip, holds the string table).
bool IsResourceArchive(const std::filesystem::path& file);

/// Menu bar `id`, ids converted for the toolkit; null when absent.
wxMenuBar* LoadResourceMenuBar(int id);

/// True when the archive holds an XRC object (dialog, menu) named `id`.
bool HasResourceObject(int id);

/// Bitmap `id` ("bitmaps/<id>.png" or ".xpm"); an invalid bitmap when absent.
wxBitmap LoadResourceBitmap(int id);

/// The same picture as an image, which needs no display; invalid when absent.
wxImage LoadResourceImage(int id);

/// Icon `id` from the same bitmaps; an invalid icon when absent.
wxIcon LoadResourceIcon(int id);

/// Gives every window of the tree whose id lies in the toolkit's reserved range
/// its converted id (WxId).
void ConvertWindowIds(wxWindow* root);

/// The same for all items of a menu bar or menu.
void ConvertMenuIds(wxMenuBar* bar);
void ConvertMenuIds(wxMenu* menu);

} // namespace ui
