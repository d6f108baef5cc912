#include "frame/print/preview_window.h"

#include "base/lang/resstr.h"
#include "toolkit/ui/ui_dc_wx.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/dcmemory.h>
#include <wx/wx.h>

#include <cstdio>

namespace {

/// Classic virtual-key numbers of the keys the preview knows.
constexpr int kVkReturn = 13, kVkEscape = 27, kVkPrior = 33, kVkNext = 34, kVkLeft = 37, kVkUp = 38,
              kVkRight = 39, kVkDown = 40;
/// Widths of the tool bar's separators.
constexpr int kSmallGap = 6, kMiddleGap = 12, kWideGap = 20;

/// The classic virtual-key number of a toolkit key code (0 when none of ours).
int VirtualKey(int keyCode) {
    switch (keyCode) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return kVkReturn;
    case WXK_ESCAPE:
        return kVkEscape;
    case WXK_PAGEUP:
        return kVkPrior;
    case WXK_PAGEDOWN:
        return kVkNext;
    case WXK_LEFT:
        return kVkLeft;
    case WXK_UP:
        return kVkUp;
    case WXK_RIGHT:
        return kVkRight;
    case WXK_DOWN:
        return kVkDown;
    default:
        return 0;
    }
}

std::vector<ui::PreviewGadget> Gadgets() {
    using K = ui::PreviewGadget::Kind;
    return {{K::Command, kCmPreviewPrevious, 0, "", false},
            {K::Command, kCmPreviewNext, 0, "", false},
            {K::Separator, 0, kSmallGap, "", false},
            {K::Exclusive, kCmPreviewOnePage, 0, "", true},
            {K::Exclusive, kCmPreviewTwoPages, 0, "", false},
            {K::Separator, 0, kMiddleGap, "", false},
            {K::Text, kCmPreviewPageText, kPreviewTextChars,
             VResStr(kResPreviewFirstText).GetText(), false},
            {K::Separator, 0, kWideGap, "", false},
            {K::Command, kCmPrint, 0, "", false},
            {K::Separator, 0, kWideGap, "", false},
            {K::Command, kCmPreviewClose, 0, "", false}};
}

/// Over the parent's client area, from one pixel above its top, one pixel higher.
wxRect Placement(wxWindow* parent) {
    if (parent == nullptr)
        return wxRect(0, 0, 800, 600);
    const wxSize client = parent->GetClientSize();
    const wxPoint origin = parent->ClientToScreen(wxPoint(0, 0));
    return wxRect(origin.x, origin.y - 1, client.x, client.y + 1);
}

} // namespace

int PreviewKeyCommand(int virtualKey) {
    switch (virtualKey) {
    case kVkReturn:
        return kCmPrint;
    case kVkEscape:
        return kCmPreviewClose;
    case kVkPrior:
    case kVkLeft:
    case kVkUp:
        return kCmPreviewPrevious;
    case kVkNext:
    case kVkRight:
    case kVkDown:
        return kCmPreviewNext;
    default:
        return 0;
    }
}

VPreviewWindow::VPreviewWindow(wxWindow* parent, ui::Printer& printer, const std::string& title,
                               VProjectReport& report, std::string projectName,
                               std::function<void()> print)
    : ui::PreviewFrame(parent, title, Placement(parent)), mPrinter(printer),
      mPrintout(VResStr(kResReportPrintTitle).GetText(), report, std::move(projectName)),
      mCaps(printer.Capabilities()), mPrint(std::move(print)) {
    BuildToolBar(Gadgets());
    Bind(wxEVT_TOOL, &VPreviewWindow::OnTool, this);
    Bind(wxEVT_CHAR_HOOK, &VPreviewWindow::OnKey, this);
    Client()->Bind(wxEVT_SIZE, &VPreviewWindow::OnClientSize, this);

    // The first page shows page 1; printing begins on a device of the printer's
    // page, which gives the real last page.
    mRange = {1, 1, 1, 1};
    {
        wxBitmap bitmap(1, 1);
        wxMemoryDC memory(bitmap);
        ui::WxDeviceContext dc(memory);
        mPrintout.BeginPrinting(dc, mCaps, mRange);
    }
    mRange.from = mRange.to = 1;
    mFirst = new ui::PreviewPage(Client(), mPrintout, mCaps, mRange, 1);
    LayoutPages();
    UpdateGadgets();
}

