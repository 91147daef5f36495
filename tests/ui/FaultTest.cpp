// The program under faults and bad input, through the window on real
// databases: each case checks what the operator is shown, that the window
// goes on, and what the databases hold afterwards.
#include "data/values/FileFaults.h"
#include "tests/fixtures/FileFaultFixtures.h"
#include "tests/fixtures/SharedServer.h"
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <cerrno>
#include <optional>

using korvat::test::LoopbackServer;
using korvat::test::SchemaOptions;
using korvat::test::TestDatabase;

namespace {

// The Turkish line that comes before the server's own text whenever the connection to the server
// is lost.
const QString lostConnectionLine =
    u"Sunucuyla bağlantı koptu (sunucu kapanmış ya da ağ kesilmiş olabilir)."_s;

// On failure, QVERIFY and QCOMPARE return only from this helper; the failure is still recorded,
// and the calling test goes on but fails.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class FaultTest : public WindowTestCase {
    Q_OBJECT

private:
    // A source with `cards` active stock cards and `groups` groups.
    QString makeSource(int cards, int groups = 0, const SchemaOptions& options = {})
    {
        // Creates the harness's source database and fills it; the path returned is the harness's
        // sourcePath.
        TestDatabase source = h->createSource(options);
        korvat::test::addCards(source, cards);
        korvat::test::addGroups(source, groups);
        return h->sourcePath;
    }

    // The workspace's target unless named otherwise.
    QString makeTarget(const QString& fileName = u"HEDEF.FDB"_s) { return h->createDatabase(fileName); }

    // Chooses a database whose attach or opening fails: the error box is answered.
    void chooseFailing(QPushButton* button, const QString& path)
    {
        // Two answers are queued: the file for the open dialog the button raises, then Ok to close
        // the error box that follows.
        h->dialogs.chooseFile(path).press(DialogButton::Ok);
        button->click();
        // Fails the test if the choice did not end in an error box.
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
    }

    bool errorShownContaining(const QString& text) const
    {
        // Only the last recorded dialog is examined, so earlier error boxes do not count.
        const ScriptedDialogs::Call& call = h->dialogs.lastCall();
        return call.icon == DialogIcon::Error && call.text.contains(text);
    }

private slots:
    void aServerStoppedDuringAStockTransferLeavesTheCommittedCardsAndANewTargetWorks()
    {
        // A server the test can stop and start again, so the connection can be lost in the middle
        // of a transfer.
        LoopbackServer& server = korvat::test::loopbackServer();
        const QString remote = server.createDatabase(u"stok-kill.fdb"_s);
        h->chooseSource(makeSource(6));
        h->chooseTarget(remote);
        // The first transfer carries all 6 cards and commits them.
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);

        // The second press loses the server after three of its cards.
        {
            // The killer's scope covers only the second transfer.
            const AfterPosts killer(dm->Q_Stok, 3, [&server] { server.kill(); });
            h->transferAgain(h->window->Button2, DialogButton::No);
        }
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        // The row, then what happened in Turkish, then the server's own words.
        const QString shown = h->dialogs.lastCall().text;
        const QStringList told = shown.split(u'\n');
        QVERIFY2(told.size() > 2 && told[0].startsWith(u"Stok kartı "_s) &&
                     told[0].endsWith(u" aktarılamadı:"_s),
                 qPrintable(shown));
        QCOMPARE(told[1], lostConnectionLine);
        QVERIFY2(told[2].contains(u" the connection"_s), qPrintable(shown));
        // Only the first transfer reported success; the window stays enabled and the target's
        // connection is closed.
        QCOMPARE(h->messages().count(u"Stoklar aktarıldı"_s), 1);
        QVERIFY(h->window->isEnabled());
        QVERIFY(!dm->IBDatabase2.connected());

