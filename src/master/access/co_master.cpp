#include "master/access/co_master.h"

#include "platform/system/sys_time.h"
#include "platform/ui/ui_pump.h"
#include "platform/ui/ui_resources.h"
#include "platform/ui/ui_statusbar.h"

#include <memory>
#include <wx/weakref.h>

namespace {
/// The status bar may go before the access object does. Never destroyed: the
/// access object is deleted at program exit and still looks at it then.
wxWeakRef<ui::StatusBar>& GadgetBar() {
    static auto* s = new wxWeakRef<ui::StatusBar>;
    return *s;
}
} // namespace

VCOMaster::VCOMaster() = default;

VCOMaster::~VCOMaster() {
    Disconnect();
}

void VCOMaster::InsertStatusGadget(ui::StatusBar* bar) {
    if (!bar)
        return;
    mBar = bar;
    GadgetBar() = bar;
    mGadget = bar->AddBitmapGadget(ui::LoadResourceBitmap(kCanOfflineBitmap),
                                   ui::LoadResourceBitmap(kCanOnlineBitmap));
    ShowState();
}

void VCOMaster::Disconnect() {
    mOnline = false;
    ShowState();
}

void VCOMaster::ShowState() {
    if (ui::StatusBar* bar = GadgetBar().get(); bar && bar == mBar && mGadget >= 0)
        bar->SelectGadgetImage(mGadget, mOnline ? 1 : 0);
}

void VCOMaster::PumpMessages() {
    ui::PumpOnce();
    sys::SleepMs(1);
}

VCOMaster* GetCanAccess() {
    static std::unique_ptr<VCOMaster> sOwner;
    if (!sOwner)
        sOwner = std::make_unique<VCOMaster>();
    return sOwner.get();
}