VPreviewWindow::~VPreviewWindow() = default;

int VPreviewWindow::FirstPageShown() const {
    return mFirst ? mFirst->PageNumber() : 0;
}

int VPreviewWindow::SecondPageShown() const {
    return mSecond ? mSecond->PageNumber() : 0;
}

bool VPreviewWindow::PageWiderThanHigh() const {
    return mCaps.printable.width > mCaps.printable.height;
}

void VPreviewWindow::LayoutPages() {
    const wxSize client = Client()->GetClientSize();
    const int height = std::max(1, client.y - 2 * kPreviewPageMargin);
    const int ratio =
        mCaps.printable.height > 0 ? mCaps.printable.width * 95 / mCaps.printable.height : 0;
    const int width = std::max(1, height * ratio / 100);
    mFirst->SetSize(kPreviewPageMargin, kPreviewPageMargin, width, height);
    if (mSecond)
        mSecond->SetSize(kPreviewPageMargin + width + kPreviewPageGap, kPreviewPageMargin, width,
                         height);
}

void VPreviewWindow::OnClientSize(wxSizeEvent& event) {
    LayoutPages();
    event.Skip();
}

void VPreviewWindow::UpdateGadgets() {
    char text[64];
    if (mSecond && mRange.from != mRange.to)
        std::snprintf(text, sizeof text, VResStr(kResPreviewTwoPagesText).GetText(), mRange.from,
                      mRange.to);
    else
        std::snprintf(text, sizeof text, VResStr(kResPreviewOnePageText).GetText(), mRange.from);
    SetGadgetText(kCmPreviewPageText, text);
    EnableGadget(kCmPreviewPrevious, mRange.from != 1);
    EnableGadget(kCmPreviewNext, mRange.to != mRange.max);
    EnableGadget(kCmPreviewTwoPages, !PageWiderThanHigh());
}

void VPreviewWindow::RunCommand(int id) {
    switch (id) {
    case kCmPreviewPrevious:
        CmPrevious();
        break;
    case kCmPreviewNext:
        CmNext();
        break;
    case kCmPreviewOnePage:
        CmOnePage();
        break;
    case kCmPreviewTwoPages:
        CmTwoPages();
        break;
    case kCmPrint:
        if (mPrint)
            mPrint();
        break;
    case kCmPreviewClose:
        EndPreview(ui::kIdCancel);
        return;
    default:
        return;
    }
    UpdateGadgets();
}

void VPreviewWindow::OnTool(wxCommandEvent& event) {
    RunCommand(ui::PartId(event.GetId()));
}

void VPreviewWindow::OnKey(wxKeyEvent& event) {
    const int command = PreviewKeyCommand(VirtualKey(event.GetKeyCode()));
    if (command == 0) {
        event.Skip();
        return;
    }
    // Posted, as the keys of the layout window are.
    CallAfter([this, command] { PressGadget(command); });
}

void VPreviewWindow::CmPrevious() {
    if (mRange.from <= mRange.min)
        return;
    --mRange.from;
    --mRange.to;
    mFirst->SetPageNumber(mRange.from);
    if (mSecond)
        mSecond->SetPageNumber(mRange.to);
}

void VPreviewWindow::CmNext() {
    if (mRange.to >= mRange.max)
        return;
    ++mRange.from;
    ++mRange.to;
    mFirst->SetPageNumber(mRange.from);
    if (mSecond)
        mSecond->SetPageNumber(mRange.to);
}

void VPreviewWindow::CmOnePage() {
    if (!mSecond)
        return;
    mSecond->Destroy();
    mSecond = nullptr;
    LayoutPages();
    mRange.to = mRange.from;
}

void VPreviewWindow::CmTwoPages() {
    if (mSecond)
        return;
    mSecond = new ui::PreviewPage(Client(), mPrintout, mCaps, mRange, 0);
    LayoutPages();
    if (mRange.from == mRange.max) {
        if (mRange.from >= 2) {
            // On the last page: the view moves back, so the last two pages show.
            mRange.to = mRange.from;
            --mRange.from;
            mFirst->SetPageNumber(mRange.from);
            mSecond->SetPageNumber(mRange.to);
        } else {
            mSecond->SetPageNumber(0);
        }
    } else {
        mRange.to = mRange.from + 1;
        mSecond->SetPageNumber(mRange.to);
    }
}
