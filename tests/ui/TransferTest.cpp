// The three transfers end to end through the window, on real database files,
// with the target checked row by row afterwards.
#include "data/client/ClientCallCounts.h"
#include "tests/fixtures/SharedServer.h"
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cmath>

using namespace korvat::test;

namespace {

// Account opening entries are expected at the transfer date with this time of day, while stock
// entries are expected at midnight.
const QTime pickerTimeOfDay(21, 57, 33);

}  // namespace

class TransferTest : public WindowTestCase {
    Q_OBJECT

private:
    // A new target and the source to fill; the test chooses them once filled.
    TestDatabase prepare(const SchemaOptions& sourceOptions = {}, const SchemaOptions& targetOptions = {})
    {
        // The target is created empty and let go; the source is returned still attached so the
        // test can add rows to it.
        h->createTarget(targetOptions).detach();
        return h->createSource(sourceOptions);
    }

    // Chooses the filled source and the target; a generator named gives the
    // target's keys from 101 on.
    void choose(TestDatabase& source, const char* generator = nullptr)
    {
        // The test's handle on the source is released before both files are chosen in the window.
        source.detach();
        if (generator)
            h->attachTarget().setGenerator(QLatin1String(generator), 100);
        h->chooseSourceAndTarget();
    }

private slots:
    void groupsAreCarriedWithNewKeysAndCommittedBeforeTheirMessage()
    {
        TestDatabase source = prepare(SchemaOptions{.grubuAsChar = true});
        // Group 7 carries values in each listed column; group 2 is left with NULLs.
        addGroup(source, 7, {{u"GRUBU"_s, u"Şarküteri"_s}, {u"SIRA_NO"_s, 3}, {u"KISA_YOL"_s, u"F2"_s}});
        addGroup(source, 2);
        choose(source, kGrubuGenerator);

        h->transfer(h->window->Button1);
        QCOMPARE(h->messages().last(), u"Gruplar aktarıldı"_s);
        // After the transfer both page controls show their group pages.
        QCOMPARE(h->window->PageControl1->currentWidget(), h->window->tbGrubu);
        QCOMPARE(h->window->PageControl2->currentWidget(), h->window->tbGrubu2);
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 2);

