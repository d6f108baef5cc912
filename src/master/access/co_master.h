#pragma once
// The CAN access object through which every online function works. This is
// its start-up share: the online/offline gadget in the status bar, the online
// state and the message pump used during long file operations.

#include "master/core/errorpair.h"

#include <cstdint>
#include <string>

namespace ui {
class StatusBar;
}

/// Images of the status gadget (bitmap resources).
constexpr int kCanOfflineBitmap = 24390;
constexpr int kCanOnlineBitmap = 24391;

/// The single CAN access object (see GetCanAccess).
class VCOMaster {
public:
    VCOMaster();
    ~VCOMaster();
    VCOMaster(const VCOMaster&) = delete;
    VCOMaster& operator=(const VCOMaster&) = delete;

    /// Puts the online/offline gadget into the status bar; called once by the main window.
    void InsertStatusGadget(ui::StatusBar* bar);
    /// Index of the gadget in its status bar (-1 before InsertStatusGadget).
    int StatusGadget() const { return mGadget; }

    /// True when the driver is open and the master started.
    bool IsOnline() const { return mOnline; }
    /// Stops the master and closes the driver when open; shows the offline image.
    void Disconnect();

    /// One pass of waiting: runs pending window events and sleeps 1 ms.
    void PumpMessages();

    // ---- texts ----
    /// Folds the module classes below 5000 (except success) into 1200; driver, abort,
    /// emergency and core classes stay.
    static ErrorPair NormalizeError(ErrorPair pair);
    /// The text of (class, code); one shared text, valid until the next call.
    const std::string& GetErrorText(uint32_t errClass, uint32_t code);
    const std::string& GetErrorPairText(ErrorPair pair);
    /// The guarding text of a node ("Operational - Active", "? - Not Active", ...).
    std::string GetNodeStateText(uint8_t node) const;

private:
    void ShowState();

    ui::StatusBar* mBar = nullptr;
    int mGadget = -1;
    bool mOnline = false;
    std::string mErrorText;
};

/// The CAN access object, created on the first call and deleted at program exit.
VCOMaster* GetCanAccess();
