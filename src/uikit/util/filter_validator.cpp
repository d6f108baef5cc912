#include "uikit/util/filter_validator.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_pch.h"

#include <wx/utils.h>
#include <wx/window.h>

void PerformValidatorError(const VValidatorError& error) {
    if (error.mBeep)
        wxBell();
    if (error.mWindow && error.mCommand != 0)
        ui::PostCommand(error.mWindow->GetEventHandler(), error.mCommand);
    if (error.mMessageId != 0)
        gMessageBoxOk(0, VResStr(error.mMessageId));
}

VFilterValidator::VFilterValidator(const VCharFilter& filter) : mFilter(filter) {}

bool VFilterValidator::IsValid(const std::string& text) const {
    return mFilter.AcceptsAll(text);
}

bool VFilterValidator::IsValidInput(const std::string& text, bool) const {
    return mFilter.AcceptsAll(text);
}

void VFilterValidator::Error() {
    PerformValidatorError(ErrorAction());
}

VValidatorError VFilterValidator::ErrorAction() const {
    VValidatorError e;
    e.mMessageId = kResInvalidCharacter;
    return e;
}
