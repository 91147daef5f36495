/*
 * Puts a replacement file in a target's name with a single file-system call and reports the
 * outcome with the number lastSystemError gives. Windows uses ReplaceFileW, which moves the old
 * file to the backup name. Linux calls renameat2 through syscall with RENAME_EXCHANGE, so the
 * backup name is not used there.
 */
#include "data/values/AtomicReplace.h"

#include "data/values/SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace korvat {

OneStepReplace replaceInOneStep(const QString& replacement, const QString& target, const QString& backup)
{
    using Outcome = OneStepReplace::Outcome;
#ifdef Q_OS_WIN
    const QString targetName = QDir::toNativeSeparators(target);
    const QString replacementName = QDir::toNativeSeparators(replacement);
    const QString backupName = QDir::toNativeSeparators(backup);
    // On Windows utf16() gives null-terminated UTF-16, the same units as wchar_t.
    const auto wide = [](const QString& name) { return reinterpret_cast<const wchar_t*>(name.utf16()); };
    if (::ReplaceFileW(wide(targetName), wide(replacementName), wide(backupName),
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return {Outcome::Done, 0};
    const DWORD error = ::GetLastError();
    const int systemError = lastSystemError();
    // Only this error leaves the old file under the backup name with the
    // target's name empty; every other leaves both files as they were.
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        return {Outcome::Interrupted, systemError};
    return {Outcome::Failed, systemError};
#else
    Q_UNUSED(backup);
    if (::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(replacement).constData(), AT_FDCWD,
                  QFile::encodeName(target).constData(), RENAME_EXCHANGE) == 0)
        return {Outcome::Done, 0};
    const int systemError = lastSystemError();
    // These numbers mean the kernel or file system does not offer the exchange, so they are
    // reported as NotOffered rather than Failed.
    if (systemError == EINVAL || systemError == ENOSYS || systemError == EOPNOTSUPP)
        return {Outcome::NotOffered, systemError};
    return {Outcome::Failed, systemError};
#endif
}

}  // namespace korvat
