#include "platform/ui/ui_bitmap.h"

namespace ui {

std::unique_ptr<Bitmap> LoadBitmapFile(const std::filesystem::path& file) {
    return nullptr;
}

std::unique_ptr<Bitmap> LoadArchiveBitmap(int number) {
    return nullptr;
}

} // namespace ui
