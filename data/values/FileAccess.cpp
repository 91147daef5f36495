/*
 * Implements ReadHold and isReadOnlyFile separately for Windows and Unix. ReadHold's constructor
 * opens the file and records either an errno-style error or whether it got a hold against writers;
 * the destructor closes the handle, which ends the hold.
 */
#include "data/values/FileAccess.h"

#include "data/values/SystemError.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvat {

#ifdef Q_OS_WIN

namespace {

HANDLE openFile(const QString& path, DWORD access, DWORD sharing)
{
    // CreateFileW takes backslashes; OPEN_EXISTING makes a missing file fail instead of being
    // created.
    const QString name = QDir::toNativeSeparators(path);
    return ::CreateFileW(reinterpret_cast<const wchar_t*>(name.utf16()), access, sharing, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ReadHold::ReadHold(const QString& path)
{
    const HANDLE file = openFile(path, GENERIC_READ, FILE_SHARE_READ);
    if (file != INVALID_HANDLE_VALUE) {
        m_handle = reinterpret_cast<qintptr>(file);
        m_held = true;
        return;
    }
    // A sharing violation means the file exists but a writer has it: held stays false and
    // openError stays 0.
    if (::GetLastError() != ERROR_SHARING_VIOLATION)
        m_openError = lastSystemError();
}

ReadHold::~ReadHold()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool isReadOnlyFile(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(name.utf16()));
    // A missing path or a folder is no read-only file.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return true;
    // Sharing everything: an engine holding the file does not make it read-only.
    const HANDLE file = openFile(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return false;
    }
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}

#else

ReadHold::ReadHold(const QString& path) : m_handle(::open(QFile::encodeName(path).constData(), O_RDONLY))
{
    m_openError = m_handle < 0 ? lastSystemError() : 0;
    // LOCK_NB makes the lock fail at once while an engine holds its exclusive lock; the file then
    // stays open but not held, with openError 0.
    m_held = m_handle >= 0 && ::flock(int(m_handle), LOCK_SH | LOCK_NB) == 0;
}

ReadHold::~ReadHold()
{
    if (m_handle >= 0)
        ::close(int(m_handle));  // releases the lock too
}

bool isReadOnlyFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status { };
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
        ::access(name.constData(), R_OK) != 0)
        return false;
    // access() checks the process's real user, so a writable mode on a file this user may not
    // write still counts as read-only.
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0;
}

#endif

}  // namespace korvat
