#pragma once

#include <QString>

class QFileDevice;

// A backup holds the whole database: it may be read by no one the database
// itself may not be read by, and written by no one else at all. A database
// this computer cannot look at (on a server's computer) gives its owner's
// only. On Unix that is the database's mode, narrowed; on Windows nothing
// is changed: a new file takes the inherited ACL of its folder, where the
// target's own folder's rules hold.
class BackupPermissions {
public:
    // The permissions for backups of the database file `databaseFile`.
    static BackupPermissions of(const QString& databaseFile);

    // A new backup folder opens to whom its backups do.
    void narrowNewFolder(const QString& folder) const;
    // Gives an open file of a backup (or of its note) the permissions.
    void applyTo(QFileDevice& file) const;

private:
    unsigned m_mode = 0600;
};
