// Bringing a backup back in the target's place, without a window: the data
// module's target, real files, the embedded engine and a loopback server.
#include "carryover/TargetRestore.h"
#include "carryover/TargetBackup.h"
#include "data/client/DatabaseBackup.h"
#include "data/client/ServiceRoute.h"
#include "tests/fixtures/SharedServer.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/ui/UiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvat;
using namespace korvat::test;

namespace {

// A file of `size` bytes at `path`.
void writeFile(const QString& path, qsizetype size)
{
    // A failing QVERIFY here returns only from this helper; QTest still records the failure for
    // the running test, but the caller carries on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the file's name and size matter, because the listing test reads back the size, as in
    // the 20 bytes checked for the second file.
    file.write(QByteArray(size, 'x'));
}

// The message and kind of what an action raised; empty when nothing was.
QPair<QString, QString> raised(const std::function<void()>& action)
{
    // Only DataError is caught. Any other exception escapes and fails the test. The pair holds the
    // type name first and the message second, which is the order callers unpack into kind and
    // message.
    try {
        action();
    } catch (const DataError& error) {
        return {QString::fromLatin1(error.typeName()), error.message()};
    }
    // When the action returns normally, both strings are empty, so a comparison against an
    // expected kind fails instead of passing silently.
    return {};
}

}  // namespace

class TargetRestoreTest : public QObject {
    Q_OBJECT

private:
    // A new workspace is built in init and dropped in cleanup, so every test starts with its own
    // files, settings and data module.
    std::unique_ptr<TestWorkspace> w;

    // The data module with the target at `name` attached and its transaction started.
    Tdm& attach(const QString& name)
    {
        // createDataModule needs the default target to exist before it can attach. It is created
        // and detached here only when missing, and only after that is the module switched to
        // `name`.
        if (!QFile::exists(w->settings.defaultTarget))
            w->createTarget().detach();  // the data module attaches it first
        Tdm& module = w->createDataModule();
        // The connection is closed, renamed and reopened, so the module works on `name` rather
        // than the default target it attached first.
        module.IBDatabase2.setConnected(false);
        module.IBDatabase2.setDatabaseName(name);
        module.IBDatabase2.setConnected(true);
        // The insert helpers and commitRetaining used by the tests need this transaction to be
        // active.
        module.IBTransaction1.setActive(true);
        return module;
    }
    QString backUp(Tdm& module)
    {
        // This returns the path of the new backup. It returns an empty string when a stop callback
        // halts the backup, as the stopped-backup test shows.
        return TargetBackup().ensure(module.IBDatabase2, w->settings.backupFolder,
                                     QDateTime::currentDateTime());
    }
    // What the transfers after the backup write: one group committed, one pending.
    void writeAfterTheBackup(Tdm& module)
    {
        // Group 2 is committed, and group 3 stays pending in the open transaction. A restore must
        // drop both, which is why the restore tests expect exactly one group.
        insertPendingGroup(module, 2);
        module.IBTransaction1.commitRetaining();
        insertPendingGroup(module, 3);
    }
    // Nothing of a restore left beside the target.
    bool nothingLeftBeside(const QString& target)
    {
        // These two sibling names are where a restore keeps its working files beside the target.
        // If both are absent, the restore left nothing behind, whether it finished or was refused.
        return !QFile::exists(target + u".geri-yukleme"_s) &&
               !QFile::exists(target + u".geri-yukleme-oncesi"_s);
    }

private slots:
    void init() { w = std::make_unique<TestWorkspace>(); }
    void cleanup() { w.reset(); }

    // Only names of the form BASE-YYYYMMDD-HHMM, with an optional -n suffix, count. The files of
    // the other base and the one with no stamp are skipped, which leaves 3.
    void theBackupsOfATargetAreListedNewestFirst()
    {
        const QString folder = w->path(u"Yedek"_s);
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + u"/HEDEF-20261231-2157.fbk"_s, 10);
        writeFile(folder + u"/HEDEF-20261231-2157-2.fbk"_s, 20);
        writeFile(folder + u"/HEDEF-20260101-0800.fbk"_s, 30);
        writeFile(folder + u"/BASKA-20261231-2300.fbk"_s, 40);  // another target's
        writeFile(folder + u"/HEDEF-eski.fbk"_s, 50);           // not one the program made

