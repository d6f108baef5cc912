#pragma once
// Printing: a printer with its set-up (paper, orientation, margins, an output
// file), a printout that lays out and draws its pages through the layer's
// device context, the capabilities of the device it is printed on, and a
// preview frame with its own tool bar over one or two preview pages.
//
// With an output file the printer writes a PDF file (a name ending in ".pdf")
// or a PostScript file, drawn through the toolkit's graphics context at 600
// dpi, so documents can be printed without a user and without a print server;
// otherwise it prints through the toolkit's printing to the system's printer.
//
//     class Report : public ui::Printout {
//         void BeginPrinting(ui::DeviceContext& dc, const ui::DeviceCaps& caps,
//                            ui::PageRange& range) override { range.min = 1; range.max = 3; }
//         void PrintPage(int page, ui::DeviceContext& dc, const ui::DeviceCaps& caps,
//                        const ui::Rect& band) override { dc.DrawTextAt({0, 0}, "page"); }
//     };
//     ui::Printer printer;
//     printer.SetOutputFile("/tmp/report.pdf");
//     Report report("Report");
//     printer.Print(nullptr, report, false);

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/window.h>

#include "platform/draw/ui_dc.h"
#include "res/res_ids.h"

class wxToolBar;
class wxStaticText;
class wxGUIEventLoop;

namespace ui {

/// Orientation of the paper.
enum class Orientation : uint8_t { Portrait, Landscape };

/// A paper size the set-up offers, in 1/100 mm as seen upright.
struct PaperSize {
    const char* name;
    int32_t width;
    int32_t height;
};

/// The paper sizes of the set-up dialog, A4 first.
std::span<const PaperSize> PaperSizes();

/// The printer's set-up: paper, orientation, page margins (1/100 mm from the
/// paper edge) and where the output goes.
struct PageSetup {
    int paper = 0; ///< index into PaperSizes()
    Orientation orientation = Orientation::Portrait;
    int32_t marginLeft = 2000, marginTop = 1000, marginRight = 1000, marginBottom = 1000;
    /// Empty: the printer; else a PDF file (".pdf") or a PostScript file.
    std::string outputFile;

    /// The paper as it lies: width and height in 1/100 mm.
    Size PaperExtent() const;
};

/// Page numbers of a print run: the pages a print dialog offers (from, to)
/// and the document's pages (min, max); 0 for none.
struct PageRange {
    int from = 0, to = 0, min = 0, max = 0;
};

/// What a printing device is like.
struct DeviceCaps {
    Size pixelsPerInch;               ///< resolution of the device (x, y)
    Size printable;                   ///< printable area in device pixels
    Point physicalOffset;             ///< unprintable rim at the left and the top, device pixels
    Size paper;                       ///< the paper in 1/100 mm as it lies
    Size screenPixelsPerInch{96, 96}; ///< resolution of the screen

    /// The same page on a device `pixels` large (a preview page).
    DeviceCaps ScaledTo(Size pixels) const;
};

/// A document that can be printed and previewed.
class Printout {
public:
    explicit Printout(std::string title) : mTitle(std::move(title)) {}
    virtual ~Printout() = default;
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;

    const std::string& Title() const { return mTitle; }
    /// The page numbers a print dialog offers before printing begins (all 0: no
    /// page range).
    virtual PageRange DialogRange() const { return {}; }
    /// Printing begins on a device: lay the document out and set the range's
    /// min and max pages.
    virtual void BeginPrinting(DeviceContext& dc, const DeviceCaps& caps, PageRange& range) = 0;
    /// Draws page `page`; `band` is the part of the page to draw, device pixels.
    virtual void PrintPage(int page, DeviceContext& dc, const DeviceCaps& caps,
                           const Rect& band) = 0;
    /// Whether the document has page `page` (min <= page <= max).
    virtual bool HasPage(int page, const PageRange& range) const {
        return page >= range.min && page <= range.max && page >= 1;
    }

private:
    std::string mTitle;
};

/// Names of a printer: device, driver and output port.
struct PrinterNames {
    std::string device, driver, output;
    friend bool operator==(const PrinterNames&, const PrinterNames&) = default;
};

/// A printer (see the file comment).
class Printer {
public:
    /// The system's default printer with the default set-up.
    Printer();

