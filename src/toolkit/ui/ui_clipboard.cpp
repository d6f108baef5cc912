// The clipboard with private formats, over the toolkit's clipboard.

#include "toolkit/ui/ui_clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <map>

namespace ui {

namespace {

std::map<std::string, int>& Formats() {
    static std::map<std::string, int> formats;
    return formats;
}

} // namespace

int RegisterClipboardFormat(const std::string& name) {
    auto& formats = Formats();
    auto it = formats.find(name);
    if (it != formats.end())
        return it->second;
    const int id = static_cast<int>(formats.size()) + 1;
    formats.emplace(name, id);
    return id;
}

bool IsClipboardFormatRegistered(const std::string& name) {
    return Formats().count(name) != 0;
}

ClipboardScope::ClipboardScope() {
    mOpen = wxTheClipboard && wxTheClipboard->Open();
}

ClipboardScope::~ClipboardScope() {
    if (mOpen)
        wxTheClipboard->Close();
}

void ClipboardScope::Empty() {
    if (mOpen)
        wxTheClipboard->Clear();
}

bool ClipboardScope::Set(const std::string& format, std::string_view block) {
    if (!mOpen || !IsClipboardFormatRegistered(format))
        return false;
    auto* data = new wxCustomDataObject(wxDataFormat(wxString::FromUTF8(format)));
    data->SetData(block.size(), block.data());
    return wxTheClipboard->SetData(data);
}

bool ClipboardScope::Has(const std::string& format) const {
    return mOpen && IsClipboardFormatRegistered(format) &&
           wxTheClipboard->IsSupported(wxDataFormat(wxString::FromUTF8(format)));
}

std::optional<std::string> ClipboardScope::Get(const std::string& format) const {
    if (!Has(format))
        return std::nullopt;
    wxCustomDataObject data(wxDataFormat(wxString::FromUTF8(format)));
    if (!wxTheClipboard->GetData(data))
        return std::nullopt;
    return std::string(static_cast<const char*>(data.GetData()), data.GetSize());
}

} // namespace ui
