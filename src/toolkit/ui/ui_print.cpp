#include "toolkit/ui/ui_print.h"
#include "toolkit/ui/ui_testhook.h"

#include <wx/weakref.h>

#include "toolkit/ui/ui_dc_wx.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_resources.h"

#include <wx/artprov.h>
#include <wx/dcgraph.h>
#include <wx/evtloop.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>
#include <wx/toolbar.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ui {
namespace {

struct PaperEntry {
    PaperSize size;
    wxPaperSize id;
};

const PaperEntry kPapers[] = {
    {{"A4", 21000, 29700}, wxPAPER_A4},       {{"A3", 29700, 42000}, wxPAPER_A3},
    {{"A5", 14800, 21000}, wxPAPER_A5},       {{"Letter", 21590, 27940}, wxPAPER_LETTER},
    {{"Legal", 21590, 35560}, wxPAPER_LEGAL},
};
constexpr size_t kPaperCount = sizeof kPapers / sizeof kPapers[0];

/// Resolution of the page a preview lays out before it knows its window.
constexpr int32_t kPreviewPixelsPerInch = 600;
/// Hundredths of a millimetre per inch.
constexpr int32_t kHundredthsMmPerInch = 2540;
/// Highest page number a print run asks for.
constexpr int kLastPossiblePage = 32000;
/// Resolution of pages printed into a file.
constexpr int32_t kFilePixelsPerInch = 600;
/// PostScript points per inch: the unit of PDF and PostScript pages.
constexpr double kPointsPerInch = 72.0;

int32_t Scale(int32_t value, int32_t num, int32_t den) {
    if (den == 0)
        return value;
    return static_cast<int32_t>(std::lround(static_cast<double>(value) * num / den));
}

const PaperEntry& PaperOf(const PageSetup& setup) {
    size_t i = setup.paper >= 0 && static_cast<size_t>(setup.paper) < kPaperCount
                   ? static_cast<size_t>(setup.paper)
                   : 0;
    return kPapers[i];
}

wxPrintData ToolkitPrintData(const PageSetup& setup) {
    wxPrintData data;
    data.SetPaperId(PaperOf(setup).id);
    data.SetOrientation(setup.orientation == Orientation::Landscape ? wxLANDSCAPE : wxPORTRAIT);
    return data;
}

bool EndsWithPdf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".pdf";
}

/// The toolkit's printout over a layer printout.
class ToolkitPrintout : public wxPrintout {
public:
    ToolkitPrintout(Printout& printout, const PageSetup& setup, PageRange& range)
        : wxPrintout(wxString::FromUTF8(printout.Title())), mPrintout(printout), mSetup(setup),
          mRange(range) {}

    void OnPreparePrinting() override {
        int x = 0, y = 0;
        GetPPIPrinter(&x, &y);
        mCaps.pixelsPerInch = {x, y};
        GetPageSizePixels(&x, &y);
        mCaps.printable = {x, y};
        const wxRect paper = GetPaperRectPixels();
        mCaps.physicalOffset = {std::max(0, -paper.x), std::max(0, -paper.y)};
        mCaps.paper = mSetup.PaperExtent();
        GetPPIScreen(&x, &y);
        if (x > 0 && y > 0)
            mCaps.screenPixelsPerInch = {x, y};
        if (wxDC* dc = GetDC()) {
            WxDeviceContext device(*dc);
            mPrintout.BeginPrinting(device, mCaps, mRange);
        }
    }

    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
        *minPage = mRange.min;
        *maxPage = mRange.max;
        *pageFrom = mRange.min;
        *pageTo = mRange.max;
    }

    bool HasPage(int page) override { return mPrintout.HasPage(page, mRange); }

    bool OnPrintPage(int page) override {
        wxDC* dc = GetDC();
        if (dc == nullptr)
            return false;
        WxDeviceContext device(*dc);
        mPrintout.PrintPage(page, device, mCaps,
                            Rect{0, 0, mCaps.printable.width, mCaps.printable.height});
        return true;
    }

private:
    Printout& mPrintout;
    const PageSetup& mSetup;
    PageRange& mRange;
    DeviceCaps mCaps;
};

std::string MillimetreText(int32_t hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    std::string s = text;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

/// Hundredths of a millimetre of a text in millimetres; `old` when it is no
/// number of 0 or more (a decimal comma counts as a point).
int32_t ParseMillimetres(std::string text, int32_t old) {
    for (char& c : text)
        if (c == ',')
            c = '.';
    double mm = 0;
    const char* begin = text.data();
    while (*begin == ' ')
        ++begin;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), mm);
    if (ec != std::errc() || end == begin || mm < 0 || mm > 10000)
        return old;
    return static_cast<int32_t>(std::lround(mm * 100));
}

