#pragma once
// Loading pictures for DeviceContext::DrawBitmap: from a picture file (BMP,
// PNG, XPM, JPEG, ...) or from the bitmaps of the language resource archive.
// The declarations are toolkit-free; the functions live in the toolkit part of
// the ui layer (library zel_platform_ui) and need no display.
//
//     std::unique_ptr<ui::Bitmap> icon = ui::LoadBitmapFile(path);
//     if (icon)
//         halfWidth = icon->PixelSize().width / 2;

#include <filesystem>
#include <memory>

#include "platform/draw/ui_dc.h"

namespace ui {

/// The picture in `file`; null when the file is missing or holds no picture.
std::unique_ptr<Bitmap> LoadBitmapFile(const std::filesystem::path& file);

/// Bitmap `number` of the open resource archive; null when absent.
std::unique_ptr<Bitmap> LoadArchiveBitmap(int number);

} // namespace ui
