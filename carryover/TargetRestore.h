#pragma once

#include "data/values/Errors.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace korvat {
class Connection;
}

// One backup of a target in the backup folder.
struct TargetBackupFile {
    QString path;
    QDateTime made;  // from the file's name: to the minute
    qint64 size = 0;
};

// The backups that backupFilePath made for the database `databaseName` in
// `folder`, newest first.
QList<TargetBackupFile> backupsOf(const QString& folder, const QString& databaseName);

// What the restored target holds: the rows of its master tables.
struct RestoredTarget {
    qint64 groups = 0;
    qint64 cards = 0;
    qint64 accounts = 0;
};

// A restore refused before anything was done, its message for the operator.
class RestoreRefused : public korvat::LayerError {
public:
    using LayerError::LayerError;
    const char* typeName() const noexcept override { return "RestoreRefused"; }
};

// A backup the restore service could not read, or that did not give this
// program's tables: the Turkish line first, the service's own text after
// it; the service's error nested within.
class BackupUnreadable : public korvat::LayerError {
public:
    using LayerError::LayerError;
    const char* typeName() const noexcept override { return "BackupUnreadable"; }
};

// Brings a backup back into the target, all or nothing. The target must be
// a file of this machine (attached by its path, or through the local server
// that holds it) that no other program has open, and the backup the file its
// note describes; otherwise RestoreRefused, and nothing changes. The backup
// is restored beside the file the target's name leads to (through any links)
// into "<file>.geri-yukleme" by the target's own engine, checked, given the
// target's owner, group and permissions (RestoreRefused where it cannot be),
// and swapped in for the target (TargetSwap): the connection detaches (its
// default transaction ends by its default action), the restored file takes
// the target's name and the connection attaches again. A step that fails
// puts everything back as it was, the original attached again, and raises
// its error; only when even that fails does a LayerError say where the
// original lies. `progress` runs after each piece of the backup sent, with
// the bytes sent so far and the backup's size.
RestoredTarget restoreTarget(korvat::Connection& target, const QString& backupPath,
                             const std::function<void(qint64 sent, qint64 size)>& progress = {});

// The message of a restore refused because another program holds the target.
QString targetHeldMessage();
