// A press beside another carrier, after the target was mended by another
// program, after its server was lost, and stopped while it prepares: through
// the window, on real databases, the target held by a server where the
// case needs one.
#include "carryover/CarrierLock.h"
#include "data/client/Connection.h"
#include "data/domain/ConnectionSettings.h"
#include "tests/fixtures/SharedServer.h"
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"
#include "ui/TransferGuard.h"

#include <QCheckBox>
#include <QDir>
#include <QTest>

using korvat::test::addAccount;
using korvat::test::addCard;
using korvat::test::addGroup;
using korvat::test::LoopbackServer;
using korvat::test::loopbackServer;
using korvat::test::TestDatabase;

namespace {

// Another carrier's attachment to the target, as a second window has it.
struct OtherCarrier {
    // Opens a second connection of its own to the target with the user parameters, so a lock taken
    // through it stands apart from the window's connection, as a second window's would.
    explicit OtherCarrier(const QString& target)
        : connection(u"Diger"_s, dm->IBDatabase2.sharedClient(), target)
    {
        connection.setParams(korvat::connection_settings::userParams());
        connection.open();
    }
    // Whether it could take the lock now.
    bool mayCarry()
    {
        // The lock lives only inside this block, so asking never keeps it. A Busy throw counts the
        // same as a lock that is not held: either way this carrier may not carry now.
        try {
            CarrierLock lock(connection);
            return lock.held();
        } catch (const CarrierLock::Busy&) {
            return false;
        }
    }
    korvat::Connection connection;
};

}  // namespace

class CarrierTest : public WindowTestCase {
    Q_OBJECT

private:
    // A source of three coded cards; the target `targetName` on the server.
    QString prepareOnServer(const QString& targetName)
    {
        // Three cards coded K1 to K3. The source is detached before the window chooses source and
        // target, and the target is made on the loopback server so that two connections can hold
        // it at once.
        TestDatabase source = h->createSource();
        for (int id = 1; id <= 3; ++id)
            addCard(source, id, {{u"STOK_KODU"_s, u"K%1"_s.arg(id)}, {u"STOK_ADI"_s, u"Ürün %1"_s.arg(id)}});
        source.detach();
        h->targetPath = loopbackServer().createDatabase(targetName);
        h->chooseSourceAndTarget();
        return h->targetPath;
    }

    QStringList committedCodes(const QString& sql)
    {
        // Each code is trimmed so the list compares as bare codes: a stored "K1 " reads as "K1".
        QStringList codes;
        for (const QVariantList& row : h->committed(sql))
            codes << row.value(0).toString().trimmed();
        return codes;
    }

private slots:
    void aPressWhileAnotherCarriesIsRefusedAndAfterItsCommitCarriesOnlyTheRest()
    {
        const QString target = prepareOnServer(u"kilit1.fdb"_s);
        OtherCarrier other(target);
        {
            // While the other connection holds the lock, the press must be refused with the lock's
            // own message, and no card may be committed.
            CarrierLock held(other.connection);
            h->transfer(h->window->Button2);
            QCOMPARE(h->messages().last(), CarrierLock::Busy::message());
            QCOMPARE(h->committedCount(u"T_STOK"_s), 0);
            // The other carrier commits its card before it lets go.
            addCard(TestDatabase::attach(target), 50, {{u"STOK_KODU"_s, u"K2"_s}});
        }
        // Yes answers the box about the one shared code (K2 of 3), so only K1 and K3 are carried:
        // three codes in all, with no second K2.
        h->transferAgain(h->window->Button2, DialogButton::Yes);
        QVERIFY(h->choices().last().text.startsWith(u"Kaynaktaki 3 kaydın 1 tanesi aynı koduyla"_s));
        QCOMPARE(committedCodes(u"select STOK_KODU from T_STOK order by STOK_KODU"_s),
                 (QStringList{u"K1"_s, u"K2"_s, u"K3"_s}));
    }

