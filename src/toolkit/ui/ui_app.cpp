#include "toolkit/ui/ui_app.h"

#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_resources.h"

namespace ui {
namespace {
bool gToolkitReady = false;
} // namespace

Application::Application() {
    SetExitOnFrameDelete(true);
}

Application::~Application() = default;

void Application::SetAppName(const std::string& name) {
    mAppName = name;
    wxApp::SetAppDisplayName(wxString::FromUTF8(name));
}

wxWindow* Application::MainWindow() const {
    return GetTopWindow();
}

int Application::OnExit() {
    wxApp::OnExit();
    return mExitCode;
}

Application* TheApplication() {
    return dynamic_cast<Application*>(wxApp::GetInstance());
}

bool StartToolkit(int& argc, char** argv, Application* app) {
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        // The toolkit has already deleted the application object.
        return false;
    }
    wxInitAllImageHandlers();
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    InstallModalTracking();
    gToolkitReady = true;
    return true;
}

int RunMainLoop() {
    Application* app = TheApplication();
    if (!app)
        return -1;
    int rc = app->OnRun();
    return rc;
}

void StopToolkit() {
    if (!gToolkitReady)
        return;
    gToolkitReady = false;
    DetachResourceArchiveFromToolkit();
    wxEntryCleanup();
}

bool ToolkitReady() {
    return gToolkitReady;
}

} // namespace ui
