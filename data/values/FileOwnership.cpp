/*
 * On Unix, gives one file the owner, group and permission bits of another: both files are read
 * with stat, chown runs only when owner or group differ, then chmod only when the mode differs. A
 * failure comes back as the wanted "user:group, mode" with its errno. On Windows nothing is done
 * and nothing is refused.
 */
#include "data/values/FileOwnership.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvat {

#ifdef Q_OS_WIN

std::optional<OwnershipRefusal> takeOwnerAndModeOf(const QString&, const QString&)
{
    return std::nullopt;
}

#else

namespace {

// Falls back to the number itself when the user database has no entry for the uid.
QString userName(uid_t uid)
{
    if (const passwd* user = ::getpwuid(uid))
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    if (const group* found = ::getgrgid(gid))
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

}  // namespace

std::optional<OwnershipRefusal> takeOwnerAndModeOf(const QString& model, const QString& file)
{
    struct stat wanted { };
    struct stat current { };
    const QByteArray fileName = QFile::encodeName(file);
    // If either file cannot be read, the refusal carries no wanted text, only the errno of the
    // stat that failed.
    if (::stat(QFile::encodeName(model).constData(), &wanted) != 0 ||
        ::stat(fileName.constData(), &current) != 0)
        return OwnershipRefusal{QString(), errno};
    // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits of st_mode.
    const mode_t mode = wanted.st_mode & 07777;
    int systemError = 0;
    // A failed chown sets the error and skips the chmod branch entirely.
    if ((current.st_uid != wanted.st_uid || current.st_gid != wanted.st_gid) &&
        ::chown(fileName.constData(), wanted.st_uid, wanted.st_gid) != 0)
        systemError = errno;
    // chown clears the set-id bits, so the mode goes on after it.
    else if ((current.st_mode & 07777) != mode && ::chmod(fileName.constData(), mode) != 0)
        systemError = errno;
    if (systemError == 0)
        return std::nullopt;
    // Mode 0640 (416 decimal), written in base 8 padded to four digits, gives "0640", e.g.
    // "root:root, 0640".
    return OwnershipRefusal{QStringLiteral("%1:%2, %3")
                                .arg(userName(wanted.st_uid), groupName(wanted.st_gid),
                                     QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0'))),
                            systemError};
}

#endif

}  // namespace korvat
