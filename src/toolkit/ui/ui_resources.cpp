#include "toolkit/ui/ui_resources.h"

#include "base/lang/restext.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace ui {
namespace {

/// Name of the string table inside an archive.
constexpr const char* kStringTableName = "strings.txt";

struct ArchiveState {
    std::filesystem::path path;
    bool open = false;
    bool xrcLoaded = false;
};

ArchiveState& State() {
    static ArchiveState s;
    return s;
}

/// Reads one member of a zip archive into `out`.
bool ReadZipMember(const std::filesystem::path& file, const std::string& member, std::string& out) {
    wxLogNull quiet;
    wxFFileInputStream in(wxString::FromUTF8(file.string()));
    if (!in.IsOk())
        return false;
    wxZipInputStream zip(in);
    if (!zip.IsOk())
        return false;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()}) {
        if (entry->GetName(wxPATH_UNIX) != wxString::FromUTF8(member))
            continue;
        out.clear();
        char buf[4096];
        while (true) {
            zip.Read(buf, sizeof buf);
            size_t n = zip.LastRead();
            if (n == 0)
                break;
            out.append(buf, n);
        }
        return true;
    }
    return false;
}

wxString ArchiveUrl(const std::filesystem::path& file) {
    return wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(file.string())));
}

} // namespace

bool IsResourceArchive(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    std::string data;
    std::map<int, std::string> table;
    return ReadZipMember(file, kStringTableName, data) && ParseStringTable(data, table);
}

bool OpenResourceArchive(const std::filesystem::path& file) {
    CloseResourceArchive();
    std::string data;
    std::map<int, std::string> table;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) ||
        !ReadZipMember(file, kStringTableName, data) || !ParseStringTable(data, table))
        return false;
    ArchiveState& s = State();
    s.path = file;
    SetResourceTexts(std::move(table));
    s.open = true;
    if (wxTheApp) {
        static bool sHandlers = false;
        if (!sHandlers) {
            wxXmlResource::Get()->InitAllHandlers();
            sHandlers = true;
        }
        s.xrcLoaded = wxXmlResource::Get()->Load(ArchiveUrl(file));
    }
    return true;
}

void CloseResourceArchive() {
    ArchiveState& s = State();
    if (s.xrcLoaded)
        wxXmlResource::Get()->Unload(ArchiveUrl(s.path));
    s = ArchiveState{};
    ClearResourceTexts();
}

void DetachResourceArchiveFromToolkit() {
    ArchiveState& s = State();
    if (s.xrcLoaded)
        wxXmlResource::Get()->Unload(ArchiveUrl(s.path));
    s.xrcLoaded = false;
}

bool ResourceArchiveOpen() {
    return State().open;
}

std::filesystem::path ResourceArchivePath() {
    return State().path;
}

bool FindResourceString(int id, std::string& text) {
    return FindResourceText(id, text);
}

void ConvertMenuIds(wxMenu* menu) {
    if (!menu)
        return;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        int id = item->GetId();
        if (WxId(id) != id)
            item->SetId(WxId(id));
        if (item->GetSubMenu())
            ConvertMenuIds(item->GetSubMenu());
    }
}

void ConvertMenuIds(wxMenuBar* bar) {
    if (!bar)
        return;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ConvertMenuIds(bar->GetMenu(i));
}

void ConvertWindowIds(wxWindow* root) {
    if (!root)
        return;
    int id = root->GetId();
    if (WxId(id) != id)
        root->SetId(WxId(id));
    for (wxWindow* child : root->GetChildren())
        ConvertWindowIds(child);
}

wxMenuBar* LoadResourceMenuBar(int id) {
    if (!State().xrcLoaded)
        return nullptr;
    wxLogNull quiet;
    wxMenuBar* bar = wxXmlResource::Get()->LoadMenuBar(nullptr, wxString::Format("%d", id));
    ConvertMenuIds(bar);
    return bar;
}

bool HasResourceObject(int id) {
    if (!State().xrcLoaded)
        return false;
    return wxXmlResource::Get()->GetResourceNode(wxString::Format("%d", id)) != nullptr;
}

wxBitmap LoadResourceBitmap(int id) {
    wxImage image = LoadResourceImage(id);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

wxImage LoadResourceImage(int id) {
    ArchiveState& s = State();
    if (!s.open)
        return wxImage();
    for (const char* ext : {"png", "xpm"}) {
        std::string member = "bitmaps/" + std::to_string(id) + "." + ext;
        std::string data;
        if (!ReadZipMember(s.path, member, data))
            continue;
        wxMemoryInputStream mem(data.data(), data.size());
        wxImage image;
        wxLogNull quiet;
        if (image.LoadFile(mem, std::string(ext) == "png" ? wxBITMAP_TYPE_PNG : wxBITMAP_TYPE_XPM))
            return image;
    }
    return wxImage();
}

wxIcon LoadResourceIcon(int id) {
    wxIcon icon;
    wxBitmap bmp = LoadResourceBitmap(id);
    if (bmp.IsOk())
        icon.CopyFromBitmap(bmp);
    return icon;
}

} // namespace ui
