#include "editor/edsdlg/eds_dialogs.h"

#include "base/lang/resstr.h"
#include "model/edsscan/eds_preview.h"

namespace {
std::optional<std::string> Run(wxWindow* parent, ui::FileDialogRequest request, bool save) {
    request.save = save;
    if (request.title.empty())
        request.title = VResStr(save ? kResSaveEdsCaption : kResOpenEdsCaption).GetText();
    request.preview = [save](const std::string& path) { return EdsPreviewLine(path, save); };
    return ui::RunFileDialog(parent, request);
}
} // namespace

std::optional<std::string> RunOpenEdsDialog(wxWindow* parent, ui::FileDialogRequest request) {
    return Run(parent, std::move(request), false);
}

std::optional<std::string> RunSaveEdsDialog(wxWindow* parent, ui::FileDialogRequest request) {
    return Run(parent, std::move(request), true);
}
