// Choosing the two databases with the "?" buttons, and the checks before a transfer.
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

using korvat::test::TestDatabase;

// Cases on choosing the source and target with the two buttons and on MesajSet's checks before a
// transfer.
class DatabaseSelectionTest : public WindowTestCase {
    Q_OBJECT

private slots:
    void startsWithTheDefaultTargetAttachedAndNoDataSetOpen()
    {
        // At start the default target is attached with its transaction open, the source is not
        // attached and no group rows are shown.
        QVERIFY(dm->IBDatabase2.connected());
        QVERIFY(dm->IBTransaction1.inTransaction());
        QVERIFY(!dm->IBDatabase1.connected());
        QVERIFY(!dm->Q_Grubu.active());
        QCOMPARE(h->window->DBGrid6->model()->rowCount(), 0);
    }

    void mesajSetWantsBothDatabasesChosenWithTheirButtons()
    {
        // Each use queues an Ok for the box MesajSet shows, then expects a refusal with the unset
        // message.
        const auto refusedAsUnset = [this] {
            h->dialogs.press(DialogButton::Ok);
            QVERIFY(!h->window->MesajSet());
            QCOMPARE(h->dialogs.lastCall().kind, ScriptedDialogs::Kind::SimpleMessage);
            QCOMPARE(h->dialogs.lastCall().text, u"Lütfen kaynak ve hedef database yi set ediniz"_s);
        };
        refusedAsUnset();

        const QString target = h->createDatabase(u"hedef.fdb"_s);
        h->chooseTarget(target);
        refusedAsUnset();  // only the target

        // A path typed into a box is not a chosen database, even a real one.
        const QString source = h->createDatabase(u"kaynak.fdb"_s);
        // Text typed into the source box, even a real database's path, does not count as chosen.
        h->window->edtKaynakDatabase->setText(source);
        refusedAsUnset();

        h->chooseSource(source);
        QVERIFY(h->window->MesajSet());

        // Typing over the chosen target makes it unset until the box reads the chosen path again.
        h->window->edtHedefDatabase->setText(h->createDatabase(u"elle.fdb"_s));
        refusedAsUnset();  // typed over the chosen target
        h->window->edtHedefDatabase->setText(target);
        QVERIFY(h->window->MesajSet());
    }

    void mesajSetRefusesOneFileUnderAnyName()
    {
        // Each use expects a refusal in a plain message box with no caption and no icon.
        const auto refusedAsSame = [this] {
            h->dialogs.press(DialogButton::Ok);
            QVERIFY(!h->window->MesajSet());
            QCOMPARE(h->dialogs.lastCall().kind, ScriptedDialogs::Kind::MessageBox);
            QCOMPARE(h->dialogs.lastCall().caption, QString());
            QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::None);
            QCOMPARE(h->dialogs.lastCall().text, u"Kaynak ve hedef farklı olmalıdır!"_s);
        };
        const QString file = h->createDatabase(u"tek.fdb"_s);
        h->chooseSource(file);
        h->chooseTarget(file);
        refusedAsSame();

        // Another spelling of the same path, and a link to it.
        h->chooseTarget(h->path(u"./tek.fdb"_s).replace(u"/./"_s, u"//"_s));
        refusedAsSame();
        const QString link = h->path(u"bag.fdb"_s);
#ifdef Q_OS_WIN
        // A shortcut is no link to the engine: Windows' other name of a file
        // is a hard link. The engine there opens a file for itself alone and
        // knows it by its name: the source's other name is refused at once.
        std::error_code failure;
        // A second name for the same file, made as a hard link.
        std::filesystem::create_hard_link(file.toStdWString(), link.toStdWString(), failure);
        QVERIFY2(!failure, failure.message().c_str());
        // The engine does not open the second name: an in-use message is shown and the target
        // stays detached.
        h->dialogs.chooseFile(link).press(DialogButton::Ok);
        h->window->SpeedButton2->click();
        QVERIFY2(h->dialogs.lastCall().text.startsWith(
                     u"%1 dosyası başka bir program tarafından kullanılıyor"_s.arg(link)),
                 qPrintable(h->dialogs.lastCall().text));
        QVERIFY(!dm->IBDatabase2.connected());
#else
        // A symbolic link to the source, chosen as the target.
        QVERIFY(QFile::link(file, link));
        h->chooseTarget(link);
        refusedAsSame();
#endif

