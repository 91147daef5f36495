#include "carryover/TargetRestore.h"

#include "carryover/TargetBackup.h"

#include "data/client/ColumnValue.h"
#include "data/client/Connection.h"
#include "data/client/DatabaseRestore.h"
#include "data/client/Statement.h"
#include "data/client/Transaction.h"
#include "data/domain/TargetSwap.h"
#include "data/values/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const QStringList readParams = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                                QStringLiteral("nowait"), QStringLiteral("read")};

// The first column of a one-row select, a whole number.
qint64 numberOf(korvat::Connection& connection, korvat::Transaction& transaction, const QString& select)
{
    korvat::Statement statement(connection, transaction);
    statement.prepare(select);
    if (!statement.executeSingleton())
        return 0;
    const korvat::FieldValue value = korvat::readColumnValue(statement.output(), 0, korvat::FieldDef());
    if (const qint32* number = std::get_if<qint32>(&value))
        return *number;
    if (const double* number = std::get_if<double>(&value))
        return qint64(*number);
    return 0;
}

// Attachments to the target other than this one, of other programs or of
// this one; the engine's own (garbage collector, cache writer) aside.
qint64 otherAttachments(korvat::Connection& target)
{
    // A transaction of its own: the monitoring tables keep their first
    // snapshot for the rest of a transaction.
    korvat::Transaction reading(QStringLiteral("GeriYuklemeDenetimi"), target.sharedClient());
    reading.setParams(readParams);
    reading.addDatabase(&target);
    reading.start();
    const qint64 others =
        numberOf(target, reading,
                 QStringLiteral("select cast(count(*) as integer) from mon$attachments "
                                "where mon$attachment_id <> current_connection and mon$system_flag = 0"));
    reading.commit();
    return others;
}

// Attaches the restored file as the target is attached and reads its master
// tables; a file they are missing from, or unreadable in, is the error.
RestoredTarget checked(const korvat::Connection& target, const QString& name)
{
    korvat::Connection restored(QStringLiteral("GeriYuklenen"), target.sharedClient(), name);
    restored.setParams(target.params());
    restored.setLocalServerPort(target.localServerPort());
    restored.open();
    korvat::Transaction reading(QStringLiteral("GeriYuklenenOkuma"), target.sharedClient());
    reading.setParams(readParams);
    reading.addDatabase(&restored);
    reading.start();
    const auto rows = [&](const char* table) {
        return numberOf(restored, reading,
                        QStringLiteral("select cast(count(*) as integer) from %1").arg(QLatin1String(table)));
    };
    RestoredTarget counts;
    counts.groups = rows("T_GRUBU");
    counts.cards = rows("T_STOK");
    counts.accounts = rows("T_CARI");
    reading.commit();
    restored.close();
    return counts;
}

korvat::LayerError fileError(const QString& text, const QFile& file)
{
    return korvat::LayerError(QStringLiteral("%1\n%2").arg(text, file.errorString()));
}

QString backupUnreadableLine()
{
    return QStringLiteral("Yedek dosyası okunamadı ya da bu programın yedeği değil");
}

// What a failed restore leaves: the target as it was, attached again.
void putBack(korvat::Connection& target, const korvat::TargetSwap& swap)
{
    swap.discardRestored();
    if (target.connected())
        return;
    try {
        target.open();
    } catch (const korvat::DataError&) {
        // The restore's own error says what went wrong; the target is attached again when chosen.
    }
}

// A failure of the restore or of its check, told as the operator can act
// on it: a full disk as one, a backup the service could not read as one.
[[noreturn]] void throwReadingFailure(const korvat::DataError& error, const QString& backupPath,
                                      const QString& restored)
{
    if (const auto* full = dynamic_cast<const korvat::DiskFullError*>(&error)) {
        const QString serverText = error.message().section(QStringLiteral("\r\n"), 1);
        throw korvat::DiskFullError(
            QStringLiteral("%1 dosyasının bulunduğu diskte yer kalmadı. Yer açıp geri yüklemeyi yeniden "
                           "başlatın.\r\n%2")
                .arg(QDir::toNativeSeparators(restored), serverText),
            full->sqlCode(), full->engineCode());
    }
    if (dynamic_cast<const korvat::ConnectionLostError*>(&error) ||
        dynamic_cast<const korvat::NoPermissionError*>(&error) ||
        dynamic_cast<const korvat::FileInUseError*>(&error) ||
        dynamic_cast<const korvat::LoginRefusedError*>(&error) ||
        dynamic_cast<const korvat::ClientSettingRefusedError*>(&error))
        throw;  // told in its own words already
    std::throw_with_nested(BackupUnreadable(
        QStringLiteral("%1: %2\n%3")
            .arg(backupUnreadableLine(), QDir::toNativeSeparators(backupPath), error.message())));
}

QString alteredMessage(const QString& backupPath)
{
    return QStringLiteral("%1 yedeği alındığı andaki haliyle değil: boyutu ya da içeriği değişmiş (başka bir "
                          "dosya onun adını almış olabilir).\nGeri yükleme yapılmadı.")
        .arg(QDir::toNativeSeparators(backupPath));
}

}  // namespace

