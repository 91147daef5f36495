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

// Brings a backup back into the target, all or nothing. The target must be
// a file of this machine (attached by its path, or through the local server
// that holds it) that no other program has open; otherwise RestoreRefused,
// and nothing changes. The backup is restored beside the target into
// "<target>.geri-yukleme" by the target's own engine, checked, and swapped
// in for the target: the connection detaches (its default transaction ends
// by its default action), the target is set aside, the restored file takes
// its name and the connection attaches again. A step that fails puts
// everything back as it was, the original attached again, and raises its
// error; only when even that fails does a LayerError say where the original
// lies. `progress` runs after each piece of the backup sent, with the bytes
// sent so far and the backup's size.
RestoredTarget restoreTarget(korvat::Connection& target, const QString& backupPath,
                             const std::function<void(qint64 sent, qint64 size)>& progress = {});

// The message of a restore refused because another program holds the target.
QString targetHeldMessage();
