// "Geri yükle" in the window: the backup a transfer took, chosen from the
// list, confirmed, brought back, and the grids showing the target again.
#include "carryover/TargetBackup.h"
#include "carryover/TargetRestore.h"
#include "tests/fixtures/SharedServer.h"
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QUuid>

using namespace korvat::test;

namespace {

// Under Wine the test servers run on the Linux host: their hold on a file is
// not seen by this program's engine, which opens it by its path itself.
constexpr const char* kHeldByAHostServer =
    "a server on Wine's Linux host holds the file against nobody: this program's engine opens it itself";
// A Windows program makes a symbolic link only with a privilege the tests do
// not have (QFile::link makes a shortcut), and under Wine the workspace's
// removal would follow one into the host.
constexpr const char* kNoSymbolicLinks = "no symbolic link can be made for the test on Windows";

}  // namespace

// Each slot builds its own source and target, runs transfers that take backups of the target, then
// clicks btnGeriYukle with scripted answers already queued for every dialog it will open. Slots
// that need a server of their own skip when the servers run on another system.
class RestoreWindowTest : public WindowTestCase {
    Q_OBJECT

private:
    // A source of one group and one card, and the target, both chosen.
    void chooseFilled()
    {
        // Passing 1 to addGroup makes it GRUBU_ID 1, the same way the restore test's target group
        // 50 is later read back from T_GRUBU.
        TestDatabase source = h->createSource();
        addGroup(source, 1);
        addCard(source, 1);
        source.detach();
        h->chooseSourceAndTarget();
    }

    // Presses "Geri yükle", takes the listed backup of `row` (its cells read
    // into `listed`) and answers the question with "Geri yükle"; then OK to the box after.
    void restore(int row, QStringList* listed = nullptr)
    {
        // The script must be queued before the click at the end, because the dialogs take their
        // answers in this order: the list dialog, then the question answered with "Geri yükle",
        // then Ok on the result box.
        h->dialogs
            .act([row, listed](QDialog& dialog) {
                auto list = dialog.findChild<QTableWidget*>(u"lstYedekler"_s);
                QVERIFY(list);
                // With no `listed` the loop never runs. Otherwise cells are read row by row, so
                // cell (r, c) lands at r × columnCount + c; row 0's first two cells are listed[0]
                // and listed[1], the date and time.
                for (int r = 0; listed && r < list->rowCount(); ++r)
                    for (int c = 0; c < list->columnCount(); ++c)
                        *listed << list->item(r, c)->text();
                list->selectRow(row);
                dialog.accept();
            })
            .pressButton(u"Geri yükle"_s)
            .press(DialogButton::Ok);
        h->window->btnGeriYukle->click();
    }

    // back counts from the newest call: fromLast(0) is the last dialog shown, fromLast(2) the
    // third from last. There is no bounds check, so back must be less than the number of calls.
    const ScriptedDialogs::Call& fromLast(int back) const
    {
        return h->dialogs.calls()[h->dialogs.calls().size() - 1 - back];
    }

private slots:
    void theButtonIsEnabledOnceTheChosenTargetHasABackup()
    {
        h->createTarget().detach();
        chooseFilled();
        // No transfer has run yet, so no backup of this target exists and the button stays
        // disabled.
        QVERIFY(!h->window->btnGeriYukle->isEnabled());

        h->transfer(h->window->Button1);
        QVERIFY(h->window->btnGeriYukle->isEnabled());
        // isVisibleTo checks the button against the window's own visibility, so the check holds
        // even when the window is never shown.
        QVERIFY(h->window->btnGeriYukle->isVisibleTo(h->window.get()));
        QCOMPARE(h->window->btnGeriYukle->text(), u"Geri yükle"_s);
    }

    void aRestoreAfterTwoTransfersBringsTheTargetBackToBeforeTheFirst()
    {
        // The target starts with group 50 and the two transfers add the source's group 1, hence
        // two rows in DBGrid3 before the restore.
        addGroup(h->createTarget(), 50, {{u"GRUBU"_s, u"Hedefin grubu"_s}});
        chooseFilled();
        h->transfer(h->window->Button1);
        h->transfer(h->window->Button2);
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 2);

        QStringList listed;
        restore(0, &listed);
        const TargetBackupFile backup = backupsOf(h->settings.backupFolder, h->targetPath).first();
        // The list and both messages must show the backup's time in the same form: the locale's
        // short date and a 24-hour HH:mm time.
        const QString date = QLocale().toString(backup.made.date(), QLocale::ShortFormat);
        const QString time = backup.made.toString(u"HH:mm"_s);
        QCOMPARE(listed.mid(0, 2), (QStringList{date, time}));
        // The last three calls are the list dialog, the question and the result box. In the
        // question, defaultButton 1 is "Vazgeç", the second of the two buttons listed.
        QCOMPARE(fromLast(2).kind, ScriptedDialogs::Kind::Dialog);
        QCOMPARE(fromLast(2).caption, u"Geri yükle"_s);
        QCOMPARE(fromLast(1).caption, u"Geri yükle"_s);
        QCOMPARE(fromLast(1).choice.buttons, (QStringList{u"Geri yükle"_s, u"Vazgeç"_s}));
        QCOMPARE(fromLast(1).choice.defaultButton, 1);
        QCOMPARE(fromLast(1).text, u"Hedef veritabanı şu yedeğe geri döndürülsün mü: %1 saat %2?\n"
                                   "Bu yedekten sonra hedefe yazılan her şey kaybolur."_s.arg(date, time));
        QCOMPARE(fromLast(0).caption, u"Geri yükle"_s);
        QCOMPARE(fromLast(0).text, u"Hedef veritabanı yedeğe geri döndürüldü: %1 saat %2.\n"
                                   "Grup: 1, stok kartı: 0, cari hesap: 0."_s.arg(date, time));

