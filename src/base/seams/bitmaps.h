#pragma once
// Pictures that the diagram loads from files (the icons of node boxes). The
// application installs the toolkit's loader, tests a fake (see services.h);
// without one no picture is loaded.
//
//     std::unique_ptr<ui::Bitmap> icon = LoadPicture(path); // null: none

#include "base/seams/services.h"
#include "platform/draw/ui_dc.h"

#include <functional>
#include <memory>
#include <string>

/// What loads pictures.
struct VBitmapServices {
    /// The picture of a file, or null when it cannot be read.
    std::function<std::unique_ptr<ui::Bitmap>(const std::string& path)> mLoad;
};
VBitmapServices& BitmapServices();

/// The picture of a file; null when it cannot be read or no loader is installed.
std::unique_ptr<ui::Bitmap> LoadPicture(const std::string& path);