        // A plain local path and a host/port:path form of the same file both resolve to the base
        // HEDEF, so both must list the same three files.
        for (const QString& target : {u"/veri/HEDEF.FDB"_s, u"localhost/3050:/veri/HEDEF.FDB"_s}) {
            const QList<TargetBackupFile> backups = backupsOf(folder, target);
            QCOMPARE(backups.size(), 3);
            // The 2157 and 2157-2 files share 2026-12-31 21:57. The one with the -2 suffix is the
            // later of that minute, so it is listed ahead of 2157, and the 20260101-0800 file
            // comes last.
            QCOMPARE(backups[0].path, folder + u"/HEDEF-20261231-2157-2.fbk"_s);
            QCOMPARE(backups[0].size, 20);
            // The time comes from the stamp in the name, not from the file's own timestamps, which
            // here are all nearly equal.
            QCOMPARE(backups[1].made, QDateTime(QDate(2026, 12, 31), QTime(21, 57)));
            QCOMPARE(backups[2].made, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        }
        // A folder that does not exist yields an empty list rather than an error.
        QVERIFY(backupsOf(w->path(u"yok"_s), u"/veri/HEDEF.FDB"_s).isEmpty());
    }

    void aTargetOfTheSameNameInAnotherFolderDoesNotListTheOthersBackup()
    {
        // This file has the same base name as the workspace target's file but sits in a different
        // folder.
        const QString other = w->path(u"baska/KORVAT.FDB"_s);
        QVERIFY(QDir().mkpath(w->path(u"baska"_s)));
        TestDatabase::create(other).detach();
        Tdm& module = attach(other);
        const QString backup = backUp(module);
        QVERIFY(!backup.isEmpty());
        QCOMPARE(backupsOf(w->settings.backupFolder, other).size(), 1);
        QCOMPARE(QFileInfo(backup).fileName().left(7), u"KORVAT-"_s);
        // The backup's file name carries only the base name, yet listing for the default target
        // still finds nothing. The listing therefore tells the two targets apart by more than the
        // name prefix.
        QVERIFY(backupsOf(w->settings.backupFolder, w->settings.defaultTarget).isEmpty());
    }

