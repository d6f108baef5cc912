// Pictures load from files without a display (the diagram's tests load node
// icons without starting the toolkit).

#include <gtest/gtest.h>
#include <wx/image.h>

#include <filesystem>

#include "toolkit/ui/ui_bitmap.h"
#include "test_env.h"

namespace {

using ui::Size;

TEST(Bitmap, LoadsPictureFilesAndRefusesOthers) {
    zeltest::TempDir dir;
    // Handlers to write the files with; loading needs no preparation.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    wxInitAllImageHandlers();
    wxImage picture(64, 32);
    ASSERT_TRUE(
        picture.SaveFile(wxString::FromUTF8((dir / "node.png").string()), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(
        picture.SaveFile(wxString::FromUTF8((dir / "node.bmp").string()), wxBITMAP_TYPE_BMP));
    zeltest::WriteFile(dir / "notes.bmp", "not a picture");
    std::filesystem::create_directory(dir / "folder.bmp");
    wxImage::CleanUpHandlers(); // as in a program that never started the toolkit

    struct Case {
        const char* name;
        bool loads;
    };
    for (const Case& c : {Case{"node.png", true}, Case{"node.bmp", true}, Case{"notes.bmp", false},
                          Case{"folder.bmp", false}, Case{"missing.bmp", false}}) {
        std::unique_ptr<ui::Bitmap> bitmap = ui::LoadBitmapFile(dir / c.name);
        EXPECT_EQ(bitmap != nullptr, c.loads) << c.name;
        if (bitmap) {
            EXPECT_EQ(bitmap->PixelSize(), (Size{64, 32})) << c.name;
        }
    }
}

} // namespace