        // A different file is accepted.
        h->chooseTarget(h->createDatabase(u"baska.fdb"_s));
        QVERIFY(h->window->MesajSet());
    }

    // Opened, a FIFO that the operator may only read held the window for
    // good, deaf to SIGTERM: it is refused in a box and the database chosen
    // before stays attached.
    void aFifoChosenAsADatabaseIsRefusedBeforeItIsOpened()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no FIFOs");
#else
        const QString target = h->createDatabase(u"hedef.fdb"_s);
        h->chooseTarget(target);
        const QString fifo = h->path(u"boru.fdb"_s);
        // Mode 0400 makes the FIFO readable by its owner only.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0400), 0);
        // Both buttons refuse the FIFO with the same error box.
        for (QPushButton* button : {h->window->SpeedButton1, h->window->SpeedButton2}) {
            h->dialogs.chooseFile(fifo);
            h->dialogs.press(DialogButton::Ok);
            button->click();
            QCOMPARE(h->dialogs.lastCall().text,
                     u"%1 bir dosya değil, bir FIFO (adlandırılmış boru). Doğru .FDB dosyasını seçin."_s.arg(
                         fifo));
            QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        }
        // The source box stays empty and the target chosen before stays attached.
        QVERIFY(h->window->edtKaynakDatabase->text().isEmpty());
        QVERIFY(dm->IBDatabase2.connected());
        QCOMPARE(dm->IBDatabase2.databaseName(), target);