    void aBackupStoppedAfterItsFirstPieceLeavesNothingAndTheNextIsTaken()
    {
        addGroup(w->createTarget(), 1);
        Tdm& module = attach(w->targetPath);
        TargetBackup backup;
        int pieces = 0;
        // The callback is asked once per piece written. Returning false stops the backup at the
        // first piece.
        const auto stopAtOnce = [&pieces] {
            ++pieces;
            return false;
        };
        const QDateTime now = QDateTime::currentDateTime();
        // The same `now` is reused later, so the retry below gets the same stamp as the stopped
        // attempt.
        QCOMPARE(backup.ensure(module.IBDatabase2, w->settings.backupFolder, now, stopAtOnce), QString());
        QCOMPARE(pieces, 1);
        // QDir::Hidden is included so that a leftover partial file with a hidden name would also
        // fail this check.
        QVERIFY(QDir(w->settings.backupFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // The abandoned one does not count as taken: the next transfer's is whole.
        const QString taken = backup.ensure(module.IBDatabase2, w->settings.backupFolder, now);
        // backupOwnerPath names the note written beside a backup. A complete backup has both
        // files.
        QVERIFY(QFile::exists(taken) && QFile::exists(backupOwnerPath(taken)));
        QCOMPARE(restoreTarget(module.IBDatabase2, taken).groups, 1);
    }

    void aRestoreBringsTheTargetBackToItsBackup()
    {
        addGroup(w->createTarget(), 1);
        Tdm& module = attach(w->targetPath);
        const QString backup = backUp(module);
        writeAfterTheBackup(module);

        // The backup holds only group 1. Groups 2 and 3 came after it, so the restored count is 1,
        // with no cards.
        const RestoredTarget restored = restoreTarget(module.IBDatabase2, backup);
        QCOMPARE(restored.groups, 1);
        QCOMPARE(restored.cards, 0);
        // After the restore the module is connected again, now to the restored file.
        QVERIFY(module.IBDatabase2.connected());
        QCOMPARE(w->committed(u"select GRUBU_ID from T_GRUBU"_s), (QList<QVariantList>{{1}}));
        QVERIFY(nothingLeftBeside(w->targetPath));
    }

    void aBackupReplacedByAnotherDatabasesIsRefusedAndChangesNothing()
    {
        addGroup(w->createTarget(), 1);
        Tdm& module = attach(w->targetPath);
        const QString backup = backUp(module);
        const QString other = w->path(u"BASKA.FDB"_s);
        TestDatabase::create(other).detach();
        // This uses the module's shared client and connection parameters, so the replacing backup
        // is made by the same engine and account.
        Connection otherOne(u"Baska"_s, module.IBDatabase2.sharedClient(), other);
        otherOne.setParams(module.IBDatabase2.params());
        otherOne.open();
        QFile replaced(backup);
        QVERIFY(replaced.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The backup's bytes are replaced, but its note beside it is kept. The note then describes
        // a file that is no longer there.
        DatabaseBackup(otherOne).writeTo(replaced);
        replaced.close();
        otherOne.close();
        writeAfterTheBackup(module);
        // This also commits pending group 3, so the snapshot below is taken with all written data
        // in place and must match byte for byte after the refusal.
        module.IBTransaction1.commitRetaining();
        const QByteArray before = fileContents(w->targetPath);

        // backupAltered already reports the mismatch between the note's size or digest and the
        // file before any restore is attempted.
        QVERIFY(backupAltered(backup));
        const auto [kind, message] = raised([&] { restoreTarget(module.IBDatabase2, backup); });
        QCOMPARE(kind, u"RestoreRefused"_s);
        // endsWith is used because the start of the message names the backup and varies with the
        // workspace path.
        QVERIFY(message.endsWith(
            u"yedeği alındığı andaki haliyle değil: boyutu ya da içeriği değişmiş (başka bir "
            "dosya onun adını almış olabilir).\nGeri yükleme yapılmadı."_s));
        QCOMPARE(fileContents(w->targetPath), before);
        QVERIFY(module.IBDatabase2.connected());
    }

    // A backup from before its size and digest were noted is restored
    // through the service, which finds it cut.
    void aCutBackupOfAnEarlierNoteIsToldAsUnreadableAndChangesNothing()
    {
        addGroup(w->createTarget(), 1);
        Tdm& module = attach(w->targetPath);
        const QString backup = backUp(module);
        QFile file(backup);
        // This halves the file, for example a 2 MB backup becomes 1 MB. Removing the note leaves
        // no size or digest to compare against.
        QVERIFY(file.resize(file.size() / 2));
        QVERIFY(QFile::remove(backupOwnerPath(backup)));
        writeAfterTheBackup(module);
        module.IBTransaction1.commitRetaining();
        const QByteArray before = fileContents(w->targetPath);

        const auto [kind, message] = raised([&] { restoreTarget(module.IBDatabase2, backup); });
        QCOMPARE(kind, u"BackupUnreadable"_s);
        // The message names the backup by its native path, so on Windows the slashes in the
        // expected text are turned to backslashes.
        QVERIFY2(message.startsWith(u"Yedek dosyası okunamadı ya da bu programın yedeği değil: %1\n"_s.arg(
                     QDir::toNativeSeparators(backup))),
                 qPrintable(message));
        QCOMPARE(fileContents(w->targetPath), before);
        QVERIFY(module.IBDatabase2.connected());
        QVERIFY(nothingLeftBeside(w->targetPath));
    }

    void aTargetReachedThroughALinkIsRestoredInItsFileAndTheLinkStays()
    {
#ifdef Q_OS_WIN
        // Only with a privilege the tests do not have (QFile::link makes a
        // shortcut), and under Wine the workspace's removal would follow it.
        QSKIP("no symbolic link can be made for the test on Windows");
#endif
        // The real file lives in a subfolder, and LINK.FDB, a symbolic link to it, is what the
        // module attaches.
        const QString real = w->path(u"gercek/KORVAT.FDB"_s);
        QVERIFY(QDir().mkpath(w->path(u"gercek"_s)));
        addGroup(TestDatabase::create(real), 1);
        const QString link = w->path(u"LINK.FDB"_s);
        QVERIFY(QFile::link(real, link));
        Tdm& module = attach(link);
        const QString backup = backUp(module);
        writeAfterTheBackup(module);

        QCOMPARE(restoreTarget(module.IBDatabase2, backup).groups, 1);
        // The restored data must land in the real file while the link itself remains a link, not a
        // regular file put in its place.
        QVERIFY(QFileInfo(link).isSymLink());
        // The module's connection is closed before the real file is attached directly for
        // counting.
        module.IBDatabase2.setConnected(false);
        QCOMPARE(TestDatabase::attach(real).rowCount(u"T_GRUBU"_s), 1);
        QVERIFY(nothingLeftBeside(real));
        // Neither the link's folder nor the real file's folder may keep working files from the
        // restore.
        QVERIFY(nothingLeftBeside(link));
    }

    void theRestoredFileTakesTheTargetsOwnerGroupAndMode()
    {
#ifdef Q_OS_WIN
        QSKIP("owners and modes are Unix's; on Windows the swap keeps the target's ACL");
#else
        // Giving the target an owner other than the test's own user needs root, so other users
        // skip the test.
        if (geteuid() != 0)
            QSKIP("only root may give a file another owner");
        addGroup(w->createTarget(), 1);
        // An owner, group and mode unlike the test process's defaults are set on the target, so a
        // restored file that kept its own would show the difference.
        QVERIFY(::chown(QFile::encodeName(w->targetPath).constData(), 4321, 4322) == 0);
        QVERIFY(::chmod(QFile::encodeName(w->targetPath).constData(), 0640) == 0);
        Tdm& module = attach(w->targetPath);
        const QString backup = backUp(module);
        writeAfterTheBackup(module);

        restoreTarget(module.IBDatabase2, backup);
        struct stat restored { };
        QCOMPARE(::stat(QFile::encodeName(w->targetPath).constData(), &restored), 0);
        QCOMPARE(restored.st_uid, uid_t(4321));
        QCOMPARE(restored.st_gid, gid_t(4322));
        // The 07777 mask keeps the permission bits together with the setuid, setgid and sticky
        // bits, so those must match 0640 as well.
        QCOMPARE(restored.st_mode & 07777, mode_t(0640));
#endif
    }

    void aBackupIsNoMoreOpenThanItsDatabase()
    {
#ifdef Q_OS_WIN
        QSKIP("modes are Unix's; on Windows a backup takes its folder's ACL");
#else
        w->createTarget().detach();
        // The database is set to 0640. The backup and its note must carry the same mode, so the
        // backup is no more open than the database itself.
        QVERIFY(::chmod(QFile::encodeName(w->targetPath).constData(), 0640) == 0);
        Tdm& module = attach(w->targetPath);
        const QString backup = backUp(module);
        for (const QString& file : {backup, backupOwnerPath(backup)}) {
            struct stat written { };
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &written), 0);
            QCOMPARE(written.st_mode & 0777, mode_t(0640));
        }
        struct stat folder { };
        QCOMPARE(::stat(QFile::encodeName(w->settings.backupFolder).constData(), &folder), 0);
        // The folder the backup creates gets 0750, which is the database's read and write bits
        // plus the execute bits a directory needs to be entered.
        QCOMPARE(folder.st_mode & 0777, mode_t(0750));
#endif
    }

    void aRestoredFileWithoutTheMasterTablesLeavesTheTargetAsItWas()
    {
        w->createTarget().detach();
        Tdm& module = attach(w->targetPath);
        const QString empty = w->path(u"BOS.FDB"_s);
        // createEmpty makes a database without the program's master tables, so a backup of it is
        // valid for the engine but not a backup of this program.
        TestDatabase::createEmpty(empty).detach();
        Connection emptyOne(u"Bos"_s, module.IBDatabase2.sharedClient(), empty);
        emptyOne.setParams(module.IBDatabase2.params());
        emptyOne.open();
        QFile backup(w->path(u"bos.fbk"_s));
        QVERIFY(backup.open(QIODevice::WriteOnly));
        DatabaseBackup(emptyOne).writeTo(backup);
        backup.close();
        emptyOne.close();
        const QByteArray before = fileContents(w->targetPath);

        // The refusal is reported as unreadable, and the target's bytes and connection are left as
        // they were.
        const auto [kind, message] = raised([&] { restoreTarget(module.IBDatabase2, backup.fileName()); });
        QCOMPARE(kind, u"BackupUnreadable"_s);
        QVERIFY(message.startsWith(u"Yedek dosyası okunamadı ya da bu programın yedeği değil"_s));
        QCOMPARE(fileContents(w->targetPath), before);
        QVERIFY(module.IBDatabase2.connected());
        QVERIFY(nothingLeftBeside(w->targetPath));
    }

    void aBackupNotesTheOperationItPrecedesAndAnOlderNoteReadsWithoutOne()
    {
        Tdm& module = attach(w->targetPath);
        // The empty argument before the operation name is the stop callback, so this backup is
        // never halted.
        const QString taken = TargetBackup().ensure(module.IBDatabase2, w->settings.backupFolder,
                                                    QDateTime::currentDateTime(), {}, u"Stok Aktar"_s);
        const BackupNote note = backupNoteOf(taken);
        QCOMPARE(note.operation, u"Stok Aktar"_s);
        QVERIFY(!backupAltered(taken));

        // A note of four lines, as written before the operation was noted.
        QFile file(backupOwnerPath(taken));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The operation is the note's last line. Cutting strlen("\nStok Aktar"), which is 11
        // bytes, off the end leaves the four lines an older note had.
        const QByteArray fourLines = file.readAll().left(file.size() - qint64(strlen("\nStok Aktar")));
        file.close();
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fourLines);
        file.close();
        const BackupNote older = backupNoteOf(taken);
        // With the operation line gone, the note still reads, with an empty operation and the same
        // digest and size as before.
        QCOMPARE(older.operation, QString());
        QCOMPARE(older.sha256, note.sha256);
        QCOMPARE(older.size, note.size);
        module.IBDatabase2.setConnected(false);
    }