std::function<void(PreviewFrame&)>& PreviewHook() {
    static std::function<void(PreviewFrame&)> hook;
    return hook;
}

} // namespace

std::span<const PaperSize> PaperSizes() {
    static const std::vector<PaperSize> sizes = [] {
        std::vector<PaperSize> out;
        for (const PaperEntry& p : kPapers)
            out.push_back(p.size);
        return out;
    }();
    return sizes;
}

Size PageSetup::PaperExtent() const {
    const PaperSize& p = PaperOf(*this).size;
    if (orientation == Orientation::Landscape)
        return {p.height, p.width};
    return {p.width, p.height};
}

DeviceCaps DeviceCaps::ScaledTo(Size pixels) const {
    DeviceCaps out = *this;
    out.printable = pixels;
    out.pixelsPerInch = {Scale(pixelsPerInch.width, pixels.width, printable.width),
                         Scale(pixelsPerInch.height, pixels.height, printable.height)};
    out.physicalOffset = {Scale(physicalOffset.x, pixels.width, printable.width),
                          Scale(physicalOffset.y, pixels.height, printable.height)};
    return out;
}

Printer::Printer() : mNames(SystemDefault()) {}

PrinterNames Printer::SystemDefault() {
    return {"default", "gtk", ""};
}

void Printer::ResetTo(const PrinterNames& names) {
    mNames = names;
    const PageSetup old = mSetup;
    mSetup = PageSetup{};
    mSetup.outputFile = old.outputFile;
    mSetup.marginLeft = old.marginLeft;
    mSetup.marginTop = old.marginTop;
    mSetup.marginRight = old.marginRight;
    mSetup.marginBottom = old.marginBottom;
}

bool Printer::HasError() const {
    return mNames.device.empty() && mSetup.outputFile.empty();
}

bool Printer::RunSetupDialog(wxWindow* parent) {
    Dialog dlg(parent, kDlgPrinterSetup);
    if (auto* paper = dlg.Control<wxChoice>(kCtlSetupPaper)) {
        paper->Clear();
        for (const PaperEntry& p : kPapers)
            paper->Append(p.size.name);
        paper->SetSelection(static_cast<int>(&PaperOf(mSetup) - kPapers));
    }
    dlg.SetControlChecked(kCtlSetupPortrait, mSetup.orientation == Orientation::Portrait);
    dlg.SetControlChecked(kCtlSetupLandscape, mSetup.orientation == Orientation::Landscape);
    const std::pair<int, int32_t PageSetup::*> margins[] = {
        {kCtlSetupMarginLeft, &PageSetup::marginLeft},
        {kCtlSetupMarginTop, &PageSetup::marginTop},
        {kCtlSetupMarginRight, &PageSetup::marginRight},
        {kCtlSetupMarginBottom, &PageSetup::marginBottom}};
    for (auto [id, field] : margins)
        dlg.SetControlText(id, MillimetreText(mSetup.*field));
    dlg.SetControlText(kCtlSetupOutputFile, mSetup.outputFile);
    if (dlg.ShowModal() != kIdOk)
        return false;
    if (auto* paper = dlg.Control<wxChoice>(kCtlSetupPaper); paper && paper->GetSelection() >= 0)
        mSetup.paper = paper->GetSelection();
    mSetup.orientation =
        dlg.ControlChecked(kCtlSetupLandscape) ? Orientation::Landscape : Orientation::Portrait;
    for (auto [id, field] : margins)
        mSetup.*field = ParseMillimetres(dlg.ControlText(id), mSetup.*field);
    mSetup.outputFile = dlg.ControlText(kCtlSetupOutputFile);
    return true;
}

bool Printer::Print(wxWindow* parent, Printout& printout, bool prompt) {
    mLastError.clear();
    mRange = printout.DialogRange();
    ToolkitPrintout adapter(printout, mSetup, mRange);
    wxPrintDialogData dialogData(ToolkitPrintData(mSetup));
    // Every page: the toolkit stops at the first page the printout lacks.
    dialogData.SetAllPages(true);
    dialogData.SetFromPage(1);
    dialogData.SetToPage(kLastPossiblePage);
    if (mSetup.outputFile.empty()) {
        wxPrinter printer(&dialogData);
        if (printer.Print(parent, &adapter, prompt))
            return true;
        mLastError = wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? "cancelled" : "error";
        return false;
    }
    return PrintIntoFile(printout);
}