        // The target is back to its state before Button1: group 50 alone and no cards. The
        // window's transaction is open again and both grids have been reread from the restored
        // file.
        QCOMPARE(h->committed(u"select GRUBU_ID from T_GRUBU"_s), (QList<QVariantList>{{50}}));
        QCOMPARE(h->committedCount(u"T_STOK"_s), 0);
        QVERIFY(dm->IBTransaction1.inTransaction());
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 1);
        QCOMPARE(h->window->DBGrid4->model()->rowCount(), 0);
    }

    void aRestoreThatFailsSaysTheTargetWasLeftAsItWas()
    {
        h->createTarget().detach();
        chooseFilled();
        h->transfer(h->window->Button1);
        const QString path = backupsOf(h->settings.backupFolder, h->targetPath).first().path;
        QFile backup(path);
        // Halving the file damages it while it still exists. The restore must report the Error
        // icon, and the target must keep the one group the transfer gave it, with DBGrid3 still
        // showing one row.
        QVERIFY(backup.resize(backup.size() / 2));
        QVERIFY(QFile::remove(backupOwnerPath(path)));  // as a backup of before its digest was noted

        restore(0);
        QCOMPARE(fromLast(0).caption, u"Geri yükle"_s);
        QCOMPARE(fromLast(0).icon, DialogIcon::Error);
        QVERIFY(fromLast(0).text.startsWith(
            u"Geri yükleme yapılamadı; hedef veritabanı olduğu gibi bırakıldı.\n"_s));
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 1);
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 1);
    }

    // The operator's KORVAT.FDB a link to the file the shop's product uses.
    void aTargetChosenThroughALinkHasItsFileRestoredAndTheLinkStays()
    {
#ifdef Q_OS_WIN
        QSKIP(kNoSymbolicLinks);
#endif
        // The window is given the link's path, not URUN.FDB's. The restore must write into the
        // file the link points to and leave LINK.FDB a symbolic link.
        const QString real = h->createDatabase(u"URUN.FDB"_s);
        const QString link = QFileInfo(real).absolutePath() + u"/LINK.FDB"_s;
        QVERIFY(QFile::link(real, link));
        h->targetPath = link;
        chooseFilled();
        h->transfer(h->window->Button1);
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 1);

        restore(0);
        QVERIFY(fromLast(0).text.endsWith(u"Grup: 0, stok kartı: 0, cari hesap: 0."_s));
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 0);
        // URUN.FDB is opened afresh only after the program has ended, and it must hold no groups,
        // its state before the transfer.
        h->endProgram();
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(TestDatabase::attach(real).rowCount(u"T_GRUBU"_s), 0);
    }

    void eachBackupIsListedWithTheOperationItPrecededAndTheOldestMarked()
    {
        h->createTarget().detach();
        chooseFilled();
        h->transfer(h->window->Button1);
        // Re-choosing the target after Button1 means Button2's transfer takes a second backup, so
        // the list has two rows.
        h->chooseTarget(h->targetPath);  // a new attachment is backed up again
        h->transfer(h->window->Button2);

        QStringList taken;
        h->dialogs.act([&](QDialog& dialog) {
            auto list = dialog.findChild<QTableWidget*>(u"lstYedekler"_s);
            for (int row = 0; row < list->rowCount(); ++row)
                taken << list->item(row, 4)->text();
            QCOMPARE(list->horizontalHeaderItem(4)->text(), u"Alındığı an"_s);
            dialog.reject();
        });
        h->window->btnGeriYukle->click();
        // The list runs newest first: the backup taken before Button2 comes first, and the one
        // taken before Button1 comes last, marked as the oldest. The dialog is rejected, so
        // nothing is restored.
        QCOMPARE(taken, (QStringList{u"Stok Aktar öncesi"_s,
                                     u"Grubu Aktar öncesi; en eski: devirden önceki hâli"_s}));
    }

    void aBackupNoLongerAsTakenIsListedAsSuchAndCannotBeChosen()
    {
        h->createTarget().detach();
        chooseFilled();
        h->transfer(h->window->Button1);
        QFile backup(backupsOf(h->settings.backupFolder, h->targetPath).first().path);
        // Appending one byte makes the file differ from what was taken. Column 3 must then say so,
        // and selectRow(0) must leave no row selected.
        QVERIFY(backup.open(QIODevice::Append));
        backup.write("x");
        backup.close();

        QStringList listed;
        bool chosen = true;
        h->dialogs.act([&](QDialog& dialog) {
            auto list = dialog.findChild<QTableWidget*>(u"lstYedekler"_s);
            listed << list->item(0, 3)->text();
            list->selectRow(0);
            chosen = !list->selectionModel()->selectedRows().isEmpty();
            dialog.accept();
        });
        h->window->btnGeriYukle->click();
        QCOMPARE(listed, QStringList{u"Değişmiş: geri yüklenemez"_s});
        QVERIFY(!chosen);
        // With no row chosen, accepting goes no further: no other dialog is left without its
        // answer, and T_GRUBU still holds the group the transfer wrote.
        QCOMPARE(h->dialogs.unansweredCount(), 0);
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 1);
    }

    void aTargetTheLocalServerServesIsRestoredThroughIt()
    {
        if (serversRunOnAnotherSystem())
            QSKIP(kHeldByAHostServer);
        LoopbackServer& server = loopbackServer();
        // A UUID-based name keeps this file apart from any other database on the same server.
        const QString file = u"v%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
        TestDatabase held = TestDatabase::attach(server.createDatabase(file));
        h->targetPath = server.databasePath(file);
        dm->IBDatabase2.setLocalServerPort(server.port());
        chooseFilled();
        // Pointing IBDatabase2 at the server's port makes the choice attach through the server, so
        // the attached name starts with "localhost/".
        QVERIFY(dm->IBDatabase2.attachedName().startsWith(u"localhost/"_s));
        held.detach();  // the other program ends; the server still serves the window
        h->transfer(h->window->Button1);
        h->transfer(h->window->Button2);

        // Row 0 here leaves both grids empty, the target as it was created. After the program
        // ends, T_STOK is read again from the file itself and must be empty.
        restore(0);
        QVERIFY(fromLast(0).text.startsWith(u"Hedef veritabanı yedeğe geri döndürüldü"_s));
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 0);
        QCOMPARE(h->window->DBGrid4->model()->rowCount(), 0);
        h->endProgram();
        QCOMPARE(TestDatabase::attach(h->targetPath).rowCount(u"T_STOK"_s), 0);
    }

    void aTargetBehindAnotherPasswordIsBackedUpAndRestoredWithTheLoginGiven()
    {
        if (serversRunOnAnotherSystem())
            QSKIP(kHeldByAHostServer);
        LoopbackServer& server = anotherPasswordServer();
        const QString file = u"p%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
        TestDatabase held = TestDatabase::attach(server.createDatabase(file), u"SYSDBA"_s,
                                                 QString::fromLatin1(kAnotherPassword));
        h->targetPath = server.databasePath(file);
        dm->IBDatabase2.setLocalServerPort(server.port());
        // The file dialog gives back the target path and the login prompt is answered with the
        // other password. SpeedButton2 chooses the target with that login, and the source is
        // chosen on its own afterwards.
        h->dialogs.chooseFile(h->targetPath).enterLogin(u"SYSDBA"_s, QString::fromLatin1(kAnotherPassword));
        h->window->SpeedButton2->click();
        held.detach();
        TestDatabase source = h->createSource();
        addGroup(source, 1);
        source.detach();
        h->chooseSource(h->sourcePath);
        h->transfer(h->window->Button1);  // backed up first, through the server's service

        restore(0);
        QVERIFY(fromLast(0).text.startsWith(u"Hedef veritabanı yedeğe geri döndürüldü"_s));
        // After the restore the window is still connected, so the backup and the restore both ran
        // with the login given when the target was chosen.
        QVERIFY(dm->IBDatabase2.connected());
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 0);
    }

    void aRestoreWhileAnotherProgramHoldsTheTargetIsRefused()
    {
        if (serversRunOnAnotherSystem())
            QSKIP(kHeldByAHostServer);
        LoopbackServer& server = loopbackServer();
        const QString file = u"w%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
        // `held` stays attached through the whole restore, unlike the loopback test where it was
        // detached before the transfers.
        TestDatabase held = TestDatabase::attach(server.createDatabase(file));
        h->targetPath = server.databasePath(file);
        dm->IBDatabase2.setLocalServerPort(server.port());
        chooseFilled();
        h->transfer(h->window->Button1);

        restore(0);
        QCOMPARE(fromLast(0).caption, u"Geri yükle"_s);
        // The refusal must leave everything as it was: `held` still sees one group, the window is
        // still connected and showing one row, and no file with the ".geri-yukleme" suffix is left
        // next to the target.
        QCOMPARE(fromLast(0).text,
                 u"Hedef veritabanı başka bir program tarafından kullanılıyor; geri yükleme yapılmadı.\n"
                 "O programı kapatıp yeniden deneyin."_s);
        QCOMPARE(held.rowCount(u"T_GRUBU"_s), 1);
        QVERIFY(dm->IBDatabase2.connected());
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 1);
        QVERIFY(!QFile::exists(h->targetPath + u".geri-yukleme"_s));
    }
};

UI_TEST(RestoreWindowTest);

#include "RestoreWindowTest.moc"
