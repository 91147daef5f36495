/*
 * Takes an exclusive, non-waiting lock on a folder and keeps it in m_handle, which holds a value
 * other than kNone only once the lock is really taken. Every failure path releases what it opened
 * and leaves held() false. The destructor closes the handle, and closing lets the lock go. A move
 * passes the handle on, so it is closed once.
 */
#include "data/values/FolderLock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace korvat {

#ifdef Q_OS_WIN

FolderLock::FolderLock(const QString& folder)
{
    const QString name = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("korvat.kilit")));
    // OPEN_ALWAYS creates the lock file when absent; read and write sharing let another process
    // open it and fail on the lock itself rather than on the open.
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(name.utf16()),
                                      GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    OVERLAPPED whole{};
    // Locks one byte at offset 0; with LOCKFILE_FAIL_IMMEDIATELY a lock held elsewhere returns
    // false at once.
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        ::CloseHandle(file);
        return;
    }
    m_handle = reinterpret_cast<qintptr>(file);
}

FolderLock::~FolderLock()
{
    if (held())
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));  // lets the lock go
}

#else

FolderLock::FolderLock(const QString& folder)
{
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs this process starts
    // with exec.
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // LOCK_NB makes a lock held by another open of the folder fail at once instead of blocking.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return;
    }
    m_handle = descriptor;
}

FolderLock::~FolderLock()
{
    if (held())
        ::close(int(m_handle));  // lets the lock go
}

#endif

// The source is left at kNone so its destructor closes nothing.
FolderLock::FolderLock(FolderLock&& other) noexcept : m_handle(other.m_handle)
{
    other.m_handle = kNone;
}

}  // namespace korvat
