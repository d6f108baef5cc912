#pragma once
// Identifiers as the program's own code writes them, and their wxWidgets form.
//
// The program keeps its own numbers for commands, controls and buttons. The
// toolkit reserves 4999..5999 for its stock ids (its OK button is 5100), so a
// number in that range is moved to a free block; every function of the ui layer
// takes and gives the program's number.

#include "base/seams/msgbox_ids.h"

namespace ui {

/// First and last id the toolkit keeps for itself.
constexpr int kReservedFirst = 4999;
constexpr int kReservedLast = 5999;
/// Where reserved program ids are moved to (28000..29000 are used nowhere else).
constexpr int kRemapBase = 28000;

/// The toolkit id for a program id.
constexpr int WxId(int id) {
    return (id >= kReservedFirst && id <= kReservedLast) ? kRemapBase + (id - kReservedFirst) : id;
}

/// The program id for a toolkit id (inverse of WxId).
constexpr int PartId(int wxid) {
    return (wxid >= kRemapBase && wxid <= kRemapBase + (kReservedLast - kReservedFirst))
               ? kReservedFirst + (wxid - kRemapBase)
               : wxid;
}

/// Button answers and message-box style words (see base/seams/msgbox_ids.h).
using msgbox::kIdAbort;
using msgbox::kIdCancel;
using msgbox::kIdHelp;
using msgbox::kIdIgnore;
using msgbox::kIdNo;
using msgbox::kIdOk;
using msgbox::kIdRetry;
using msgbox::kIdYes;
using msgbox::kMbAbortRetryIgnore;
using msgbox::kMbButtonMask;
using msgbox::kMbDefButton2;
using msgbox::kMbDefButton3;
using msgbox::kMbDefButtonMask;
using msgbox::kMbIconAsterisk;
using msgbox::kMbIconExclamation;
using msgbox::kMbIconHand;
using msgbox::kMbIconMask;
using msgbox::kMbIconQuestion;
using msgbox::kMbOk;
using msgbox::kMbOkCancel;
using msgbox::kMbRetryCancel;
using msgbox::kMbTaskModal;
using msgbox::kMbYesNo;
using msgbox::kMbYesNoCancel;

} // namespace ui
