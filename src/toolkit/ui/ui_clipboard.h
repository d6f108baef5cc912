#pragma once
// The clipboard with private formats registered by name: a program puts a
// small block of bytes under its format and reads it back, as the copy and
// paste of a diagram node do with their marker block.
//
//     ui::RegisterClipboardFormat("TrelvandorVer100");   // at start-up
//     ui::ClipboardScope clip;
//     if (clip.IsOpen()) { clip.Empty(); clip.Set("TrelvandorVer100", block); }

#include <optional>
#include <string>
#include <string_view>

namespace ui {

/// Registers a private format by name; the same name gives the same id for the run
/// (ids from 1 on, in registration order).
int RegisterClipboardFormat(const std::string& name);
/// True when the name was registered.
bool IsClipboardFormatRegistered(const std::string& name);

/// The clipboard opened for its life (closed again at the end).
class ClipboardScope {
public:
    ClipboardScope();
    ~ClipboardScope();
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

    /// False when another user holds the clipboard (nothing else works then).
    bool IsOpen() const { return mOpen; }
    /// Takes everything off the clipboard.
    void Empty();
    /// Puts the block under a registered format; false when unregistered or refused.
    bool Set(const std::string& format, std::string_view block);
    /// True when the clipboard holds the format.
    bool Has(const std::string& format) const;
    /// The block held under the format, or nothing.
    std::optional<std::string> Get(const std::string& format) const;

private:
    bool mOpen = false;
};

} // namespace ui
