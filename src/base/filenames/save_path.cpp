#include "base/filenames/save_path.h"

#include <unistd.h>

#include "base/filenames/file_name.h"
#include "base/filenames/path_functions.h"

VSavePath::VSavePath() : mSaved(GetCurrentDir()) {}

VSavePath::VSavePath(char) : mSaved(GetCurrentDir()) {}

VSavePath::~VSavePath() {
    if (::chdir(mSaved.c_str()) != 0) {
        // The directory went away meanwhile: nothing better to return to.
    }
}

VSaveAndSetPath::VSaveAndSetPath(std::string_view directory, char drive)
    : mSave(std::make_unique<VSavePath>(drive)) {
    if (!directory.empty())
        mEntered = ChangeDriveAndDirectory(directory);
}

VSaveAndSetPath::VSaveAndSetPath(VFileName& name) : mSave(std::make_unique<VSavePath>()) {
    mEntered = ChangeDriveAndDirectory(name.GetFullName());
}

VSaveAndSetPath::~VSaveAndSetPath() = default;
