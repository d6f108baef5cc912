#include "uikit/dirpick/dir_dialog.h"

#include "toolkit/ui/ui_filedialog.h"

VDirectoryDialog::VDirectoryDialog(wxWindow* parent, bool saveAs, const std::string& start,
                                   const std::string& title)
    : mParent(parent), mTemplate(saveAs ? kDlgDirSaveAs : kDlgDirOpen), mStart(start),
      mTitle(title) {
    if (mTitle.empty())
        mTitle = saveAs ? "Save Project As" : "Open Project";
}

int VDirectoryDialog::Execute() {
    ui::FileDialogRequest request;
    request.directory = true;
    request.save = mTemplate == kDlgDirSaveAs;
    request.title = mTitle;
    request.initialDir = mStart;
    request.pathMustExist = mTemplate == kDlgDirOpen;
    auto chosen = ui::RunFileDialog(mParent, request);
    if (!chosen || chosen->empty())
        return kResultCancel;
    mDirectory = *chosen;
    return kResultOk;
}