        // A new target can be chosen and used at once.
        const QString newTarget = makeTarget();
        h->chooseTarget(newTarget);
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().count(u"Stoklar aktarıldı"_s), 2);
        // The new transfer's work is committed first, so committedCount sees all 6 cards.
        dm->IBTransaction1.commitRetaining();
        QCOMPARE(h->committedCount(u"T_STOK"_s), 6);

        // The first transfer's cards were committed; the lost ones never were.
        server.start();
        // Attaching needs the server running again. The count of 6 is the first transfer alone.
        QCOMPARE(TestDatabase::attach(remote).rowCount(u"T_STOK"_s), 6);
    }

    void aServerLostBeforeTheEndIsToldInTurkishFirstWhenTheClosingCommitFails()
    {
        LoopbackServer& server = korvat::test::loopbackServer();
        const QString remote = server.createDatabase(u"kapanis-kill.fdb"_s);
        h->chooseSource(makeSource(2));
        h->chooseTarget(remote);
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);

        // The server dies after a completed transfer; the queued Ok answers the error box raised
        // while the program ends.
        server.kill();
        h->dialogs.press(DialogButton::Ok);
        // As the program ends: the pending cards' commit fails and is shown.
        QVERIFY(!h->window->errorDisplay().run([this] { h->endProgram(); }));
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        const QString shown = h->dialogs.lastCall().text;
        // The Turkish lost-connection line comes first, followed by the server's own text.
        QVERIFY2(shown.startsWith(lostConnectionLine + u'\n') && shown.contains(u" the connection"_s),
                 qPrintable(shown));
    }

    void aRowHeldByAnotherConnectionFailsTheTransferAtOnce()
    {
        h->chooseSource(makeSource(2));
        const QString target = makeTarget();
        h->chooseTarget(target);

        // Another program has inserted the key the generator gives next and not
        // committed it. Under "wait" the insert would wait for that transaction,
        // and this single thread would hang for ever; under "nowait" it fails.
        TestDatabase other = TestDatabase::attach(target);
        // holding keeps its transaction open until the commit below, so key 1 stays uncommitted
        // throughout the transfer.
        korvat::test::TestTransaction holding = other.begin();
        holding.exec(u"insert into T_STOK (STOK_ID, STOK_ADI) values (1, 'Başka')"_s);
        h->transfer(h->window->Button2);
        // The transfer stops with the server's key-violation text and reports no success.
        QVERIFY(errorShownContaining(u"violation of PRIMARY or UNIQUE KEY constraint"_s));
        QVERIFY(!h->messages().contains(u"Stoklar aktarıldı"_s));
        holding.commit();

        // The refused row stays appended until the target is chosen again;
        // then both cards are carried under the next keys.
        h->chooseTarget(target);
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        // Read through the other connection: the held row at key 1, plus both cards at keys 2 and
        // 3.
        QCOMPARE(other.query(u"select STOK_ID, STOK_ADI from T_STOK order by STOK_ID"_s),
                 (QList<QVariantList>{{1, u"Başka"_s}, {2, u"Ürün 1"_s}, {3, u"Ürün 2"_s}}));
    }

    void aFileThatIsNoUsableDatabaseIsRefusedAndLeftAsItWas()
    {
        const QString text = h->path(u"NOT.FDB"_s);
        // The files tried are text repeated 400 times, an empty file, a real database cut to its
        // first 3 * 4096 = 12288 bytes, and a path in a folder that does not exist.
        writeFile(text, QByteArray("Bu bir veritabanı değil.\n").repeated(400));
        const QString empty = h->path(u"EMPTY.FDB"_s);
        writeFile(empty, {});
        const QString truncated = makeTarget(u"TRUNC.FDB"_s);
        writeFile(truncated, korvat::test::fileContents(truncated).left(3 * 4096));
        const QString missingFolder = h->path(u"yok/HEDEF.FDB"_s);

        for (const QString& path : {text, empty, truncated, missingFolder}) {
            // The bytes are read before both attempts and compared after them, so attaching the
            // file as neither source nor target may change a byte.
            const QByteArray before = korvat::test::fileContents(path);
            // Refused, the choice leaves nothing attached and no path shown.
            chooseFailing(h->window->SpeedButton1, path);
            QVERIFY(h->window->edtKaynakDatabase->text().isEmpty());
            // The same file is also refused as target, which leaves the target's field empty.
            chooseFailing(h->window->SpeedButton2, path);
            QVERIFY(h->window->edtHedefDatabase->text().isEmpty());
            // Q_Stok is not left open after either refusal.
            QVERIFY(!dm->Q_Stok.active());
            QCOMPARE(korvat::test::fileContents(path), before);
        }
        // The failed choice did not create the missing folder.
        QVERIFY(!QFile::exists(h->path(u"yok"_s)));

        // The window goes on: good databases chosen next are used.
        h->chooseSource(makeSource(0, 2));
        const QString target = makeTarget();
        h->chooseTarget(target);
        // Button1 transfers groups, matching a source with 0 cards and 2 groups.
        h->transfer(h->window->Button1);
        QCOMPARE(h->messages().last(), u"Gruplar aktarıldı"_s);
    }

    void aFileOfANewerFirebirdIsSentToItsServerAndLeftAsItWas()
    {
        const QString target = makeTarget(u"YENI.FDB"_s);
        // The file is marked as made by a newer engine, and its bytes are kept to show that the
        // refusal writes nothing.
        korvat::test::markNewerStructure(target);
        const QByteArray before = korvat::test::fileContents(target);
        // No server listens on port 1, so the file cannot be opened through one, and the expected
        // message names port 1.
        dm->IBDatabase2.setLocalServerPort(1);  // no server to reach it through
        chooseFailing(h->window->SpeedButton2, target);
        QCOMPARE(h->dialogs.lastCall().text,
                 u"%1 dosyası Firebird'ün daha yeni bir sürümüyle (Firebird 4 ya da 5) oluşturulmuş (disk "
                 "yapısı 13.0); bu programın Firebird 3 motoru onu açamıyor.\r\nDosyayı, onu oluşturan "
                 "Firebird sunucusu üzerinden açın: o sunucunun bu bilgisayardaki portunu programın ayar "
                 "dosyasına YerelSunucuPortu olarak yazın (1 numaralı portta onu açan bir sunucu yok)"_s.arg(
                     target));
        QVERIFY(!dm->IBDatabase2.connected());
        QCOMPARE(korvat::test::fileContents(target), before);
    }

    void aDatabaseFileWithoutWritePermission()
    {
        const QString target = makeTarget(u"SALT.FDB"_s);
        // A row is inserted first, while the file can still be written.
        TestDatabase::attach(target).insertRow(u"T_STOK"_s, {{u"STOK_ID"_s, 1}});
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // If the file still opens for writing, the process ignores file modes, as root does, and
        // the case cannot be shown.
        if (QFile file(target); file.open(QIODevice::ReadWrite))
            QSKIP("this process may write any file; ctest runs this program as an ordinary user");
        const QByteArray before = korvat::test::fileContents(target);
        h->chooseSource(makeSource(2));

        chooseFailing(h->window->SpeedButton2, target);
        // The server's text refusing read-write access is shown, and no connection is kept.
        QVERIFY(errorShownContaining(u"no permission for read-write access"_s));
        QVERIFY(!dm->IBDatabase2.connected());
        QCOMPARE(korvat::test::fileContents(target), before);
    }

    void aSourceTheUserMayOnlyReadIsCarriedFromThroughACopyAndLeftAsItWas()
    {
        const QString source = makeSource(3, 2);
        // The source is made read-only for everyone, so it has to be read through a temporary
        // copy.
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
        if (korvat::test::bypassesFileModes())
            QSKIP("this process may write any file; ctest runs this program as an ordinary user");
        const QByteArray before = korvat::test::fileContents(source);
        h->chooseSource(source);
        // lblKaynak is shown while the source is read through its copy.
        QVERIFY(h->window->lblKaynak->isVisibleTo(h->window.get()));
        h->chooseTarget(makeTarget());
        // Groups go first, then cards. Once the program ends, 3 cards are committed and the
        // read-only source still has its old bytes.
        h->transfer(h->window->Button1);
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        h->endProgram();
        QCOMPARE(h->committedCount(u"T_STOK"_s), 3);
        QCOMPARE(korvat::test::fileContents(source), before);
    }

    void aReadOnlySourceWithoutRoomForItsCopyIsRefusedAndTheSourceStays()
    {
        // An empty path means no small disk was prepared, so the case is skipped.
        const QString disk = korvat::test::smallDisk();
        if (disk.isEmpty())
            QSKIP("no small disk: ctest runs this program through tests/fixtures/as_ordinary_user.sh");
        // A good source is chosen first, to show that the refused one does not replace it.
        const QString first = makeSource(1);
        h->chooseSource(first);
        const QString readOnly = h->createDatabase(u"SALT.FDB"_s);
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        // The copy would go to a temporary folder on the small disk, full.
        const std::optional<QByteArray> temporary =
            qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
        // TMPDIR, saved just above with "unset" kept apart from "empty", is pointed at the small
        // disk so the temporary copy is written there.
        qputenv("TMPDIR", QFile::encodeName(disk));
        {
            // The disk stays full while this object lives.
            const korvat::test::FullDisk full(disk);
            QVERIFY(full.full());
            chooseFailing(h->window->SpeedButton1, readOnly);
        }
        // Restores TMPDIR as it was before, whether set or unset.
        temporary ? qputenv("TMPDIR", *temporary) : qunsetenv("TMPDIR");
        const QString text = h->dialogs.lastCall().text;
        // The message names the read-only file and the small disk's folder, then goes on past the
        // newline.
        QVERIFY2(text.startsWith(
                     u"%1 dosyası salt okunur; okunması için geçici kopyası alınamadı: %2 "
                     "klasörünün bulunduğu diskte yer kalmadı. Yer açıp kaynağı yeniden seçin.\n"_s.arg(
                         readOnly, disk)),
                 qPrintable(text));
        // The earlier source stays chosen, connected and open, and the copy label is hidden.
        QCOMPARE(h->window->edtKaynakDatabase->text(), first);
        QVERIFY(dm->IBDatabase1.connected() && dm->qryStok.active());
        QVERIFY(!h->window->lblKaynak->isVisibleTo(h->window.get()));
    }

    void aFileTooShortForADatabaseIsShownAsNoDatabase()
    {
        const QString path = h->path(u"KISA.FDB"_s);
        // 100 bytes of 'x' are too short for a database; the engine's read error follows the
        // Turkish line after a CRLF.
        writeFile(path, QByteArray(100, 'x'));
        chooseFailing(h->window->SpeedButton1, path);
        QVERIFY(h->dialogs.lastCall().text.startsWith(
            u"%1 bir Firebird veritabanı dosyası değil (ya da bozuk). Doğru .FDB dosyasını seçin.\r\n"
            "I/O error during \"read\" operation"_s.arg(path)));
        QVERIFY(!dm->IBDatabase1.connected());
    }

    void aFileOfAnotherFormatIsShownAsNoDatabase()
    {
        const QString path = h->path(u"RESIM.FDB"_s);
        // Eight signature bytes of another file format, followed by 16384 bytes of 0x7f; the
        // engine reports that the file is not a valid database.
        writeFile(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(16384, '\x7f'));
        chooseFailing(h->window->SpeedButton2, path);
        QCOMPARE(h->dialogs.lastCall().text,
                 u"%1 bir Firebird veritabanı dosyası değil (ya da bozuk). Doğru .FDB dosyasını seçin.\r\n"
                 "file %1 is not a valid database."_s.arg(path));
    }

    void aMissingFileIsShownAsMissingWithTheSystemsText()
    {
        const QString path = h->path(u"YOK.FDB"_s);
        // The path never existed; the Turkish line is followed by the system's own text about
        // opening the file.
        chooseFailing(h->window->SpeedButton1, path);
        const QString text = h->dialogs.lastCall().text;
        QVERIFY2(text.startsWith(
                     u"%1 dosyası bulunamadı. Dosyanın yolunu denetleyip yeniden seçin.\r\n"_s.arg(path)),
                 qPrintable(text));
        QVERIFY(text.contains(u"\r\nError while trying to open file\r\n"_s));
    }

    void aFileWithoutAnyPermissionIsShownAsNotPermitted()
    {
        if (korvat::test::bypassesFileModes())
            QSKIP("this process may open any file; ctest runs this program as an ordinary user");
        const QString target = makeTarget(u"KAPALI.FDB"_s);
        // Removes every permission bit, including the owner's.
        QVERIFY(QFile::setPermissions(target, {}));
        chooseFailing(h->window->SpeedButton2, target);
        const QString text = h->dialogs.lastCall().text;
        QVERIFY2(
            text.startsWith(u"%1 dosyasını okuma/yazma izniniz yok. Dosyanın izinlerini denetletin ya da "
                            "dosyayı izniniz olan bir klasöre kopyalayın.\r\n"_s.arg(target)),
            qPrintable(text));
        QVERIFY(text.contains(u"\r\nError while trying to open file\r\n"_s));
        QVERIFY(!dm->IBDatabase2.connected());
    }

    void aFileHeldByAnotherProgramIsShownAsInUse()
    {
        const QString target = makeTarget(u"TUTULAN.FDB"_s);
        // Another program holds the file open, and holding() confirms it before the choice.
        const korvat::test::HeldByAnotherProgram isql(target);
        QVERIFY(isql.holding());
        // As in the newer-file case, no server listens on port 1; the expected text is the lock
        // error.
        dm->IBDatabase2.setLocalServerPort(1);  // no server to reach it through
        chooseFailing(h->window->SpeedButton2, target);
        QCOMPARE(
            h->dialogs.lastCall().text,
            u"%1 dosyası başka bir program tarafından kullanılıyor. O programı kapatıp yeniden deneyin.\r\n"
            "I/O error during \"lock\" operation for file \"%1\"\r\n"
            "Database already opened with engine instance, incompatible with current."_s.arg(target));
    }

    void aFullDiskDuringAStockTransferUndoesItAndSaysSo()
    {
        const QString disk = korvat::test::smallDisk();
        if (disk.isEmpty())
            QSKIP("no small disk: ctest runs this program through tests/fixtures/as_ordinary_user.sh");
        h->chooseSource(makeSource(4000));
        const QString target = QDir(disk).filePath(u"DOLU.FDB"_s);
        h->targetPath = target;
        TestDatabase::create(target).detach();
        // Forced writes send each page to disk at once, so the full disk is met during the
        // transfer itself.
        QVERIFY(korvat::test::useForcedWrites(target));
        h->chooseTarget(target);
        {
            // More cards than the file's free pages hold: it must grow, and cannot.
            const korvat::test::FullDisk full(disk);
            QVERIFY(full.full());
            h->transfer(h->window->Button2);
        }
        const QString text = h->dialogs.lastCall().text;
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        QVERIFY2(
            text.contains(u"aktarılamadı:\n%1 dosyasının bulunduğu diskte yer kalmadı. Yer açıp aktarımı "
                          "yeniden başlatın.\r\nI/O error during \"write\" operation"_s.arg(target)),
            qPrintable(text));
        // The message ends by saying that the rows written in this transfer were taken back, and 0
        // cards are committed after the program ends.
        QVERIFY(text.endsWith(u"\nBu aktarımda yazılan kayıtlar geri alındı."_s));
        h->endProgram();
        QCOMPARE(h->committedCount(u"T_STOK"_s), 0);
        // The file is removed so the small disk has room for later cases.
        QFile::remove(target);
    }

    void aBackupFolderOnAFullDiskStopsTheTransferWithTheSystemsText()
    {
        const QString disk = korvat::test::smallDisk();
        if (disk.isEmpty())
            QSKIP("no small disk: ctest runs this program through tests/fixtures/as_ordinary_user.sh");
        const QString folder = QDir(disk).filePath(u"Yedek"_s);
        QVERIFY(QDir().mkpath(folder));
        // A failed link fails the test here, before any transfer is tried.
        QVERIFY(QFile::link(folder, h->settings.backupFolder));  // the backup folder lies on the small disk
        h->chooseSource(makeSource(0, 3));
        h->chooseTarget(makeTarget());
        {
            const korvat::test::FullDisk full(disk);
            QVERIFY(full.full());
            // Button1 backs the target up before transferring groups, and the backup write meets
            // the full disk.
            h->transfer(h->window->Button1);
        }
        const QString text = h->dialogs.lastCall().text;
        QVERIFY2(text.startsWith(u"Hedef veritabanının yedeği alınamadı: "_s), qPrintable(text));
        // The folder message is followed by the system's ENOSPC text, never by an unknown-error
        // fallback.
        QVERIFY2(
            text.contains(
                u"\nYedek dosyası yazılamadı: %1 klasörünün bulunduğu diskte yer kalmadı. Yer açıp "
                "yeniden deneyin.\n%2\n"_s.arg(h->settings.backupFolder, korvat::systemErrorText(ENOSPC))),
            qPrintable(text));
        QVERIFY(!text.contains(u"Bilinmeyen hata"_s) && !text.contains(u"Unknown error"_s));
        // No partial backup file is left in the folder.
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
        h->endProgram();
        // The backup failure stops the transfer, so no group is committed.
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 0);
    }

    void aFullDiskDuringARestoreAdvisesRestartingTheRestoreAndLeavesTheTarget()
    {
        const QString disk = korvat::test::smallDisk();
        if (disk.isEmpty())
            QSKIP("no small disk: ctest runs this program through tests/fixtures/as_ordinary_user.sh");
        h->chooseSource(makeSource(0, 3));
        const QString target = QDir(disk).filePath(u"GERI.FDB"_s);
        h->targetPath = target;
        TestDatabase::create(target).detach();
        h->chooseTarget(target);
        h->transfer(h->window->Button1);  // backed up first, beside the program's folder
        // Queued for the restore: accept the dialog shown, press the button labelled "Geri yükle",
        // then Ok for the error box.
        h->dialogs.act([](QDialog& dialog) { dialog.accept(); })
            .pressButton(u"Geri yükle"_s)
            .press(DialogButton::Ok);
        {
            const korvat::test::FullDisk full(disk);
            QVERIFY(full.full());
            h->window->btnGeriYukle->click();
        }
        const QString text = h->dialogs.lastCall().text;
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        QVERIFY2(text.contains(u"diskte yer kalmadı. Yer açıp geri yüklemeyi yeniden başlatın."_s),
                 qPrintable(text));
        // The restore's temporary file beside the target is gone after the failure.
        QVERIFY(!QFile::exists(target + u".geri-yukleme"_s));
        // The grid still shows the 3 groups, and all 3 are committed once the program ends.
        QCOMPARE(h->window->DBGrid3->model()->rowCount(), 3);
        h->endProgram();
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 3);
        QFile::remove(target);
    }

    void aSourceWithoutAListedColumnOpensNothingAfterTheFailedQuery()
    {
        // A source whose stock table lacks the KMP_M2 column, so opening qryStok fails.
        const QString source = makeSource(1, 0, SchemaOptions{.stokWithoutKmpM2 = true});
        chooseFailing(h->window->SpeedButton1, source);
        QCOMPARE(h->dialogs.lastCall().text, u"qryStok: Field 'KMP_M2' not found."_s);
        // None of the three source queries is left open.
        QVERIFY(!dm->qryStok.active() && !dm->qryCari.active() && !dm->qryGrubu.active());

        h->chooseTarget(makeTarget());
        // Yes answers Button2's question and Ok closes the error box; the stock transfer fails and
        // the source keeps its one row.
        h->dialogs.press(DialogButton::Yes).press(DialogButton::Ok);
        h->window->Button2->click();
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        QCOMPARE(TestDatabase::attach(source).rowCount(u"T_STOK"_s), 1);
    }

    void aSmallGeneratorPastItsRangeStopsTheGroupsAndKeepsNoneOfThem()
    {
        h->chooseSource(makeSource(0, 3));
        // The group generator is set to 32766, so the first group gets 32767 and the second 32768,
        // past the -32768 to 32767 range the error names; that is why Grup 2 fails.
        h->createTarget().setGenerator(u"T_GRUBU_GRUBU_ID_GEN"_s, 32766);
        h->chooseTarget(h->targetPath);

        h->transfer(h->window->Button1);
        QVERIFY(errorShownContaining(u"Grup Grup 2 aktarılamadı:\n"_s));
        QVERIFY(errorShownContaining(u"-32768 to 32767"_s));
        QVERIFY(!h->messages().contains(u"Gruplar aktarıldı"_s));
        h->endProgram();
        // The whole group transfer is undone, so none of the three groups is committed, the first
        // included.
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 0);
    }

    void aTextTooLongTypedIntoALowerGridIsRefusedAndTheStoredRowKept()
    {
        const QString target = makeTarget();
        korvat::test::addGroup(TestDatabase::attach(target), 1, {{u"GRUBU"_s, u"Kasap"_s}});
        korvat::test::addGroup(TestDatabase::attach(target), 2);
        h->chooseTarget(target);
        QVERIFY(h->showWindow());

        QTableView* grid = h->window->DBGrid3;
        QAbstractItemModel* model = grid->model();
        int nameColumn = 0;
        // The GRUBU column is found by its header text, not by a fixed index.
        while (model->headerData(nameColumn, Qt::Horizontal).toString() != u"GRUBU"_s)
            ++nameColumn;
        // 41 copies of 'Ş' are set in row 0's name through the model only; nothing is posted yet.
        QVERIFY(model->setData(model->index(0, nameColumn), QString(41, QChar(u'Ş'))));
        h->dialogs.press(DialogButton::Ok);
        grid->setCurrentIndex(model->index(1, nameColumn));  // leaving the row posts it
        // The engine's string-length error is shown, and after the program ends the stored row
        // still holds Kasap.
        QVERIFY(errorShownContaining(u"Trying to store a string of length 41"_s));

        h->endProgram();
        QCOMPARE(h->committedValue(u"select GRUBU from T_GRUBU where GRUBU_ID = 1"_s), QVariant(u"Kasap"_s));
    }
};

UI_TEST(FaultTest);

#include "FaultTest.moc"