        // A second press answered No carries everything again under new keys.
        h->transferAgain(h->window->Button1, DialogButton::No);
        // Keys follow source order: source 2 becomes 101 and source 7 becomes 102 on the first
        // press. The second press gives 103 and 104, so the fourth row has key 104.
        const auto rows =
            h->committed(u"select GRUBU_ID, GRUBU, SIRA_NO, KISA_YOL from T_GRUBU order by GRUBU_ID"_s);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QVariantList{101, QVariant(), QVariant(), QVariant()}));  // source key 2 first
        QCOMPARE(rows[1], (QVariantList{102, u"Şarküteri"_s, 3, u"F2"_s}));
        QCOMPARE(rows[3][0].toInt(), 104);
    }

    // Per card, once the statements are prepared: the generator executed
    // with its value brought back in the same call, the card's insert and
    // its opening entry executed, and nothing else.
    void eachCardCostsOneExecutionOfEachOfItsStatements()
    {
        // Counting must be on before the harness is rebuilt, so the client library it loads is the
        // one counted.
        korvat::client_calls::enable();  // counts the calls of libraries loaded from now on
        h.reset();
        h = std::make_unique<WindowHarness>();
        TestDatabase source = prepare();
        addCards(source, 6);
        choose(source);
        h->window->chStokBakiye->setChecked(true);
        using Counts = std::vector<std::pair<const char*, quint64>>;
        Counts afterSecond, afterFifth;
        // Snapshots of the client call counters are taken after the second and fifth posts of the
        // stock query.
        AfterPosts second(dm->Q_Stok, 2, [&] { afterSecond = korvat::client_calls::counts(); });
        AfterPosts fifth(dm->Q_Stok, 5, [&] { afterFifth = korvat::client_calls::counts(); });
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);

        // Between the second card's post and the fifth's: the second's
        // entry, then three cards (each fetched from the source), and the
        // entries of two of them.
        QStringList calls;
        // Both snapshots are assumed to list the same functions in the same order, so index i
        // pairs them; only functions called in between are listed.
        for (std::size_t i = 0; i < afterFifth.size(); ++i)
            if (const quint64 made = afterFifth[i].second - afterSecond[i].second)
                calls << u"%1 %2"_s.arg(QLatin1String(afterFifth[i].first)).arg(made);
        // Six executes: the second card's entry, three inserts and the entries of cards 3 and 4.
        // Three execute2 calls are one generator call per card, and three fetches are one per
        // card.
        QCOMPARE(calls,
                 (QStringList{u"isc_dsql_execute 6"_s, u"isc_dsql_execute2 3"_s, u"isc_dsql_fetch 3"_s}));
        // Six entries, one for each card, because the balance box was on.
        QCOMPARE(h->committedCount(u"T_STOK_HAREKET"_s), 6);
    }

    void anEmptySourceStillEndsWithTheMessages()
    {
        // Nothing is added, so every transfer reads an empty source.
        prepare().detach();
        h->chooseSourceAndTarget();
        h->transfer(h->window->Button1);
        h->transfer(h->window->Button2);
        h->transfer(h->window->Button3);
        QCOMPARE(h->messages().filter(u"aktarıldı"_s),
                 (QStringList{u"Gruplar aktarıldı"_s, u"Stoklar aktarıldı"_s, u"Cariler aktarıldı"_s}));
        // With no rows the bar's maximum and position both stay at zero.
        QCOMPARE(h->window->ProgressBar1->maximumPosition(), 0);
        QCOMPARE(h->window->ProgressBar1->position(), 0);
    }

    void theBarCountsEveryRowNotOnlyThoseTheGridFetched()
    {
        TestDatabase source = prepare();
        addGroups(source, 120);
        source.detach();
        QVERIFY(h->showWindow());
        h->chooseSourceAndTarget();
        h->window->PageControl1->setCurrentWidget(h->window->tbGrubu);
        QCoreApplication::processEvents();
        // The grid fetched fewer than 120 rows, so a bar that followed the grid's count would show
        // a smaller maximum.
        QVERIFY2(dm->qryGrubu.recordCount() < 120, qPrintable(QString::number(dm->qryGrubu.recordCount())));

        QPair<int, int> atTenth;
        {
            const AfterPosts sample(dm->Q_Grubu, 10, [&] {
                atTenth = {h->window->ProgressBar1->position(), h->window->ProgressBar1->maximumPosition()};
            });
            h->transfer(h->window->Button1);
        }
        // At the tenth post the bar stands at 10 of 120, so its maximum comes from the full row
        // count.
        QCOMPARE(atTenth, qMakePair(10, 120));
        QCOMPARE(h->window->ProgressBar1->position(), 120);
        QCOMPARE(h->messages().last(), u"Gruplar aktarıldı"_s);
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 120);
    }

    void aCloseRequestDuringATransferIsRefusedAndTheTransferRunsToItsEnd()
    {
        TestDatabase source = prepare();
        for (int id = 1; id <= 5; ++id)
            addCard(source, id);
        source.detach();
        QVERIFY(h->showWindow());
        h->chooseSourceAndTarget();

        // Starts true so the check below fails if the close lambda never ran.
        bool closed = true;
        {
            // The close is requested in the middle, after the second card is posted.
            const AfterPosts closeMidway(dm->Q_Stok, 2, [&] { closed = h->window->close(); });
            h->transfer(h->window->Button2);
        }
        QVERIFY(!closed);
        QVERIFY(h->window->isVisible());
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        QCOMPARE(h->committedCount(u"T_STOK"_s), 5);
        // The same close request succeeds once the transfer is over.
        QVERIFY(h->window->close());  // once the transfer is over, it closes
    }

    void stockCardsCarryTheirTextFormsAndOnlyActiveCardsAreRead()
    {
        TestDatabase source = prepare();
        addCard(source, 10,
                {{u"STOK_KODU"_s, u"ÇY-01"_s},
                 {u"STOK_ADI"_s, u"Çaykur Rize Turist İğdır"_s},
                 {u"SATIS_FIYATI"_s, 0.1 + 0.2},
                 {u"ALIS_FIYATI"_s, 5e-5},
                 {u"SIRA_NO"_s, -7},
                 {u"GRUBU_ID"_s, 4},
                 {u"GRUBU"_s, u"İçecek"_s},
                 {u"ENVANTER"_s, 12.5},
                 {u"KMP_M2"_s, 1234567890123456789.0},
                 {u"TERAZI_PLU"_s, 2147483647}});
        // Cards 12, 13 and 14 get a flag of 0, 2 and NULL, and none of them reaches the target;
        // only cards 10 and 11 do.
        addCard(source, 11);  // NULL everywhere but the key and the flag
        addCard(source, 12, {}, 0);
        addCard(source, 13, {}, 2);
        addCard(source, 14, {}, QVariant());
        choose(source, kStokGenerator);

        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        const auto rows = h->committed(
            u"select STOK_ID, STOK_KODU, STOK_ADI, SATIS_FIYATI, ALIS_FIYATI, SIRA_NO, GRUBU_ID, GRUBU, "
            "ENVANTER, KMP_M2, TERAZI_PLU, AKTIFLIK from T_STOK order by STOK_ID"_s);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][0].toInt(), 101);
        QCOMPARE(rows[0][1].toString(), u"ÇY-01"_s);
        QCOMPARE(rows[0][2].toString(), u"Çaykur Rize Turist İğdır"_s);
        // 0.1 + 0.2 is 0.30000000000000004 as a double and arrives as 0.3.
        QCOMPARE(rows[0][3].toDouble(), 0.3);  // 15 significant digits
        QCOMPARE(rows[0][4].toDouble(), 5e-5);
        QCOMPARE(rows[0][5].toInt(), -7);
        QVERIFY(rows[0][6].isNull());  // the group travels by name, not by key
        QCOMPARE(rows[0][7].toString(), u"İçecek"_s);
        QVERIFY(rows[0][8].isNull());  // the stock reaches the target only as an entry
        // 1234567890123456789 rounded to 15 significant digits is 1.23456789012346e18.
        QCOMPARE(rows[0][9].toDouble(), 1.23456789012346e18);
        QCOMPARE(rows[0][10].toInt(), 2147483647);
        // The carried card is written active.
        QCOMPARE(rows[0][11].toInt(), 1);
        QCOMPARE(rows[1][0].toInt(), 102);
        // Every data column of card 11 stays NULL in the target.
        for (int column = 1; column < 11; ++column)
            QVERIFY2(rows[1][column].isNull(), qPrintable(QString::number(column)));
        // The check box was off: no opening entries.
        QCOMPARE(h->committedCount(u"T_STOK_HAREKET"_s), 0);
    }

    void openingStockEntriesFollowTheCheckBoxesAndThePriceRule()
    {
        TestDatabase source = prepare();
        // Expected prices: card 1 has SON_ALIS 0 and gets ALIS_FIYATI 12.5, not MALIYET 10. Card 2
        // has SON_ALIS -1 and gets MALIYET 4.0. Card 3 gets SON_ALIS 7.25, and card 4 gets NULL.
        addCard(source, 1,
                {{u"ENVANTER"_s, 5.0}, {u"SON_ALIS"_s, 0.0}, {u"ALIS_FIYATI"_s, 12.5}, {u"MALIYET"_s, 10.0}});
        addCard(source, 2, {{u"ENVANTER"_s, 0.001}, {u"SON_ALIS"_s, -1.0}, {u"MALIYET"_s, 4.0}});
        addCard(source, 3, {{u"ENVANTER"_s, -3.0}, {u"SON_ALIS"_s, 7.25}});
        addCard(source, 4, {});  // no stock, no price
        choose(source, kStokGenerator);

        // All cards: an entry for each, whatever its stock.
        h->window->chStokBakiye->setChecked(true);
        h->transfer(h->window->Button2);
        auto entries = h->committed(
            u"select stok_id, turu_id, kayit_id, fiyat, tarih, giren from t_stok_hareket order by stok_id"_s);
        QCOMPARE(entries.size(), 4);
        // Stock opening entries carry the transfer date at midnight.
        const QDateTime midnight(h->window->transferDate(), QTime(0, 0));
        // Each entry on the key its card received in the target.
        QCOMPARE(entries[0], (QVariantList{101, 8, 1, 12.5, midnight, 5.0}));
        QCOMPARE(entries[1], (QVariantList{102, 8, 1, 4.0, midnight, 0.001}));
        QCOMPARE(entries[2], (QVariantList{103, 8, 1, 7.25, midnight, -3.0}));
        QCOMPARE(entries[3], (QVariantList{104, 8, 1, QVariant(), midnight, 0.0}));

        // Positive stock only: cards 1 and 2, carried again as 105 and 106.
        h->window->ch_PozitifStok->setChecked(true);
        // Only cards 1 (5.0) and 2 (0.001) have positive stock; cards 3 (-3.0) and 4 (none) get no
        // entry.
        h->transferAgain(h->window->Button2, DialogButton::No);
        entries = h->committed(u"select stok_id from t_stok_hareket order by stok_id"_s);
        QCOMPARE(entries.size(), 6);
        QCOMPARE(entries[4][0].toInt(), 105);
        QCOMPARE(entries[5][0].toInt(), 106);
        // All four cards are carried again, so T_STOK holds 8. Only the entries were filtered.
        QCOMPARE(h->committed(u"select count(*) from T_STOK"_s).value(0).value(0).toInt(), 8);

        // The positive-only mark is read only while the balance box is checked.
        h->window->chStokBakiye->setChecked(false);
        QVERIFY(h->window->ch_PozitifStok->isChecked());
        // With the balance box off, no entries are written even though the positive-only box stays
        // checked.
        h->transferAgain(h->window->Button2, DialogButton::No);
        QCOMPARE(h->committedCount(u"T_STOK_HAREKET"_s), 6);
    }

    void aFailedOpeningEntryUndoesThePressAndTheEndOfTheProgramKeepsNothingOfIt()
    {
        // The target's movement columns refuse NULL, so card 2's entry without a price fails.
        TestDatabase source = prepare({}, SchemaOptions{.movementColumnsNotNull = true});
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}, {u"ENVANTER"_s, 1.0}, {u"MALIYET"_s, 3.0}});
        addCard(source, 2, {{u"STOK_KODU"_s, u"K2"_s}, {u"ENVANTER"_s, 1.0}});  // no price: NULL refused
        addCard(source, 3, {{u"STOK_KODU"_s, u"K3"_s}, {u"ENVANTER"_s, 1.0}, {u"MALIYET"_s, 3.0}});
        choose(source);
        h->window->chStokBakiye->setChecked(true);

        h->transfer(h->window->Button2);  // the error box
        const ScriptedDialogs::Call& error = h->dialogs.lastCall();
        QCOMPARE(error.icon, DialogIcon::Error);
        QVERIFY2(error.text.startsWith(u"Stok kartı K2 aktarılamadı:\n"_s), qPrintable(error.text));
        QVERIFY2(error.text.endsWith(u"\nBu aktarımda yazılan kayıtlar geri alındı."_s),
                 qPrintable(error.text));
        QVERIFY(!h->messages().contains(u"Stoklar aktarıldı"_s));
        QVERIFY(h->window->isEnabled());
        // The failed press leaves the stock grid empty.
        QCOMPARE(dm->Q_Stok.recordCount(), 0);  // the grid shows what the target holds

        h->endProgram();
        // Card 1 was posted before the failure, yet nothing of it survives the program's end.
        QCOMPARE(h->committedCount(u"T_STOK"_s), 0);
        QCOMPARE(h->committedCount(u"T_STOK_HAREKET"_s), 0);
    }

    void openingAccountEntriesFollowTheBalance()
    {
        TestDatabase source = prepare();
        // Builds an account row with the same name and the given balance, debit and credit.
        const auto amounts = [](const QVariant& bakiye, const QVariant& borc, const QVariant& alacak) {
            return Row{{u"BAKIYE"_s, bakiye},
                       {u"BORC"_s, borc},
                       {u"ALACAK"_s, alacak},
                       {u"CARI_ADI"_s, u"Gül Şükran Ağaoğlu"_s}};
        };
        // BORC and ALACAK are not used for the entry: account 50 gets 150 from BAKIYE, not 400 or
        // 250.
        addAccount(source, 50, amounts(150.0, 400.0, 250.0));
        addAccount(source, 51, amounts(-80.0, 20.0, 100.0));
        addAccount(source, 52, amounts(0.0, 5.0, 5.0));
        addAccount(source, 53, amounts(QVariant(), QVariant(), QVariant()));
        addAccount(source, 54, amounts(10.0, QVariant(), QVariant()));
        // Account 55 has a flag of 0 and is not carried, which leaves five accounts.
        addAccount(source, 55, {}, 0);
        choose(source, kCariGenerator);

        h->transfer(h->window->Button3);
        QCOMPARE(h->messages().last(), u"Cariler aktarıldı"_s);
        const auto accounts = h->committed(
            u"select CARI_ID, CARI_ADI, BORC, ALACAK, BAKIYE, AKTIFLIK from T_CARI order by CARI_ID"_s);
        QCOMPARE(accounts.size(), 5);
        // The amounts travel in the opening entry alone; the account stays active.
        QCOMPARE(accounts[0],
                 (QVariantList{101, u"Gül Şükran Ağaoğlu"_s, QVariant(), QVariant(), QVariant(), 1}));
        QCOMPARE(accounts[4][0].toInt(), 105);

        const QDateTime when(h->window->transferDate(), pickerTimeOfDay);
        const auto entries = h->committed(
            u"select cari_id, turu_id, tarih, giren, cikan from t_dekont_hareket order by cari_id"_s);
        QCOMPARE(entries.size(), 5);
        // On the accounts' new keys, each opening with its balance.
        QCOMPARE(entries[0], (QVariantList{101, 1, when, 150.0, 0.0}));
        QCOMPARE(entries[1], (QVariantList{102, 2, when, 0.0, 80.0}));
        QCOMPARE(entries[2], (QVariantList{103, QVariant(), when, QVariant(), QVariant()}));
        QCOMPARE(entries[3], (QVariantList{104, QVariant(), when, QVariant(), QVariant()}));
        QCOMPARE(entries[4], (QVariantList{105, 1, when, 10.0, 0.0}));
    }

    void refusedAccountEntriesAreToldOnceAndSummedUpWhenTheOperatorGoesOn()
    {
        // The target's entry table refuses every insert.
        TestDatabase source = prepare({}, SchemaOptions{.dekontRefusesInserts = true});
        addAccount(source, 1, {{u"CARI_KODU"_s, u"C01"_s}, {u"BAKIYE"_s, 1.0}});
        addAccount(source, 2, {{u"CARI_KODU"_s, u"C02"_s}, {u"BAKIYE"_s, -1.0}});
        addAccount(source, 3);
        choose(source);

        // Answers, in order: Yes to the confirmation, Yes to go on after the first refused entry,
        // and Ok to the closing message.
        h->dialogs.press(DialogButton::Yes).press(DialogButton::Yes).press(DialogButton::Ok);
        h->window->Button3->click();
        const QStringList messages = h->messages();
        // Three messages for three refused entries: the question is asked only once.
        QCOMPARE(messages.size(), 3);  // the confirmation, one question, the closing message
        QVERIFY2(messages[1].startsWith(u"Sanırım bir sorun oluştu\nC01: "_s), qPrintable(messages[1]));
        QVERIFY(messages[1].endsWith(u"\nDevam edilsin mi?"_s));
        // The second-to-last call is that single question, a Yes/No box.
        QCOMPARE(h->dialogs.calls()[h->dialogs.calls().size() - 2].buttons, DialogButtons::YesNo);
        // The summary counts all three accounts, including account 3 with no balance, and lists
        // the one without a code last.
        QCOMPARE(messages[2],
                 u"Cariler aktarıldı\n3 cari hesabın açılış hareketi yazılamadı:\nC01, C02, (kodsuz)"_s);
        QCOMPARE(h->committedCount(u"T_CARI"_s), 3);
        QCOMPARE(h->committedCount(u"T_DEKONT_HAREKET"_s), 0);
    }

    void answeringNoToARefusedAccountEntryKeepsNothingOfThePress()
    {
        TestDatabase source = prepare({}, SchemaOptions{.dekontRefusesInserts = true});
        addAccount(source, 1, {{u"BAKIYE"_s, 1.0}});
        addAccount(source, 2, {{u"BAKIYE"_s, 2.0}});
        choose(source);

        // Answering No at the question stops the press; Ok answers the rollback message.
        h->dialogs.press(DialogButton::Yes).press(DialogButton::No).press(DialogButton::Ok);
        h->window->Button3->click();
        QCOMPARE(h->messages().last(), u"Bu aktarımda yazılan kayıtlar geri alındı."_s);
        // The account grid is left empty after the rollback.
        QCOMPARE(dm->Q_Cari.recordCount(), 0);
        h->endProgram();
        QCOMPARE(h->committedCount(u"T_CARI"_s), 0);
    }

    void aCommitThatFailsShowsItsErrorAndNoSuccess_data()
    {
        QTest::addColumn<bool>("groups");
        QTest::addRow("groups") << true;
        QTest::addRow("stock cards") << false;
    }

    void aCommitThatFailsShowsItsErrorAndNoSuccess()
    {
        QFETCH(bool, groups);
        LoopbackServer& server = loopbackServer();
        TestDatabase source = prepare();
        if (groups)
            addGroup(source, 1);
        else
            addCard(source, 1);
        source.detach();
        h->targetPath = server.createDatabase(u"commit.fdb"_s);
        h->chooseSourceAndTarget();

        // The server goes away after the row is posted and before the commit.
        {
            // The server is killed after the first post and before the commit.
            const AfterPosts killer(groups ? dm->Q_Grubu : dm->Q_Stok, 1, [&server] { server.kill(); });
            h->transfer(groups ? h->window->Button1 : h->window->Button2);
        }

        QVERIFY(h->messages().filter(u"aktarıldı"_s).isEmpty());
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        // Restarted so the committed counts below can be read at all.
        server.start();
        QCOMPARE(h->committedCount(u"T_GRUBU"_s) + h->committedCount(u"T_STOK"_s), 0);
    }

    void aTargetAServerHoldsOpenIsChosenByItsPathAndCarriedIntoThroughTheServer()
    {
        // Skipped where the server runs under Wine on a Linux host, as the skip message explains.
        if (serversRunOnAnotherSystem())
            QSKIP(
                "the server on Wine's Linux host holds the file against nobody: this program's engine opens "
                "it by its path all the same");
        LoopbackServer& server = loopbackServer();
        TestDatabase source = prepare();
        addCard(source, 1);
        source.detach();
        // The test keeps its own connection through the server, so the server holds the file open
        // during the transfer.
        TestDatabase held = TestDatabase::attach(server.createDatabase(u"held.fdb"_s));
        h->targetPath = server.databasePath(u"held.fdb"_s);
        dm->IBDatabase2.setLocalServerPort(server.port());
        h->chooseSourceAndTarget();
        // The target edit shows the path exactly as chosen.
        QCOMPARE(h->window->edtHedefDatabase->text(), h->targetPath);

        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        // The new row is visible through the server's connection.
        QCOMPARE(held.rowCount(u"T_STOK"_s), 1);
    }

    void aSecondPressAsksAboutTheCardsAlreadyCarried_data()
    {
        QTest::addColumn<DialogButton>("answer");
        QTest::addColumn<QStringList>("codesAfter");
        QTest::addColumn<int>("entriesAfter");
        QTest::newRow("Enter: only the missing")
            << DialogButton::Yes << QStringList{u"K1"_s, u"K2"_s, u"K3"_s} << 3;
        QTest::newRow("all again, confirmed")
            << DialogButton::No << QStringList{u"K1"_s, u"K1"_s, u"K2"_s, u"K2"_s, u"K3"_s} << 5;
        QTest::newRow("Escape: nothing") << DialogButton::Cancel << QStringList{u"K1"_s, u"K2"_s} << 2;
    }

    void aSecondPressAsksAboutTheCardsAlreadyCarried()
    {
        QFETCH(DialogButton, answer);
        QFETCH(QStringList, codesAfter);
        QFETCH(int, entriesAfter);
        TestDatabase source = prepare();
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}, {u"ENVANTER"_s, 1.0}});
        addCard(source, 2, {{u"STOK_KODU"_s, u"K2"_s}, {u"ENVANTER"_s, 2.0}});
        choose(source);
        h->window->chStokBakiye->setChecked(true);
        h->transfer(h->window->Button2);

        // A card the old year added late, and the operator presses again.
        addCard(TestDatabase::attach(h->sourcePath), 3, {{u"STOK_KODU"_s, u"K3  "_s}, {u"ENVANTER"_s, 3.0}});
        h->chooseSource(h->sourcePath);
        h->transferAgain(h->window->Button2, answer);
        const ScriptedDialogs::Call asked = h->choices().first();
        QCOMPARE(asked.caption, u"Stok"_s);
        QCOMPARE(asked.choice.buttons,
                 (QStringList{u"Yalnız eksikleri aktar"_s, u"Hepsini yeniden aktar"_s, u"Vazgeç"_s}));
        QCOMPARE(asked.choice.defaultButton, 0);
        QCOMPARE(asked.choice.escapeButton, 2);
        // The counts come from three source cards, two of which were carried by the first press,
        // leaving one missing.
        QCOMPARE(asked.text, u"Kaynaktaki 3 kaydın 2 tanesi aynı koduyla hedefte zaten var.\n"
                             "Yalnız eksikleri aktar: 1 kayıt aktarılır.\n"
                             "Hepsini yeniden aktar: 3 kayıt aktarılır; 2 kayıt hedefte iki kez olur.\n"
                             "Vazgeç: hiçbir şey aktarılmaz."_s);
        QStringList codes;
        for (const QVariantList& row : h->committed(u"select STOK_KODU from T_STOK order by STOK_KODU"_s))
            codes << row[0].toString().trimmed();
        QCOMPARE(codes, codesAfter);
        QCOMPARE(h->committedCount(u"T_STOK_HAREKET"_s), entriesAfter);
        // Carrying only the missing card sets the bar's maximum to 1.
        if (answer == DialogButton::Yes)
            QCOMPARE(h->window->ProgressBar1->maximumPosition(), 1);
    }

    void carryingAllAgainIsAskedOnceMoreWithNothingAsItsDefault()
    {
        TestDatabase source = prepare();
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}});
        addCard(source, 2, {{u"STOK_KODU"_s, u"K2"_s}});
        choose(source);
        h->transfer(h->window->Button2);

        // Enter at the second question leaves everything as it was.
        h->dialogs.press(DialogButton::Yes).pressButton(u"Hepsini yeniden aktar"_s).pressEnter();
        h->window->Button2->click();
        const ScriptedDialogs::Call again = h->choices().last();
        QCOMPARE(again.text, u"Hepsi yeniden aktarılırsa hedefte 2 kayıt iki kez olur; açılış hareketleri de "
                             "iki kez yazılır.\nYine de hepsi yeniden aktarılsın mı?"_s);
        QCOMPARE(again.choice.buttons, (QStringList{u"Hepsini yeniden aktar"_s, u"Vazgeç"_s}));
        QCOMPARE(again.choice.defaultButton, 1);
        QCOMPARE(again.choice.escapeButton, 1);
        h->endProgram();
        // Still two cards: Enter at the second question carried nothing.
        QCOMPARE(h->committedCount(u"T_STOK"_s), 2);
    }

    void eachTransferTellsItsCountsInTheStatusLineAndOnTheBar()
    {
        TestDatabase source = prepare();
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}, {u"ENVANTER"_s, 5.0}});
        addCard(source, 2, {{u"STOK_KODU"_s, u"K2"_s}, {u"ENVANTER"_s, -1.0}});
        choose(source);
        h->window->chStokBakiye->setChecked(true);
        h->window->ch_PozitifStok->setChecked(true);
        h->transfer(h->window->Button2);
        // Two cards and one entry, since K2's stock of -1 is left out by the positive-only box.
        QCOMPARE(h->window->lblDurum->text(), u"Stok: 2 kart, 1 açılış hareketi"_s);
        QVERIFY(h->window->ProgressBar1->isTextVisible());
        QCOMPARE(h->window->ProgressBar1->text(), u"2 / 2"_s);
    }

    void deletingATargetRowAsksUnderTheApplicationsTitle()
    {
        TestDatabase source = prepare();
        addGroup(source, 1);
        choose(source);
        h->transfer(h->window->Button1);
        // Cancel answers the delete question, so the row stays.
        h->dialogs.press(DialogButton::Cancel);
        h->window->DBGrid3->setFocus();
        // Ctrl+Delete on the target grid raises the delete question.
        QTest::keyClick(h->window->DBGrid3, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(h->dialogs.lastCall().text, u"Delete record?"_s);
        QCOMPARE(h->dialogs.lastCall().caption, QString());  // the box puts the application's title there
    }

    void theTargetIsBackedUpOnceBeforeTheFirstTransferWritesIntoIt()
    {
        TestDatabase source = prepare();
        addGroup(source, 1);
        addCard(source, 1);
        choose(source);
        // This group is written straight into the target after it is chosen and before any
        // transfer, so the backup must contain it.
        addGroup(h->attachTarget(), 50, {{u"GRUBU"_s, u"Eski yıl"_s}});  // what the backup must hold

        h->transfer(h->window->Button1);
        h->transfer(h->window->Button2);
        const QStringList backups = QDir(h->settings.backupFolder).entryList({u"HEDEF-*.fbk"_s});
        // Two transfers left one backup file.
        QCOMPARE(backups.size(), 1);
        const QString backup = QDir(h->settings.backupFolder).filePath(backups.first());
        QCOMPARE(h->window->lblYedek->text(), u"Son yedek: %1"_s.arg(QDir::toNativeSeparators(backup)));

        // Restores the backup into GERI.FDB with gbak, with a 60 second limit.
        const ServerToolRun gbak = runServerTool(
            {hostPath(systemFile(u"/usr/bin/gbak"_s)), u"-c"_s, u"-user"_s, u"SYSDBA"_s, u"-password"_s,
             u"quietbolt"_s, hostPath(backup), hostPath(h->path(u"GERI.FDB"_s))},
            {{u"LC_ALL"_s, u"C.UTF-8"_s}}, {}, QFileInfo(h->path(u"GERI.FDB"_s)).absolutePath(), 60000);
        QVERIFY2(gbak.finished && gbak.exitCode == 0, qPrintable(gbak.output));
        // Only the pre-existing group is in the restored file, so the backup was taken before the
        // first transfer wrote anything.
        QCOMPARE(TestDatabase::attach(h->path(u"GERI.FDB"_s)).query(u"select GRUBU from T_GRUBU"_s),
                 (QList<QVariantList>{{u"Eski yıl"_s}}));
    }

    void aBackupThatFailsStopsTheTransferBeforeAnythingIsWritten()
    {
        TestDatabase source = prepare();
        addGroup(source, 1);
        choose(source);
        // A plain file at the folder's path stands where the backup folder should be created.
        QFile blocker(h->settings.backupFolder);  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        h->transfer(h->window->Button1);
        QVERIFY2(h->messages().last().startsWith(u"Hedef veritabanının yedeği alınamadı: "_s),
                 qPrintable(h->messages().last()));
        h->endProgram();
        // The failed backup stopped the transfer before anything was committed.
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 0);
    }

    void aFailedPressMendedAndPressedAgainCarriesEachCardOnce()
    {
        // SIRA_NO is a smallint in the target, so 40000, above 32767, cannot be converted.
        TestDatabase source = prepare({}, SchemaOptions{.stokSiraNoSmallInt = true});
        addCard(source, 1, {{u"STOK_KODU"_s, u"A1"_s}, {u"SIRA_NO"_s, 7}});
        // Its number fails to convert after five fields of the card were set.
        addCard(source, 2, {{u"STOK_KODU"_s, u"B2"_s}, {u"SIRA_NO"_s, 40000}});
        choose(source);

        h->transfer(h->window->Button2);
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        QVERIFY(h->dialogs.lastCall().text.startsWith(u"Stok kartı B2 aktarılamadı:\n"_s));
        QVERIFY(h->dialogs.lastCall().text.contains(u"'SIRA_NO'"_s));

        // The cause mended in the source, the operator presses again.
        h->window->unbindDataSources();
        dm->IBDatabase1.close();
        TestDatabase::attach(h->sourcePath).exec(u"update T_STOK set SIRA_NO = 8 where STOK_ID = 2"_s);
        h->window->bindDataSources(*dm);
        h->chooseSource(h->sourcePath);
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        h->endProgram();
        // Each card appears once, and B2 has its mended number.
        QCOMPARE(h->committed(u"select STOK_KODU, SIRA_NO from T_STOK order by STOK_KODU"_s),
                 (QList<QVariantList>{{u"A1"_s, 7}, {u"B2"_s, 8}}));
    }
};

UI_TEST(TransferTest);
#include "TransferTest.moc"