    void anotherCarrierIsRefusedWhileAPressCarriesAndAfterwardsSeesItsRows()
    {
        const QString target = prepareOnServer(u"kilit2.fdb"_s);
        OtherCarrier other(target);
        bool refusedMeanwhile = false;
        {
            // After the press posts its first card, the other connection tries the lock; it must
            // be refused at that point.
            const AfterPosts during(dm->Q_Stok, 1, [&] { refusedMeanwhile = !other.mayCarry(); });
            h->transfer(h->window->Button2);
        }
        QVERIFY(refusedMeanwhile);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        // Let go with the press, and nothing of the lock stored.
        QVERIFY(other.mayCarry());
        QVERIFY(h->committedValue(u"select RDB$DESCRIPTION from RDB$DATABASE"_s).isNull());
        QCOMPARE(h->committedCount(u"T_STOK"_s), 3);
    }

    void rowsWithoutACodeAreFoundByTheirFieldsAndInactiveAccountsCount()
    {
        TestDatabase source = h->createSource();
        addGroup(source, 1, {{u"GRUBU"_s, u"Süt"_s}});
        addGroup(source, 2);  // no name
        addCard(source, 1, {{u"STOK_ADI"_s, u"Peynir"_s}});
        addCard(source, 2, {{u"STOK_ADI"_s, u"Yoğurt"_s}});
        addCard(source, 3, {{u"STOK_KODU"_s, u"K3"_s}});
        for (int id = 1; id <= 3; ++id)
            addAccount(source, id, {{u"CARI_KODU"_s, u"C%1"_s.arg(id)}});
        source.detach();
        TestDatabase target = h->createTarget();
        // Made inactive in the new year, and carried with no AKTIFLIK at all.
        addAccount(target, 71, {{u"CARI_KODU"_s, u"C1"_s}}, 0);
        addAccount(target, 72, {{u"CARI_KODU"_s, u"C2"_s}}, QVariant());
        // A card with no code, found only by its fields: Peynir matches source card 1.
        addCard(target, 70, {{u"STOK_ADI"_s, u"Peynir"_s}});
        target.detach();
        h->chooseSourceAndTarget();

        // Yes skips C1 and C2, so only C3 is carried. That gives 3 accounts and a single opening
        // entry.
        h->transferAgain(h->window->Button3, DialogButton::Yes);
        QVERIFY(h->choices().last().text.startsWith(u"Kaynaktaki 3 kaydın 2 tanesi aynı koduyla"_s));
        // Peynir is found as a codeless match and skipped, so Yoğurt and K3 are carried and T_STOK
        // holds 3 rows.
        h->transferAgain(h->window->Button2, DialogButton::Yes);
        QVERIFY(h->choices().last().text.startsWith(
            u"Kaynaktaki 3 kaydın 1 tanesi hedefte zaten var: 0 tanesi aynı koduyla, 1 kodsuz kayıt"_s));
        // The first group press carries both groups, including the unnamed one. The second press,
        // answered Yes, finds both (one by code, one by fields) and adds none, so the count stays
        // 2.
        h->transfer(h->window->Button1);
        h->transferAgain(h->window->Button1, DialogButton::Yes);
        // All three cards are now present, so Yes carries nothing more.
        h->transferAgain(h->window->Button2, DialogButton::Yes);

        QCOMPARE(h->committedCount(u"T_CARI"_s), 3);
        QCOMPARE(h->committedCount(u"T_DEKONT_HAREKET"_s), 1);
        QCOMPARE(h->committedCount(u"T_STOK"_s), 3);
        QCOMPARE(h->committedCount(u"T_GRUBU"_s), 2);
    }

