#include "base/seams/bitmaps.h"

VBitmapServices& BitmapServices() {
    static VBitmapServices services;
    return services;
}

std::unique_ptr<ui::Bitmap> LoadPicture(const std::string& path) {
    return BitmapServices().mLoad ? BitmapServices().mLoad(path) : nullptr;
}