    /// The system's default printer: the toolkit's printing on the default device.
    static PrinterNames SystemDefault();
    const PrinterNames& Names() const { return mNames; }
    /// Uses the printer of `names` with the default set-up (the output file stays).
    void ResetTo(const PrinterNames& names);
    /// True when the printer cannot be used (no device and no output file).
    bool HasError() const;

    PageSetup& Setup() { return mSetup; }
    const PageSetup& Setup() const { return mSetup; }
    PageRange& Range() { return mRange; }
    void SetOutputFile(std::string path) { mSetup.outputFile = std::move(path); }

    /// Runs the set-up dialog kDlgPrinterSetup of the archive over `parent` (its paper list
    /// filled with PaperSizes()); on OK the set-up takes the dialog's values and the answer
    /// is true.
    bool RunSetupDialog(wxWindow* parent);
    /// Prints every page of the printout (`prompt`: first the toolkit's print
    /// dialog, printer output only). False when nothing was printed: no page,
    /// an error, or the user cancelled. The range gets the printout's pages.
    bool Print(wxWindow* parent, Printout& printout, bool prompt);
    /// What the last failed Print met ("" after a success).
    const std::string& LastError() const { return mLastError; }

    /// The capabilities of a device for the current set-up, before printing
    /// begins (what a preview shows).
    DeviceCaps Capabilities() const;

private:
    bool PrintIntoFile(Printout& printout);

    PrinterNames mNames;
    PageSetup mSetup;
    PageRange mRange;
    std::string mLastError;
};

/// One page of a printout drawn to the size of its window.
class PreviewPage : public wxWindow {
public:
    PreviewPage(wxWindow* parent, Printout& printout, const DeviceCaps& caps, PageRange& range,
                int page);
    /// The page shown; 0 shows an empty page.
    void SetPageNumber(int page);
    int PageNumber() const { return mPage; }
    /// Draws the page onto `dc`, a device `pixels` large.
    void DrawPage(DeviceContext& dc, Size pixels);

private:
    void OnPaint(wxPaintEvent& event);

    Printout& mPrintout;
    DeviceCaps mCaps;
    PageRange& mRange;
    int mPage;
};

/// A gadget of the preview's tool bar.
struct PreviewGadget {
    enum class Kind : uint8_t { Command, Exclusive, Text, Separator };
    Kind kind = Kind::Command;
    int id = 0;        ///< program id (buttons: also the glyph and hint resource)
    int width = 0;     ///< separators: units; text: characters
    std::string text;  ///< text gadget: its first text
    bool down = false; ///< exclusive button: initially down
};

/// A frame with its own tool bar over a client area that holds preview pages,
/// run modally over its parent.
class PreviewFrame : public wxFrame {
public:
    PreviewFrame(wxWindow* parent, const std::string& title, const wxRect& placement);
    ~PreviewFrame() override;

    /// Builds the tool bar at the top from the gadgets in order.
    void BuildToolBar(const std::vector<PreviewGadget>& gadgets);
    void SetGadgetText(int id, const std::string& text);
    std::string GadgetText(int id) const;
    void EnableGadget(int id, bool enable);
    bool IsGadgetEnabled(int id) const;
    /// Sets an exclusive button down (the others of its group go up).
    void SetGadgetDown(int id);
    bool IsGadgetDown(int id) const;
    /// Presses a button as a user would: a disabled one does nothing; false then.
    bool PressGadget(int id);

    /// The area below the tool bar that holds the pages.
    wxWindow* Client() const { return mClient; }

    /// Shows the frame and runs it modally (the other windows disabled) until
    /// EndPreview; answers its id. Under a preview test hook the hook runs
    /// instead of the user and the answer is 2 unless it ended the preview. When
    /// the frame is destroyed while it runs (its parent went), the run ends with 2
    /// without touching the frame again; the caller finds it gone through a weak
    /// reference.
    int RunModal();
    void EndPreview(int id);
    bool IsRunning() const { return mRun != nullptr && mRun->running; }

private:
    /// The state of a modal run; it lives on the run's stack so that it outlasts
    /// the frame.
    struct ModalRun {
        wxGUIEventLoop* loop = nullptr;
        bool running = true;
        bool destroyed = false;
        int result = 2;
    };

    wxToolBar* mBar = nullptr;
    wxWindow* mClient = nullptr;
    std::vector<std::pair<int, wxStaticText*>> mTexts;
    ModalRun* mRun = nullptr;
};

/// What a test does with a preview that runs modally (null removes it).
void SetPreviewTestHook(std::function<void(PreviewFrame&)> hook);

} // namespace ui
