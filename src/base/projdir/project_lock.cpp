#include "base/projdir/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

std::string LockPathOf(const std::string& directory) {
    std::string path = directory;
    if (path.size() > 1 && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + VProjectLock::kFileName;
}

/// True when `fd` still is the file at `path` (it was not deleted and made anew
/// by the holder releasing it while we waited for the lock).
bool StillNamed(int fd, const std::string& path) {
    struct stat byFd {
    }, byName{};
    return fstat(fd, &byFd) == 0 && stat(path.c_str(), &byName) == 0 &&
           byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

std::string ReadHolder(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    char buffer[VProjectLock::kMaxHolderText];
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

} // namespace

VProjectLock::VProjectLock(VProjectLock&& other) noexcept
    : mFd(std::exchange(other.mFd, -1)), mPath(std::move(other.mPath)) {}

VProjectLock& VProjectLock::operator=(VProjectLock&& other) noexcept {
    if (this != &other) {
        Release();
        mFd = std::exchange(other.mFd, -1);
        mPath = std::move(other.mPath);
    }
    return *this;
}

VProjectLock::Result VProjectLock::Acquire(const std::string& directory, const std::string& holder,
                                           std::string* holderText) {
    Release();
    const std::string path = LockPathOf(directory);
    // A few rounds cover a holder that deletes its file between our open and lock.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return kCannotCreate;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            if (holderText)
                *holderText = ReadHolder(path);
            return kHeldElsewhere;
        }
        if (!StillNamed(fd, path)) {
            close(fd);
            continue;
        }
        // The file is ours now: a crashed holder's text is replaced.
        if (ftruncate(fd, 0) != 0 ||
            write(fd, holder.data(), holder.size()) != static_cast<ssize_t>(holder.size())) {
            close(fd);
            return kCannotCreate;
        }
        fsync(fd);
        mFd = fd;
        mPath = path;
        return kAcquired;
    }
    return kCannotCreate;
}

void VProjectLock::Release() {
    if (mFd < 0)
        return;
    // Deleted while still held, so nobody takes over a file that is about to go.
    unlink(mPath.c_str());
    close(mFd);
    mFd = -1;
    mPath.clear();
}
