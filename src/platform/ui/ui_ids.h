#pragma once
// Identifiers as the program's own code writes them, and their wxWidgets form.
//
// The program keeps its own numbers for commands, controls and buttons. The
// toolkit reserves 4999..5999 for its stock ids (its OK button is 5100), so a
// number in that range is moved to a free block; every function of the ui layer
// takes and gives the program's number.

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

/// Button answers of dialogs and message boxes, as the program's code compares them.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
constexpr int kIdHelp = 9;

/// Message-box style word: buttons (low four bits), icon, default button, modality.
constexpr unsigned kMbOk = 0x0;
constexpr unsigned kMbOkCancel = 0x1;
constexpr unsigned kMbAbortRetryIgnore = 0x2;
constexpr unsigned kMbYesNoCancel = 0x3;
constexpr unsigned kMbYesNo = 0x4;
constexpr unsigned kMbRetryCancel = 0x5;
constexpr unsigned kMbButtonMask = 0xF;
constexpr unsigned kMbIconHand = 0x10;
constexpr unsigned kMbIconQuestion = 0x20;
constexpr unsigned kMbIconExclamation = 0x30;
constexpr unsigned kMbIconAsterisk = 0x40;
constexpr unsigned kMbIconMask = 0xF0;
constexpr unsigned kMbDefButton2 = 0x100;
constexpr unsigned kMbDefButton3 = 0x200;
constexpr unsigned kMbDefButtonMask = 0xF00;
constexpr unsigned kMbTaskModal = 0x2000;

} // namespace ui
