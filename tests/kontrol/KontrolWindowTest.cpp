// A target carried by the real window, then checked by Korvat_Kontrol.
#include "CarriedDatabases.h"
#include "Kontrol.h"
#include "RandomDatabases.h"
#include "UiTest.h"
#include "WindowHarness.h"

#include <QCheckBox>

class KontrolWindowTest : public WindowTestCase {
    Q_OBJECT

private:
    // Carries the source with the three buttons (stock balances on), ends
    // the program and checks the pair; returns what the check printed.
    QString carryAndCheck()
    {
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(true);
        h->transfer(h->window->Button1);
        h->transfer(h->window->Button2);
        h->transfer(h->window->Button3);
        [&] { QCOMPARE(h->messages().last(), u"Cariler aktarıldı"_s); }();
        h->endProgram();

        korvat::kontrol::Options options;
        options.source = h->sourcePath;
        options.target = h->targetPath;
        options.stockEntries = korvat::kontrol::StockEntries::All;
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int verdict = korvat::kontrol::runKontrol(options, outStream, errStream);
        [&] { QVERIFY2(verdict == korvat::kontrol::Matches, qPrintable(out + err)); }();
        return out;
    }

private slots:
    void aTargetTheWindowCarriedIntoChecksClean()
    {
        korvat::test::createCarryOverSource(h->sourcePath);
        {
            korvat::test::TestDatabase own = h->createTarget();
            korvat::test::fillRandomTarget(own, 7);
        }
        const QString out = carryAndCheck();
        QVERIFY2(out.contains(h->window->transferDate().toString(u"dd.MM.yyyy"_s)), qPrintable(out));
    }

    // Only the columns a carry-over writes are the check's business.
    void aTargetWhoseMovementTablesHaveTheirOwnKeyDefaultsAndTriggersChecksClean()
    {
        korvat::test::createCarryOverSource(h->sourcePath);
        korvat::test::TestDatabase target = h->createTarget(korvat::test::SchemaOptions{
            .cariWithDefaultAndComputed = true, .movementTablesOfTheProduct = true});
        target.exec(u"create trigger T_STOK_HAREKET_NOTE for T_STOK_HAREKET before insert "
                    "as begin new.KULLANICI = 'DEVIR'; end"_s);
        target.detach();
        carryAndCheck();
    }
};

UI_TEST(KontrolWindowTest);
#include "KontrolWindowTest.moc"