bool Printer::PrintIntoFile(Printout& printout) {
    // Pages are drawn through the toolkit's graphics context onto a PDF or
    // PostScript surface whose unit is one pixel of a 600 dpi printer.
    const Size paper = mSetup.PaperExtent();
    const double width = paper.width * kPointsPerInch / kHundredthsMmPerInch;
    const double height = paper.height * kPointsPerInch / kHundredthsMmPerInch;
    const std::string& path = mSetup.outputFile;
    cairo_surface_t* surface = EndsWithPdf(path)
                                   ? cairo_pdf_surface_create(path.c_str(), width, height)
                                   : cairo_ps_surface_create(path.c_str(), width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        mLastError = "cannot write " + path;
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kPointsPerInch / kFilePixelsPerInch, kPointsPerInch / kFilePixelsPerInch);

    DeviceCaps caps;
    caps.pixelsPerInch = {kFilePixelsPerInch, kFilePixelsPerInch};
    caps.printable = {Scale(paper.width, kFilePixelsPerInch, kHundredthsMmPerInch),
                      Scale(paper.height, kFilePixelsPerInch, kHundredthsMmPerInch)};
    caps.paper = paper;
    const wxSize screen = wxGetDisplayPPI();
    if (screen.x > 0 && screen.y > 0)
        caps.screenPixelsPerInch = {screen.x, screen.y};
    int printed = 0;
    {
        wxGraphicsContext* gc =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        wxGCDC toolkitDc(gc);
        WxDeviceContext dc(toolkitDc);
        printout.BeginPrinting(dc, caps, mRange);
        const Rect band{0, 0, caps.printable.width, caps.printable.height};
        for (int page = std::max(1, mRange.min);
             page <= mRange.max && printout.HasPage(page, mRange); ++page) {
            printout.PrintPage(page, dc, caps, band);
            cairo_show_page(cr);
            ++printed;
        }
    }
    cairo_surface_finish(surface);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (printed == 0) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        mLastError = "no page";
        return false;
    }
    return true;
}

DeviceCaps Printer::Capabilities() const {
    DeviceCaps caps;
    caps.paper = mSetup.PaperExtent();
    caps.pixelsPerInch = {kPreviewPixelsPerInch, kPreviewPixelsPerInch};
    caps.printable = {Scale(caps.paper.width, kPreviewPixelsPerInch, kHundredthsMmPerInch),
                      Scale(caps.paper.height, kPreviewPixelsPerInch, kHundredthsMmPerInch)};
    const wxSize screen = wxGetDisplayPPI();
    if (screen.x > 0 && screen.y > 0)
        caps.screenPixelsPerInch = {screen.x, screen.y};
    return caps;
}

PreviewPage::PreviewPage(wxWindow* parent, Printout& printout, const DeviceCaps& caps,
                         PageRange& range, int page)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      mPrintout(printout), mCaps(caps), mRange(range), mPage(page) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PreviewPage::OnPaint, this);
}

void PreviewPage::SetPageNumber(int page) {
    mPage = page;
    Refresh();
}

void PreviewPage::DrawPage(DeviceContext& dc, Size pixels) {
    dc.FillRectangle(Rect{0, 0, pixels.width, pixels.height}, Brush::Solid(Colour::White()));
    if (mPage < 1 || !mPrintout.HasPage(mPage, mRange) || pixels.width <= 0 || pixels.height <= 0)
        return;
    mPrintout.PrintPage(mPage, dc, mCaps.ScaledTo(pixels), Rect{0, 0, pixels.width, pixels.height});
}

void PreviewPage::OnPaint(wxPaintEvent&) {
    wxPaintDC paint(this);
    WxDeviceContext dc(paint);
    const wxSize size = GetClientSize();
    DrawPage(dc, {size.x, size.y});
}

PreviewFrame::PreviewFrame(wxWindow* parent, const std::string& title, const wxRect& placement)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8(title), placement.GetPosition(),
              placement.GetSize(), wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxBORDER_NONE) {
    mClient = new wxPanel(this, wxID_ANY);
    mClient->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE));
    // Closed from outside while it runs: the run ends as by Cancel, and the
    // caller destroys the frame.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (IsRunning() && event.CanVeto()) {
            EndPreview(kIdCancel);
            event.Veto();
            return;
        }
        event.Skip();
    });
}

PreviewFrame::~PreviewFrame() {
    if (!mRun)
        return;
    // Destroyed while it runs: the run ends and never touches this frame again.
    mRun->destroyed = true;
    EndPreview(kIdCancel);
    PopModalRun(this);
    mRun = nullptr;
}

