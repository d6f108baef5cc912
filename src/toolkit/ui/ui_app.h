#pragma once
// The application base of the ui layer and the start and stop of the toolkit.

#include <string>

#include <wx/app.h>

class wxWindow;

namespace ui {

/// Base of the program's application object: holds the application name
/// (the caption of message boxes) and gives the main window.
class Application : public wxApp {
public:
    Application();
    ~Application() override;

    /// Name shown as caption of message boxes and as the main window's title.
    const std::string& AppName() const { return mAppName; }
    void SetAppName(const std::string& name);

    /// The main window, or null while none exists.
    wxWindow* MainWindow() const;

    /// Exit code that the run ends with (0 unless set).
    int ExitCode() const { return mExitCode; }
    void SetExitCode(int code) { mExitCode = code; }

    int OnExit() override;

private:
    std::string mAppName;
    int mExitCode = 0;
};

/// The running application object of the layer, or null.
Application* TheApplication();

/// Starts the toolkit for `app` (which it then owns): display, image handlers,
/// archive file system. False when no display can be opened; the toolkit
/// then stays down and `app` is gone.
bool StartToolkit(int& argc, char** argv, Application* app);

/// Runs the main loop until the main window closed; returns the exit code.
int RunMainLoop();

/// Shuts the toolkit down and deletes the application object.
void StopToolkit();

/// True between StartToolkit and StopToolkit.
bool ToolkitReady();

} // namespace ui
