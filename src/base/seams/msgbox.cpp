#include "base/seams/msgbox.h"

#include <cstdio>

int gMessageThreshold = 0;

namespace {

/// The retry/cancel family (style bits 1 and 4 both set) is always shown at level 0.
constexpr unsigned kRetryFamilyBits = 0x5;
/// Bit of the yes/no family.
constexpr unsigned kYesNoBit = 0x4;

} // namespace

int msgbox::DefaultAnswer(unsigned style) {
    static const int kButtons[][3] = {
        {kIdOk, kIdOk, kIdOk},            // OK
        {kIdOk, kIdCancel, kIdCancel},    // OK, Cancel
        {kIdAbort, kIdRetry, kIdIgnore},  // Abort, Retry, Ignore
        {kIdYes, kIdNo, kIdCancel},       // Yes, No, Cancel
        {kIdYes, kIdNo, kIdNo},           // Yes, No
        {kIdRetry, kIdCancel, kIdCancel}, // Retry, Cancel
    };
    unsigned kind = style & kMbButtonMask;
    if (kind > kMbRetryCancel)
        kind = kMbOk;
    unsigned def = (style & kMbDefButtonMask) >> 8;
    if (def > 2)
        def = 0;
    return kButtons[kind][def];
}

VMessageBoxServices& MessageBoxServices() {
    static VMessageBoxServices services;
    return services;
}

int ShowMessage(const VMessage& message) {
    if (MessageBoxServices().mShow)
        return MessageBoxServices().mShow(message);
    std::fprintf(stderr, "%s: %s\n", message.caption.c_str(), message.text.c_str());
    return msgbox::DefaultAnswer(message.style);
}

int gMessageBox(int level, const char* text, unsigned style) {
    int effective = (style & kRetryFamilyBits) == kRetryFamilyBits ? 0 : level;
    if (effective < gMessageThreshold) {
        if (style & kYesNoBit)
            return msgbox::kIdYes;
        if ((style & 0x3) == msgbox::kMbYesNoCancel)
            return msgbox::kIdYes;
        return msgbox::kIdOk;
    }
    VMessage m;
    m.text = text ? text : "";
    m.style = style;
    m.level = level;
    return ShowMessage(m);
}

int gMessageBoxOk(int level, const char* text) {
    return gMessageBox(level, text, msgbox::kMbOk);
}

int MessageBoxStr(int level, const std::string& text, unsigned style) {
    return gMessageBox(level, text.c_str(), style);
}
