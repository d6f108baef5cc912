#include "toolkit/ui/ui_bitmap.h"

#include <system_error>

#include <wx/image.h>
#include <wx/log.h>

#include "toolkit/ui/ui_dc_wx.h"
#include "toolkit/ui/ui_resources.h"

namespace ui {
namespace {

/// Makes sure the picture formats can be read, also before (or without) the
/// toolkit's start, which registers them too.
void EnsureImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
}

std::unique_ptr<Bitmap> FromImage(wxImage image) {
    if (!image.IsOk())
        return nullptr;
    return std::make_unique<ImageBitmap>(std::move(image));
}

} // namespace

std::unique_ptr<Bitmap> LoadBitmapFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return nullptr;
    EnsureImageHandlers();
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_ANY))
        return nullptr;
    return FromImage(std::move(image));
}

std::unique_ptr<Bitmap> LoadArchiveBitmap(int number) {
    EnsureImageHandlers();
    return FromImage(LoadResourceImage(number));
}

} // namespace ui