    void aBackupNotesTheFirebirdWhoseServiceMadeIt()
    {
        // The name is made unique for each run so repeated runs on the shared loopback server do
        // not collide.
        const QString remote =
            loopbackServer().createDatabase(u"n%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128)));
        for (const QString& target : {w->targetPath, remote}) {
            Tdm& module = attach(target);
            const BackupNote note = backupNoteOf(backUp(module));
            // For both the local path and the server route, the note records the file the database
            // resolves to, not the connection string.
            QCOMPARE(note.databaseFile, databaseFilePath(target));
            QCOMPARE(note.serverVersion,
                     ServiceRoute::of(module.IBDatabase2).serverVersion(module.IBDatabase2.sharedClient()));
            // Both targets here go through the Firebird 3.0 service, which is why the same release
            // is expected twice.
            QCOMPARE(firebirdRelease(note.serverVersion), u"3.0"_s);
            module.IBDatabase2.setConnected(false);
        }
    }

    // A target of Firebird 4's structure, this computer's file reached
    // through that server on the settings' local server port.
    void aBackupThroughTheFirebird4ServiceNotesItAndIsRestoredThroughIt()
    {
        FIREBIRD4_SERVER_OR_QSKIP(server);
        const QString remote = server->createDatabase(u"geri4.fdb"_s);
        addGroup(TestDatabase::attach(remote), 1);
        const QString file = server->databasePath(u"geri4.fdb"_s);
        // The settings' local server port is pointed at the Firebird 4 server, so the local path
        // is reached through that server and not through the embedded 3.0 engine.
        w->settings.localServerPort = server->port();
        Tdm& module = attach(file);
        const QString backup = backUp(module);
        QCOMPARE(firebirdRelease(backupNoteOf(backup).serverVersion), u"4.0"_s);
        writeAfterTheBackup(module);

        QCOMPARE(restoreTarget(module.IBDatabase2, backup).groups, 1);
        QVERIFY(module.IBDatabase2.connected());
        module.IBDatabase2.setConnected(false);
        TestDatabase restored = TestDatabase::attach(remote);
        QCOMPARE(restored.query(u"select GRUBU_ID from T_GRUBU"_s), (QList<QVariantList>{{1}}));
        // On-disk structure 13 is Firebird 4's. The restored file therefore kept its engine's
        // structure instead of being rewritten by 3.0.
        QCOMPARE(restored.scalar(u"select MON$ODS_MAJOR from MON$DATABASE"_s).toInt(), 13);
        QVERIFY(nothingLeftBeside(file));
    }

    void aBackupMadeByAnotherFirebirdIsRefusedAndChangesNothing()
    {
        addGroup(w->createTarget(), 1);
        Tdm& module = attach(w->targetPath);
        const QString backup = backUp(module);
        QFile note(backupOwnerPath(backup));
        QVERIFY(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The note is rewritten with the target path and a Firebird 4 version line, while the
        // module reaches the target through Firebird 3.0.
        note.write(w->targetPath.toUtf8() + "\nLI-V4.0.5.3140 Firebird 4.0");
        note.close();
        writeAfterTheBackup(module);
        module.IBTransaction1.commitRetaining();
        const QByteArray before = fileContents(w->targetPath);

        const auto [kind, message] = raised([&] { restoreTarget(module.IBDatabase2, backup); });
        QCOMPARE(kind, u"RestoreRefused"_s);
        // The whole message is compared. It names both releases and the server to reopen the
        // target through.
        QCOMPARE(message,
                 u"Bu yedek Firebird 4.0 ile alınmış, hedef veritabanı ise şimdi Firebird 3.0 ile "
                 "açık; yedek yalnız onu alan Firebird sürümüyle geri yüklenebilir.\nHedefi Firebird "
                 "4.0 sunucusu üzerinden açıp yeniden deneyin.\nGeri yükleme yapılmadı."_s);
        QVERIFY(module.IBDatabase2.connected());
        QCOMPARE(fileContents(w->targetPath), before);
        QVERIFY(nothingLeftBeside(w->targetPath));
    }

    void aTargetOnAnotherComputerIsNotSwapped()
    {
        LoopbackServer& server = loopbackServer();
        const QString remote =
            server.createDatabase(u"u%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128)));
        Tdm& module = attach(remote);
        const QString backup = backUp(module);
        // This group is committed below. Its survival shows that the refused restore did not
        // replace the remote file.
        insertPendingGroup(module, 1);
        module.IBTransaction1.commitRetaining();

        const auto [kind, message] = raised([&] { restoreTarget(module.IBDatabase2, backup); });
        QCOMPARE(kind, u"RestoreRefused"_s);
        QCOMPARE(message, u"Hedef veritabanı (%1) bu bilgisayardaki bir dosya değil; geri yükleme yalnız bu "
                          "bilgisayardaki bir dosyaya yapılabilir.\nGeri yükleme yapılmadı."_s.arg(remote));
        // The module's transaction is still active, so the refusal left the connection and
        // transaction untouched.
        QCOMPARE(module.IBTransaction1.inTransaction(), true);
        module.IBDatabase2.setConnected(false);
        QCOMPARE(TestDatabase::attach(remote).rowCount(u"T_GRUBU"_s), 1);
    }
};

UI_TEST(TargetRestoreTest);

#include "TargetRestoreTest.moc"
