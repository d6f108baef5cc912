#include "toolkit/help/help_viewer.h"

#include "toolkit/ui/ui_testhook.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>

#include <memory>

namespace help {
namespace {

/// The toolkit's help controller with a way round its modal step: over a
/// modal dialog the controller runs a nested loop until the help is closed,
/// which a test answering the dialog must not wait for.
class BookController : public wxHtmlHelpController {
public:
    explicit BookController(int style) : wxHtmlHelpController(style) {}

    enum class What { kTopic, kContents, kIndex };

    bool Show(What what, int topic) {
        if (!ui::ActiveTestHook()) {
            switch (what) {
            case What::kTopic:
                return Display(topic);
            case What::kContents:
                return DisplayContents();
            case What::kIndex:
                return DisplayIndex();
            }
        }
        CreateHelpWindow();
        if (!m_helpWindow)
            return false;
        switch (what) {
        case What::kTopic:
            return m_helpWindow->Display(topic);
        case What::kContents:
            return m_helpWindow->DisplayContents();
        case What::kIndex:
            return m_helpWindow->DisplayIndex();
        }
        return false;
    }

    /// Takes the help frame down at once. The frame's window works on the
    /// controller's book data, so it must be gone before the controller is;
    /// the toolkit's own closing would delete it only at the next idle time.
    void DeleteHelpWindowNow() {
        wxHtmlHelpFrame* frame = m_helpFrame;
        if (!frame)
            return;
        frame->SetController(nullptr);
        m_helpFrame = nullptr;
        m_helpWindow = nullptr;
        delete frame;
    }
};

/// The viewer of the program: one controller on one book at a time.
struct ViewerState {
    std::unique_ptr<BookController> controller;
    std::filesystem::path book;
};

ViewerState& State() {
    static ViewerState s;
    return s;
}

void EnsureArchiveHandler() {
    static bool sAdded = false;
    if (sAdded)
        return;
    sAdded = true;
    // The archive handler reads zip members; add it unless the program did.
    if (!wxFileSystem::HasHandlerForPath("dummy.zip#zip:x"))
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
}

/// The controller on `book`, made (and the book loaded) when needed; null when
/// the book cannot be read.
BookController* ControllerFor(const std::filesystem::path& book) {
    ViewerState& s = State();
    if (s.controller && s.book == book)
        return s.controller.get();
    EnsureArchiveHandler();
    if (s.controller)
        s.controller->DeleteHelpWindowNow();
    s.controller.reset();
    s.book.clear();
    auto controller =
        std::make_unique<BookController>(wxHF_DEFAULT_STYLE | wxHF_FRAME | wxHF_MERGE_BOOKS);
    wxLogNull quiet;
    if (!controller->AddBook(wxFileName(wxString::FromUTF8(book.string())), false))
        return nullptr;
    s.controller = std::move(controller);
    s.book = book;
    return s.controller.get();
}

/// The page of topic `topic` in the controller's book, empty when absent.
wxString PageOfTopic(BookController* controller, int topic) {
    return controller->GetHelpData()->FindPageById(topic);
}

} // namespace

int ShowHelpBook(const std::filesystem::path& book, unsigned command, unsigned long data) {
    BookController* controller = ControllerFor(book);
    using What = BookController::What;
    if (!controller)
        return 0;
    wxLogNull quiet;
    switch (command) {
    case kHelpContext: {
        int topic = static_cast<int>(data);
        if (PageOfTopic(controller, topic).empty()) {
            // An unknown topic still opens the book, at its contents.
            controller->Show(What::kContents, 0);
            return 0;
        }
        return controller->Show(What::kTopic, topic) ? 1 : 0;
    }
    case kHelpContents:
        return controller->Show(What::kContents, 0) ? 1 : 0;
    case kHelpHelpOnHelp:
        if (PageOfTopic(controller, kCmHelpOnHelp).empty())
            return controller->Show(What::kContents, 0) ? 1 : 0;
        return controller->Show(What::kTopic, kCmHelpOnHelp) ? 1 : 0;
    case kHelpForceFile:
        if (!ViewerOpen())
            return controller->Show(What::kContents, 0) ? 1 : 0;
        return 1;
    case kHelpCommand: {
        const char* text = reinterpret_cast<const char*>(data);
        if (text && wxString::FromUTF8(text).IsSameAs(kSearchCommand, false))
            return controller->Show(What::kIndex, 0) ? 1 : 0;
        return 0;
    }
    default:
        return 0;
    }
}

bool BookHasTopic(const std::filesystem::path& book, int topic) {
    EnsureArchiveHandler();
    wxLogNull quiet;
    wxHtmlHelpData data;
    if (!data.AddBook(wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(book.string())))))
        return false;
    return !data.FindPageById(topic).empty();
}

std::filesystem::path ShownBook() {
    return ViewerOpen() ? State().book : std::filesystem::path();
}

std::string ShownPage() {
    ViewerState& s = State();
    if (!ViewerOpen())
        return {};
    wxHtmlHelpWindow* window = s.controller->GetHelpWindow();
    if (!window || !window->GetHtmlWindow())
        return {};
    wxString page = window->GetHtmlWindow()->GetOpenedPage();
    // "file:...book.htb#zip:pages/x.html" -> "pages/x.html"
    int mark = page.Find("#zip:");
    if (mark != wxNOT_FOUND)
        page = page.Mid(mark + 5);
    return page.utf8_string();
}

bool ViewerOpen() {
    ViewerState& s = State();
    return s.controller && s.controller->GetFrame() && s.controller->GetFrame()->IsShown();
}

void CloseHelpViewer() {
    ViewerState& s = State();
    if (s.controller)
        s.controller->DeleteHelpWindowNow();
    s.controller.reset();
    s.book.clear();
}

} // namespace help