QString targetHeldMessage()
{
    return QStringLiteral(
        "Hedef veritabanı başka bir program tarafından kullanılıyor; geri yükleme yapılmadı.\n"
        "O programı kapatıp yeniden deneyin.");
}

namespace {

// Whether a backup was taken of this database: by the note beside it, or,
// where it has none, by its name alone.
bool takenOf(const QString& backupPath, const QString& databaseName)
{
    const QString file = backupNoteOf(backupPath).databaseFile;
    if (file.isEmpty() || file == databaseFilePath(databaseName))
        return true;
    // Notes written before links were followed name the path as it was chosen.
    return file ==
           QFileInfo(databaseName.mid(databaseName.lastIndexOf(QLatin1Char(':')) + 1)).absoluteFilePath();
}

// Another release of Firebird would restore the backup into a file of its
// own structure, which the target's engine may not open, and an older one
// cannot read a newer one's backup at all: a backup goes back only through
// the release of Firebird whose service made it.
void refuseAnotherRelease(const QString& backupPath, const korvat::DatabaseRestore& restore,
                          const korvat::Connection& target)
{
    const QString made = korvat::firebirdRelease(backupNoteOf(backupPath).serverVersion);
    if (made.isEmpty())
        return;  // a backup of before the note said: as it always was
    const QString now = korvat::firebirdRelease(restore.route().serverVersion(target.sharedClient()));
    if (now == made)
        return;
    throw RestoreRefused(
        QStringLiteral("Bu yedek Firebird %1 ile alınmış, hedef veritabanı ise şimdi Firebird %2 ile açık; "
                       "yedek yalnız onu alan Firebird sürümüyle geri yüklenebilir.\n"
                       "Hedefi Firebird %1 sunucusu üzerinden açıp yeniden deneyin.\nGeri yükleme yapılmadı.")
            .arg(made, now.isEmpty() ? QStringLiteral("?") : now));
}

}  // namespace

QList<TargetBackupFile> backupsOf(const QString& folder, const QString& databaseName)
{
    // As backupFilePath names them: "<file>-yyyyMMdd-HHmm.fbk", "-2", "-3" ... after it.
    const QString file =
        QFileInfo(databaseName.mid(databaseName.lastIndexOf(QLatin1Char(':')) + 1)).completeBaseName();
    const QRegularExpression named(
        QStringLiteral("^%1-(\\d{8}-\\d{4})(?:-(\\d+))?\\.fbk$").arg(QRegularExpression::escape(file)));
    struct Found {
        TargetBackupFile backup;
        int taken;  // 1 for the first of its minute, then 2, 3 ...
    };
    QList<Found> found;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.fbk")}, QDir::Files);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = named.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const QDateTime made = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
        if (!made.isValid() || !takenOf(entry.filePath(), databaseName))
            continue;
        found.append({{entry.filePath(), made, entry.size()},
                      match.captured(2).isEmpty() ? 1 : match.captured(2).toInt()});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.backup.made != b.backup.made ? a.backup.made > b.backup.made : a.taken > b.taken;
    });
    QList<TargetBackupFile> backups;
    for (const Found& f : std::as_const(found))
        backups.append(f.backup);
    return backups;
}

RestoredTarget restoreTarget(korvat::Connection& target, const QString& backupPath,
                             const std::function<void(qint64 sent, qint64 size)>& progress)
{
    if (!target.connected()) {
        try {
            target.open();
        } catch (const korvat::FileInUseError&) {
            throw RestoreRefused(targetHeldMessage());
        }
    }
    const std::optional<QString> file = korvat::localDatabaseFile(target.attachedName());
    if (!file)
        throw RestoreRefused(
            QStringLiteral("Hedef veritabanı (%1) bu bilgisayardaki bir dosya değil; geri yükleme yalnız bu "
                           "bilgisayardaki bir dosyaya yapılabilir.\nGeri yükleme yapılmadı.")
                .arg(target.attachedName()));
    if (otherAttachments(target) > 0)
        throw RestoreRefused(targetHeldMessage());
    if (backupAltered(backupPath))
        throw RestoreRefused(alteredMessage(backupPath));

    korvat::DatabaseRestore restore(target);
    refuseAnotherRelease(backupPath, restore, target);

    QFile backup(backupPath);
    if (!backup.open(QIODevice::ReadOnly))
        throw fileError(
            QStringLiteral("Yedek dosyası okunamadı: %1").arg(QDir::toNativeSeparators(backupPath)), backup);
    // The file the target's name leads to is the one restored: through a
    // link, the link stays and its file is replaced.
    korvat::TargetSwap swap(*file);
    const QString& restored = swap.names().restored;
    swap.discardRestored();  // what an interrupted restore may have left
    RestoredTarget counts;
    try {
        try {
            restore.restore(backup, restored, [&] {
                if (progress)
                    progress(backup.pos(), backup.size());
            });
            counts = checked(target, restore.databaseName(restored));
        } catch (const korvat::DataError& error) {
            throwReadingFailure(error, backupPath, restored);
        }
        swap.takeTargetsOwnerAndMode();
        target.setConnected(false);
        swap.swap();
    } catch (const korvat::SwapRefused& refused) {
        putBack(target, swap);
        throw RestoreRefused(refused.message());
    } catch (...) {
        putBack(target, swap);
        throw;
    }
    target.setConnected(true);
    return counts;
}