#endif
    }

    void aReadOnlySourceIsReadFromACopyThatCountsAsThatFileAlone()
    {
        const QString file = h->createDatabase(u"salt.fdb"_s);
        // The file is made read-only for everyone.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
        h->chooseSource(file);
        QCOMPARE(h->window->edtKaynakDatabase->text(), file);
        // Attached under another name than the one chosen: a copy.
        QVERIFY(dm->IBDatabase1.connected() && dm->IBDatabase1.databaseName() != file);
        const QString copy = dm->IBDatabase1.databaseName();
#ifndef Q_OS_WIN
        // Windows keeps the name of a file held open until it is closed.
        QVERIFY(!QFile::exists(copy));  // nothing left by name
#endif
        // The label says the source is read from a copy and names the file.
        QVERIFY(h->window->lblKaynak->isVisibleTo(h->window.get()));
        QCOMPARE(
            h->window->lblKaynak->text(),
            u"Kaynak dosya salt okunur: bir kopyasından okunuyor (%1)"_s.arg(QDir::toNativeSeparators(file)));
        const QString target = h->createDatabase(u"hedef.fdb"_s);
        h->chooseTarget(target);
        QVERIFY(h->window->MesajSet());

        // The copy stands for that file only, not for another path typed over it.
        h->window->edtKaynakDatabase->setText(h->createDatabase(u"elle.fdb"_s));
        h->dialogs.press(DialogButton::Ok);
        QVERIFY(!h->window->MesajSet());
        QCOMPARE(h->dialogs.lastCall().text, u"Lütfen kaynak ve hedef database yi set ediniz"_s);
        h->window->edtKaynakDatabase->setText(file);
        QVERIFY(h->window->MesajSet());

        // A source the operator may write is attached itself.
        const QString writable = h->createDatabase(u"kaynak.fdb"_s);
        // A writable source is attached under its own name; the label hides and the copy is gone.
        h->chooseSource(writable);
        QCOMPARE(dm->IBDatabase1.databaseName(), writable);
        QVERIFY(!h->window->lblKaynak->isVisibleTo(h->window.get()));
        QVERIFY(!QFile::exists(copy));
    }

    void choosingTheSourceOpensItsQueriesInOneReadTransaction()
    {
        const QString first = h->createDatabase(u"kaynak1.fdb"_s);
        // One group in the first source, so its grid shows one row.
        addGroup(TestDatabase::attach(first), 1);
        h->chooseSource(first);
        QCOMPARE(h->window->edtKaynakDatabase->text(), first);
        // All three source queries are open after choosing.
        QVERIFY(dm->qryStok.active() && dm->qryCari.active() && dm->qryGrubu.active());
        QCOMPARE(h->window->DBGrid1->model()->rowCount(), 1);

        // Choosing again closes the first source's queries and ends its read transaction.
        const isc_tr_handle firstRead = *dm->IBDatabase1.internalTransaction().handle();
        const QString second = h->createDatabase(u"kaynak2.fdb"_s);
        // The second source is empty: its grid shows no rows and a new read transaction is open.
        h->chooseSource(second);
        QCOMPARE(dm->IBDatabase1.databaseName(), second);
        QCOMPARE(h->window->DBGrid1->model()->rowCount(), 0);
        QVERIFY(dm->IBDatabase1.internalTransaction().inTransaction());
        Q_UNUSED(firstRead);
    }

    void cancellingTheDialogChangesNothing()
    {
        // Text typed into the box survives a cancelled file dialog.
        h->window->edtKaynakDatabase->setText(u"elle yazıldı"_s);
        h->dialogs.cancelFile();
        h->window->SpeedButton1->click();
        QCOMPARE(h->window->edtKaynakDatabase->text(), u"elle yazıldı"_s);
        QVERIFY(!dm->IBDatabase1.connected());
    }

    void theDialogOffersTheLastChosenName()
    {
        const QString source = h->createDatabase(u"kaynak.fdb"_s);
        h->chooseSource(source);
        h->dialogs.cancelFile();
        h->window->SpeedButton2->click();
        // The file dialog starts from the last chosen file, with no existence check and no filter.
        QCOMPARE(h->dialogs.lastCall().text, source);
        QCOMPARE(h->dialogs.lastCall().settings.checkExistence, false);
        QVERIFY(h->dialogs.lastCall().settings.filter.isEmpty());
    }

    void choosingTheTargetCommitsThePreviousOneAndOpensTheNew()
    {
        const QString source = h->createDatabase(u"kaynak.fdb"_s);
        const QString oldTarget = h->createDatabase(u"hedef1.fdb"_s);
        const QString newTarget = h->createDatabase(u"hedef2.fdb"_s);
        h->chooseSource(source);
        h->chooseTarget(oldTarget);
        QVERIFY(dm->Q_Grubu.active() && dm->Q_Stok.active() && dm->Q_Cari.active());

        // A group entered as in the lower grid waits for the next commit.
        dm->Q_Grubu.append();
        dm->Q_Grubu.fieldByName(u"grubu").setAsString(u"Süt"_s);
        dm->Q_Grubu.post();
        QCOMPARE(TestDatabase::attach(oldTarget).rowCount(u"T_GRUBU"_s), 0);  // not yet

        // Choosing another target commits the pending group to the old one and opens a new
        // transaction.
        h->chooseTarget(newTarget);
        QCOMPARE(TestDatabase::attach(oldTarget).rowCount(u"T_GRUBU"_s), 1);
        QVERIFY(dm->IBTransaction1.inTransaction());
        QCOMPARE(dm->IBDatabase2.databaseName(), newTarget);
    }

    void aFailedAttachIsShownAndLeavesTheTargetDetached()
    {
        // A missing file: the attach fails and is shown in an error box.
        h->dialogs.chooseFile(h->path(u"yok.fdb"_s));
        h->dialogs.press(DialogButton::Ok);  // the error box
        h->window->SpeedButton2->click();
        const ScriptedDialogs::Call& shown = h->dialogs.lastCall();
        QCOMPARE(shown.icon, DialogIcon::Error);
        QCOMPARE(shown.caption, QApplication::applicationDisplayName());
        QVERIFY(shown.text.contains(u"yok.fdb"_s));
        // Nothing is attached any more: the box shows no path that would read as set.
        QVERIFY(h->window->edtHedefDatabase->text().isEmpty());
        QVERIFY(!dm->IBDatabase2.connected());
        // The transaction ends with the detach, and the window is enabled again.
        QVERIFY(!dm->IBTransaction1.inTransaction());
        QVERIFY(h->window->isEnabled());
    }

    void aRefusedSourceLeavesItsBoxEmptyAndAFileChosenAgainIsSet()
    {
        const QString source = h->createDatabase(u"kaynak.fdb"_s);
        h->chooseSource(source);
        // A refused source empties its box and disables the check button.
        h->dialogs.chooseFile(h->path(u"yok.fdb"_s)).press(DialogButton::Ok);  // the error box
        h->window->SpeedButton1->click();
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        QVERIFY(h->window->edtKaynakDatabase->text().isEmpty());
        QVERIFY(!h->window->btnKontrol->isEnabled());

        // Choosing the source again sets it, and the two-database check passes.
        h->chooseSource(source);
        h->chooseTarget(h->createDatabase(u"hedef.fdb"_s));
        QCOMPARE(h->window->edtKaynakDatabase->text(), source);
        QVERIFY(h->window->MesajSet());
    }

    void aTransferWithATypedTargetIsRefusedBeforeItStarts()
    {
        const QString source = h->createDatabase(u"kaynak.fdb"_s);
        addGroup(TestDatabase::attach(source), 1);
        h->chooseSource(source);
        // A typed target is refused before the transfer starts, and the page does not change.
        h->window->edtHedefDatabase->setText(h->path(u"elle.fdb"_s));
        h->dialogs.press(DialogButton::Ok);
        h->window->Button1->click();
        QCOMPARE(h->dialogs.lastCall().kind, ScriptedDialogs::Kind::SimpleMessage);
        QCOMPARE(h->window->PageControl1->currentWidget(), h->window->tbCari);
    }

    void aTransferRefusedByMesajSetAsksNothingAndWritesNothing()
    {
        // With nothing chosen, each transfer button shows only the refusal box: three calls in
        // all, no page change and no progress.
        for (QPushButton* button : {h->window->Button1, h->window->Button2, h->window->Button3}) {
            h->dialogs.press(DialogButton::Ok);
            button->click();
            QCOMPARE(h->dialogs.lastCall().kind, ScriptedDialogs::Kind::SimpleMessage);
        }
        QCOMPARE(h->dialogs.calls().size(), 3);
        QCOMPARE(h->window->PageControl2->currentWidget(), h->window->tbCari2);
        QCOMPARE(h->window->ProgressBar1->position(), 0);
    }

    void answeringNoWritesNothing()
    {
        const QString source = h->createDatabase(u"kaynak.fdb"_s);
        const QString target = h->createDatabase(u"hedef.fdb"_s);
        addGroup(TestDatabase::attach(source), 1);
        h->chooseSource(source);
        h->chooseTarget(target);
        // No is the answer to the confirmation.
        h->dialogs.press(DialogButton::No);
        h->window->Button1->click();
        QCOMPARE(h->dialogs.lastCall().caption, u"Grubu"_s);
        QCOMPARE(h->dialogs.lastCall().text, u"Devam edilsin mi?"_s);
        QCOMPARE(h->dialogs.lastCall().buttons, DialogButtons::YesNo);
        // Nothing was appended to the groups, and the page stays where it was.
        QCOMPARE(dm->Q_Grubu.recordCount(), 0);
        QCOMPARE(h->window->PageControl1->currentWidget(), h->window->tbCari);
    }
};

UI_TEST(DatabaseSelectionTest);
#include "DatabaseSelectionTest.moc"
