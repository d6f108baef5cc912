// The event records of the CAN access object as the browser reads them.

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "master/coa/coa.h"
#include "master/coa/coaevent.h"
#include "online/access/co_master.h"
#include "online/odbrowser/od_browser.h"
#include "res/res_ids.h"

static_assert(kBrowserEvStartQuery == kCoaEvStartQuery &&
              kBrowserEvOtherMaster == kCoaEvOtherMaster && kBrowserEvRunning == kCoaEvRunning &&
              kBrowserEvSdoOpened == kCoaEvSdoOpened && kBrowserEvError == kCoaEvError &&
              kBrowserEvGuardStatus == kCoaEvGuardStatus && kBrowserEvStopped == kCoaEvStopped &&
              kBrowserEvSdoDone == kCoaEvSdoDone && kBrowserEvDriverError == kCoaEvDriverError &&
              kBrowserEvEmergency == kCoaEvEmergency);
static_assert(kBrowserSdoFailed == kCoaSdoFailed && kBrowserSdoAborted == kCoaSdoAborted &&
              kBrowserSdoUploadDone == kCoaSdoUploadDone &&
              kBrowserSdoDownloadDone == kCoaSdoDownloadDone);

void VNodeMan::OnCanEvent(CoaEvent* record) {
    if (record->type == kCoaEvStartQuery) {
        VCOMaster* can = GetCanAccess();
        can->SetStatusText(VResStr(kResNoMasterAnswered).GetText());
        const int answer = MessageBoxStr(0, VResStr(kResStartQuery).GetText(), msgbox::kMbOkCancel);
        coa_AnswerStartQuery(1, answer == msgbox::kIdOk ? 1 : 0);
        Refresh();
        VCOMaster::ReleaseEvent(record);
        return;
    }
    VBrowserEvent ev;
    ev.type = record->type;
    ev.subCode = record->subCode;
    ev.node = record->node;
    ev.index = record->sdo.index;
    ev.subIndex = record->sdo.subIndex;
    ev.data = record->sdo.data;
    ev.length = record->sdo.data ? record->sdo.length : 0;
    ev.errClass = record->error.errClass;
    ev.errCode = record->error.code;
    HandleEvent(ev, record);
    VCOMaster::ReleaseEvent(record);
}
