#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace korvat {
class Connection;
}

// The target is backed up with Firebird's own backup before a session first
// writes into it (the first transfer after it was attached), so that a wrong
// file chosen as the target can be brought back with gbak.
class TargetBackup {
public:
    // Backs the attached target up into `folder` unless this attachment was
    // backed up already; returns the file written, empty when none was. A
    // backup that fails throws, with nothing left of the file, and is tried
    // again by the next transfer. `goOn` runs after each piece written; a
    // false answer stops the backup at once, leaves nothing of it and
    // returns empty, so the next transfer tries again.
    // `operation` names what the backup is taken before ("Stok Aktar").
    QString ensure(korvat::Connection& target, const QString& folder, const QDateTime& now,
                   const std::function<bool()>& goOn = {}, const QString& operation = {});

private:
    quint64 m_backedUpAttachment = 0;
};

// Beside each backup, "<backup>.hedef" names the database file it was taken
// of (links resolved), so that two targets of one name in different folders
// never take each other's backups for their own; its second line is the
// version of the Firebird whose service made it, which alone restores it;
// the third and fourth the backup's size and SHA-256, so that another file
// put in its place is never restored as it; the fifth the operation it was
// taken before, so that the operator can tell the backups apart.
QString backupOwnerPath(const QString& backupPath);

// What the note beside a backup says; empty where it says nothing (a
// backup without a note, or a note from before a line was written).
struct BackupNote {
    QString databaseFile;
    QString serverVersion;
    qint64 size = -1;
    QByteArray sha256;  // hexadecimal
    QString operation;  // "Stok Aktar", "Farkları gider"
};
BackupNote backupNoteOf(const QString& backupPath);

// Whether the backup is no longer the file its note describes: its size or
// SHA-256 differ (cut, changed, or another backup under its name). A note
// from before they were written tells nothing: such a backup counts as whole.
bool backupAltered(const QString& backupPath);
// The database file a database name stands for: its path, also when it is
// reached through a server on this machine ("localhost/3050:/veri/X.FDB").
QString databaseFilePath(const QString& databaseName);

// The backup's file: the database's name and the time ("KORVAT-20261231-2157.fbk"),
// with "-2", "-3" ... when a file of that name exists already.
QString backupFilePath(const QString& folder, const QString& databaseName, const QDateTime& now);
