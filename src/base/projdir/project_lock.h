#pragma once
// The lock file LOCK.ZEL of a project directory. It holds the name of the program
// that has the project open and is held with an advisory lock (flock) as long as
// the project is current, so a crashed program leaves no lock behind: a lock file
// that nobody holds is taken over.
//
//     VProjectLock lock;
//     if (lock.Acquire(dir, "Zel") == VProjectLock::kAcquired) ...
//     lock.Release();   // deletes the file

#include <string>

/// The advisory lock of one project directory (move-only; releases on destruction).
class VProjectLock {
public:
    static constexpr const char* kFileName = "LOCK.ZEL";
    /// Longest holder text read from a lock file held by another program.
    static constexpr size_t kMaxHolderText = 200;

    enum Result { kAcquired, kHeldElsewhere, kCannotCreate };

    VProjectLock() = default;
    ~VProjectLock() { Release(); }
    VProjectLock(VProjectLock&& other) noexcept;
    VProjectLock& operator=(VProjectLock&& other) noexcept;
    VProjectLock(const VProjectLock&) = delete;
    VProjectLock& operator=(const VProjectLock&) = delete;

    /// Takes the lock of `directory` and writes `holder` into the file. When another
    /// open file (of this or another program) holds it, `holderText` gets the holder
    /// written there (at most kMaxHolderText bytes).
    Result Acquire(const std::string& directory, const std::string& holder,
                   std::string* holderText = nullptr);
    /// Deletes the lock file and gives the lock up (nothing when none is held).
    void Release();
    bool IsHeld() const { return mFd >= 0; }
    /// The lock file's path ("" when none is held).
    const std::string& Path() const { return mPath; }

private:
    int mFd = -1;
    std::string mPath;
};
