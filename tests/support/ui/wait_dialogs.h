#pragma once
// Answers for the launcher's waiting dialog in display tests: the dialog is left
// to run its program, with events pumped until it ends itself.
//
//     zeltest::LetWaitDialogsRun(hook, 2);   // the next two dialogs run their programs

#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

namespace zeltest {

/// Pumps events until the dialog has ended itself (at most 2,000 rounds).
inline void PumpUntilEnded(ui::Dialog& dialog) {
    for (int i = 0; i < 2000 && dialog.GetReturnCode() == 0; ++i)
        PumpEvents();
}

/// The next `count` modal dialogs run until they end themselves (Cancel when one does not).
inline void LetWaitDialogsRun(ScriptedHook& hook, int count) {
    for (int i = 0; i < count; ++i)
        hook.AnswerNextDialog([](ui::Dialog& dialog) {
            PumpUntilEnded(dialog);
            return ui::kIdCancel;
        });
}

} // namespace zeltest