    void aTargetMendedByAnotherProgramTakesTheNextPressWithoutChoosingItAgain()
    {
        TestDatabase source = h->createSource();
        for (int id = 1; id <= 3; ++id)
            addAccount(source, id, {{u"CARI_KODU"_s, u"C%1"_s.arg(id)}, {u"BAKIYE"_s, 10.0 * id}});
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}, {u"ENVANTER"_s, 5.0}});
        source.detach();
        TestDatabase target = h->createTarget();
        // The check forbids any GIREN value, so the opening entry for the card with stock 5 fails.
        // Dropping ADRES makes the account press fail as well.
        target.exec(u"alter table T_STOK_HAREKET add constraint GIREN_YOK check (GIREN is null)"_s);
        target.exec(u"alter table T_CARI drop ADRES"_s);
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(true);

        h->transfer(h->window->Button2);
        h->transfer(h->window->Button3);
        // Both failed presses leave nothing committed.
        QCOMPARE(h->committedCount(u"T_STOK"_s) + h->committedCount(u"T_CARI"_s), 0);

        // The target is mended through the test's own attachment. The window is not given the
        // target again before the next presses.
        target.exec(u"alter table T_STOK_HAREKET drop constraint GIREN_YOK"_s);
        target.exec(u"alter table T_CARI add ADRES varchar(100)"_s);
        h->transfer(h->window->Button2);
        QCOMPARE(h->messages().last(), u"Stoklar aktarıldı"_s);
        h->transfer(h->window->Button3);
        QCOMPARE(h->messages().last(), u"Cariler aktarıldı"_s);
        // Results: one stock entry for the single card, three accounts, and one opening entry for
        // each account.
        QCOMPARE(h->committedCount(u"T_STOK_HAREKET"_s), 1);
        QCOMPARE(h->committedCount(u"T_CARI"_s), 3);
        QCOMPARE(h->committedCount(u"T_DEKONT_HAREKET"_s), 3);
    }

    void aStopDuringTheLookupEndsThePressBeforeItAsksBacksUpOrWrites()
    {
        // Every card in the target already: a lookup read to its end would ask about them.
        const QString cards = u"execute block as declare i integer = 1; begin while (i <= 3000) do begin "
                              "insert into T_STOK (STOK_ID, STOK_KODU, AKTIFLIK) values (:i, 'K' || :i, 1); "
                              "i = i + 1; end end"_s;
        // Both databases get cards K1 to K3000, so a lookup that read to the end would ask about
        // all of them.
        h->createSource().exec(cards);
        h->createTarget().exec(cards);
        h->chooseSourceAndTarget();
        // The stop comes as a termination signal's does, when the bar
        // first shows the target's reading.
        ProgressBar* bar = h->window->ProgressBar1;
        QStringList steps;
        // Used as the connection's context, so the lambda is disconnected when this object goes
        // out of scope at the end of the test.
        const QObject watching;
        connect(bar, &QProgressBar::valueChanged, &watching, [&] {
            // valueChanged fires on every step, so each phase is recorded only the first time it
            // appears.
            if (bar->phase().isEmpty() || (!steps.isEmpty() && steps.last() == bar->phase()))
                return;
            steps << bar->phase();
            if (bar->phase() == u"Hedefteki kayıtlar okunuyor …"_s)
                h->window->findChild<TransferGuard*>(QString(), Qt::FindDirectChildrenOnly)->stopAtNextRow();
        });

        // Zero messages are expected after the confirmation: the stop must end the press before
        // any question or report.
        h->transfer(h->window->Button2, 0);  // the confirmation alone: nothing asked or told after it
        QCOMPARE(steps,
                 (QStringList{u"Kaynaktaki kayıtlar okunuyor …"_s, u"Hedefteki kayıtlar okunuyor …"_s}));
        // Only the target's own 3000 cards remain. The generator still at 0 shows no keys were
        // drawn, and the empty backup folder shows no backup was made.
        QCOMPARE(h->committedCount(u"T_STOK"_s), 3000);
        QCOMPARE(h->attachTarget().generatorValue(u"T_STOK_STOK_ID_GEN"_s), 0);
        QVERIFY(QDir(h->settings.backupFolder).isEmpty());
        QVERIFY(bar->phase().isEmpty());
    }

    void aPressAfterTheServerWasLostOffersToAttachAgainAndGoesOn()
    {
        LoopbackServer& server = loopbackServer();
        prepareOnServer(u"kayip.fdb"_s);
        server.kill();
        server.start();

        // The answer is set before the press, because the question about attaching again comes
        // during it.
        h->dialogs.press(DialogButton::Yes);  // attach again
        h->transfer(h->window->Button2);
        const QStringList messages = h->messages();
        // The first message reports the lost connection and offers to attach again. The last one
        // shows the press then carried all three cards.
        QVERIFY(messages.first().startsWith(u"Hedef veritabanıyla bağlantı koptu"_s));
        QVERIFY(messages.first().endsWith(u"Aynı dosyaya yeniden bağlanılsın mı?"_s));
        QCOMPARE(messages.last(), u"Stoklar aktarıldı"_s);
        QCOMPARE(h->committedCount(u"T_STOK"_s), 3);
    }
};

UI_TEST(CarrierTest);
#include "CarrierTest.moc"
