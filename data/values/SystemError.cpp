/*
 * Gives the error of the last failed system call as an errno number: errno as is on Unix, and on
 * Windows GetLastError() sorted into a few errno groups.
 */
#include "data/values/SystemError.h"

#include <QtGlobal>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvat {

int lastSystemError()
{
#ifdef Q_OS_WIN
    switch (::GetLastError()) {
    // No error pending maps to 0, which callers read as the system telling nothing.
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED: return ENOSYS;
    case ERROR_DIRECTORY: return ENOTDIR;
    // Any code not listed counts as a plain input/output error.
    default: return EIO;
    }
#else
    return errno;
#endif
}

}  // namespace korvat