void PreviewFrame::BuildToolBar(const std::vector<PreviewGadget>& gadgets) {
    mBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    wxFont font = mBar->GetFont();
    font.SetPointSize(10);
    mBar->SetFont(font);
    for (const PreviewGadget& g : gadgets) {
        switch (g.kind) {
        case PreviewGadget::Kind::Separator:
            mBar->AddSeparator();
            break;
        case PreviewGadget::Kind::Text: {
            auto* text = new wxStaticText(mBar, WxId(g.id), wxString::FromUTF8(g.text),
                                          wxDefaultPosition, wxDefaultSize,
                                          wxBORDER_SUNKEN | wxALIGN_LEFT | wxST_NO_AUTORESIZE);
            text->SetMinSize(wxSize(mBar->GetCharWidth() * std::max(1, g.width), -1));
            mBar->AddControl(text);
            mTexts.emplace_back(g.id, text);
            break;
        }
        case PreviewGadget::Kind::Command:
        case PreviewGadget::Kind::Exclusive: {
            wxBitmap glyph = LoadResourceBitmap(g.id);
            if (!glyph.IsOk())
                glyph =
                    wxArtProvider::GetBitmap(wxART_MISSING_IMAGE, wxART_TOOLBAR, wxSize(16, 16));
            std::string hint;
            FindResourceString(g.id, hint);
            const wxString shortHelp = wxString::FromUTF8(hint.substr(0, hint.find('\n')));
            mBar->AddTool(WxId(g.id), shortHelp, glyph, shortHelp,
                          g.kind == PreviewGadget::Kind::Exclusive ? wxITEM_RADIO : wxITEM_NORMAL);
            break;
        }
        }
    }
    mBar->Realize();
    for (const PreviewGadget& g : gadgets)
        if (g.kind == PreviewGadget::Kind::Exclusive && g.down)
            mBar->ToggleTool(WxId(g.id), true);
}

void PreviewFrame::SetGadgetText(int id, const std::string& text) {
    for (auto& [gid, control] : mTexts)
        if (gid == id)
            control->SetLabel(wxString::FromUTF8(text));
}

std::string PreviewFrame::GadgetText(int id) const {
    for (const auto& [gid, control] : mTexts)
        if (gid == id)
            return control->GetLabel().utf8_string();
    return {};
}

void PreviewFrame::EnableGadget(int id, bool enable) {
    if (mBar)
        mBar->EnableTool(WxId(id), enable);
}

bool PreviewFrame::IsGadgetEnabled(int id) const {
    return mBar && mBar->FindById(WxId(id)) && mBar->GetToolEnabled(WxId(id));
}

void PreviewFrame::SetGadgetDown(int id) {
    if (mBar)
        mBar->ToggleTool(WxId(id), true);
}

bool PreviewFrame::IsGadgetDown(int id) const {
    return mBar && mBar->GetToolState(WxId(id));
}

bool PreviewFrame::PressGadget(int id) {
    if (!IsGadgetEnabled(id))
        return false;
    wxToolBarToolBase* tool = mBar->FindById(WxId(id));
    if (tool->GetKind() == wxITEM_RADIO)
        mBar->ToggleTool(WxId(id), true);
    wxCommandEvent event(wxEVT_TOOL, WxId(id));
    event.SetEventObject(mBar);
    event.SetInt(tool->IsToggled() ? 1 : 0);
    mBar->ProcessWindowEvent(event);
    return true;
}

int PreviewFrame::RunModal() {
    ModalRun run;
    mRun = &run;
    Show();
    PushModalRun(this);
    if (PreviewHook()) {
        PreviewHook()(*this);
    } else if (TestHook* hook = ActiveTestHook()) {
        const int answer = hook->AnswerPreview(*this);
        if (!run.destroyed && run.running)
            run.result = answer;
    } else {
        // The other top-level windows are disabled for the run; any of them may go
        // meanwhile (the toolkit's own disabler would touch it afterwards).
        std::vector<wxWeakRef<wxWindow>> disabled;
        for (wxWindow* top : wxTopLevelWindows)
            if (top != this && top->IsEnabled()) {
                top->Disable();
                disabled.emplace_back(top);
            }
        wxGUIEventLoop loop;
        run.loop = &loop;
        if (run.running)
            loop.Run();
        run.loop = nullptr;
        for (wxWeakRef<wxWindow>& top : disabled)
            if (top)
                top->Enable();
    }
    if (run.destroyed)
        return kIdCancel;
    mRun = nullptr;
    PopModalRun(this);
    Hide();
    return run.result;
}

void PreviewFrame::EndPreview(int id) {
    if (!mRun)
        return;
    mRun->result = id;
    mRun->running = false;
    if (mRun->loop && mRun->loop->IsRunning())
        mRun->loop->Exit();
}

void SetPreviewTestHook(std::function<void(PreviewFrame&)> hook) {
    PreviewHook() = std::move(hook);
}

} // namespace ui
