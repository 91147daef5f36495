/*
 * Backs the attached target up once per attachment into a dated .fbk file in the given folder,
 * creating and narrowing the folder first when needed. The backup is written through a QSaveFile,
 * so a failure or a stop leaves no file. A note file beside it records the database path, server
 * version, size, SHA-256 and operation. backupNoteOf reads that note back, and backupAltered
 * checks the file against it.
 */
#include "carryover/TargetBackup.h"

#include "carryover/BackupPermissions.h"

#include "data/client/Connection.h"
#include "data/client/DatabaseBackup.h"
#include "data/domain/TargetSwap.h"
#include "data/values/Errors.h"
#include "data/values/FileFaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>

namespace {

korvat::LayerError backupFailed(const QString& path, const QString& reason)
{
    return korvat::LayerError(QStringLiteral("Hedef veritabanının yedeği alınamadı: %1\n%2\n"
                                             "Hiçbir kayıt aktarılmadı.")
                                  .arg(path, reason));
}

QString folderNotCreated(const QString& folder, int systemError)
{
    // A disk-full error is reported with the backup's write-failure text instead of the folder
    // line.
    if (korvat::fileFaultOfSystemError(systemError) == korvat::FileFault::DiskFull)
        return korvat::backupWriteFailure(folder, systemError, QString());
    const QString line = QStringLiteral("Yedek klasörü oluşturulamadı: %1").arg(folder);
    // With errno 0 only the folder line is given.
    return systemError != 0 ? line + QLatin1Char('\n') + korvat::systemErrorText(systemError) : line;
}

QByteArray sha256Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // An unreadable file gives an empty hash, which differs from any hash recorded.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

}  // namespace

QString backupOwnerPath(const QString& backupPath)
{
    return backupPath + QStringLiteral(".hedef");
}

BackupNote backupNoteOf(const QString& backupPath)
{
    QFile owner(backupOwnerPath(backupPath));
    if (!owner.open(QIODevice::ReadOnly))
        return {};
    // At most 64 KiB is read. Lines the note lacks come back as empty strings from value().
    const QStringList lines = QString::fromUtf8(owner.read(64 * 1024)).split(QLatin1Char('\n'));
    bool sized = false;
    const qint64 size = lines.value(2).toLongLong(&sized);
    // The size is -1 when the third line is not a number.
    return {lines.value(0), lines.value(1), sized ? size : -1, lines.value(3).toLatin1(), lines.value(4)};
}

bool backupAltered(const QString& backupPath)
{
    const BackupNote note = backupNoteOf(backupPath);
    // With no note, or no size in it, the backup counts as unaltered.
    if (note.size < 0)
        return false;
    return QFileInfo(backupPath).size() != note.size || sha256Of(backupPath) != note.sha256;
}

QString databaseFilePath(const QString& databaseName)
{
    // Without a colon, lastIndexOf gives -1 and mid(0) keeps the whole name.
    return korvat::resolvedDatabaseFile(databaseName.mid(databaseName.lastIndexOf(QLatin1Char(':')) + 1));
}

QString backupFilePath(const QString& folder, const QString& databaseName, const QDateTime& now)
{
    // A server's "host/port:path" names its file after the last colon.
    const QString file =
        QFileInfo(databaseName.mid(databaseName.lastIndexOf(QLatin1Char(':')) + 1)).completeBaseName();
    // For example, "host/3050:/veri/X.FDB" gives "X-" plus the yyyyMMdd-HHmm stamp plus ".fbk".
    // When that file exists, "-2", "-3" and so on are tried in turn.
    const QString stem = QDir(folder).filePath(file + now.toString(QStringLiteral("-yyyyMMdd-HHmm")));
    QString path = stem + QStringLiteral(".fbk");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.fbk").arg(n);
    return path;
}

QString TargetBackup::ensure(korvat::Connection& target, const QString& folder, const QDateTime& now,
                             const std::function<bool()>& goOn, const QString& operation)
{
    // A new attachment number makes a fresh backup. Repeated transfers on the same attachment
    // return empty.
    if (!target.connected() || target.attachmentNumber() == m_backedUpAttachment)
        return QString();
    const QString path = backupFilePath(folder, target.databaseName(), now);
    const BackupPermissions permissions = BackupPermissions::of(databaseFilePath(target.databaseName()));
    const bool newFolder = !QFileInfo::exists(folder);
    // errno is cleared so that the value read after mkpath belongs only to that call.
    errno = 0;
    if (!QDir().mkpath(folder))
        throw backupFailed(path, folderNotCreated(folder, errno));
    // Only a folder this call created is narrowed.
    if (newFolder)
        permissions.narrowNewFolder(folder);
    // Written under a temporary name and renamed when whole: a failed
    // backup leaves no file that looks like one.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw backupFailed(path, korvat::backupWriteFailure(folder, errno, file.errorString()));
    permissions.applyTo(file);
    korvat::DatabaseBackup backup(target);
    try {
        // A false result means goOn stopped the backup. m_backedUpAttachment stays unset, so the
        // next transfer tries again.
        if (!backup.writeTo(file, goOn)) {
            file.cancelWriting();  // the part written goes with the file object
            return QString();
        }
    } catch (const korvat::DataError& error) {
        file.cancelWriting();
        throw backupFailed(path, error.message());
    }
    // commitWhole returns an empty string on success.
    if (const QString failure = korvat::commitWhole(file, QStringLiteral("Yedek dosyası"));
        !failure.isEmpty())
        throw backupFailed(path, failure);
    // Without its note the backup is still listed for every target of its
    // name, as before the note was written: no reason to fail the transfer.
    QSaveFile owner(backupOwnerPath(path));
    if (owner.open(QIODevice::WriteOnly)) {
        permissions.applyTo(owner);
        // The five lines follow the order backupNoteOf reads. Size and hash are taken from the
        // file just committed.
        owner.write(databaseFilePath(target.databaseName()).toUtf8() + '\n' +
                    backup.serverVersion().toUtf8() + '\n' + QByteArray::number(QFileInfo(path).size()) +
                    '\n' + sha256Of(path) + '\n' + operation.simplified().toUtf8());
        owner.commit();
    }
    // Set only after the backup file was committed whole.
    m_backedUpAttachment = target.attachmentNumber();
    return path;
}
