/*
 * Derives a backup's Unix mode from the database file and applies it to new backup folders and
 * open backup files; on Windows each step does nothing.
 */
#include "carryover/BackupPermissions.h"

#include <QFile>
#include <QFileDevice>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

BackupPermissions BackupPermissions::of(const QString& databaseFile)
{
    BackupPermissions permissions;
#ifdef Q_OS_WIN
    Q_UNUSED(databaseFile);
#else
    struct stat database { };
    // If stat fails, 0600 stays. Otherwise owner and group keep read and write and others keep
    // read only: 0666 gives 0664, 0755 gives 0644.
    if (::stat(QFile::encodeName(databaseFile).constData(), &database) == 0)
        permissions.m_mode = database.st_mode & 0664;
#endif
    return permissions;
}

// Execute is added wherever read is allowed, so the folder can be entered: 0644 gives 0755, 0600
// gives 0700.
void BackupPermissions::narrowNewFolder(const QString& folder) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
#else
    ::chmod(QFile::encodeName(folder).constData(), m_mode | ((m_mode & 0444) >> 2));
#endif
}

void BackupPermissions::applyTo(QFileDevice& file) const
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
#else
    ::fchmod(file.handle(), m_mode);
#endif
}
