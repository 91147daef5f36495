#pragma once

#include <QString>

namespace korvat {

// An exclusive lock on a folder among the programs that take it, held
// while the object lives and let go by the system however the process ends.
// On Unix the folder itself is locked (flock). On Windows, where a folder
// cannot be locked, a hidden file in it is (LockFileEx): "korvat.kilit",
// left there for the next lock.
class FolderLock {
public:
    // Tries once, without waiting; held() tells whether it was taken.
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return m_handle != kNone; }

private:
    static constexpr qintptr kNone = -1;
    qintptr m_handle = kNone;  // a descriptor on Unix, a HANDLE on Windows
};

}  // namespace korvat
