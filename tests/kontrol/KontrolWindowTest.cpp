// A target carried by the real window, then checked by Korvat_Kontrol.
#include "kontrol/Kontrol.h"
#include "kontrol/ReportPdf.h"
#include "tests/fixtures/RandomDatabases.h"
#include "tests/kontrol/CarriedDatabases.h"
#include "tests/kontrol/ReportReaders.h"
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"
#include "tools/DemoSource.h"
#include "tools/builder/MasterRows.h"

#include "ui/KontrolDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

#include <sys/stat.h>

using korvat::test::pdfText;
using korvat::test::TestDatabase;

// Each slot drives the real TL_Devir window through the harness `h`, whose queued answers stand in
// for the operator at each dialog; check() opens the Kontrol dialog over the window's databases.
class KontrolWindowTest : public WindowTestCase {
    Q_OBJECT

private:
    // Carries the source with the three buttons (stock balances on), ends
    // the program and checks the pair; returns what the check printed.
    QString carryAndCheck()
    {
        // The three buttons carry groups, cards and accounts in this order, with stock balances
        // on.
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(true);
        h->transfer(h->window->Button1);
        h->transfer(h->window->Button2);
        h->transfer(h->window->Button3);
        // QCOMPARE returns from the function it is in on failure, so it is wrapped in a lambda
        // returning void inside this function that returns a QString.
        [&] { QCOMPARE(h->messages().last(), u"Cariler aktarıldı"_s); }();
        // The program is ended before the command-line check opens the same two files.
        h->endProgram();

        korvat::kontrol::Options options;
        options.source = h->sourcePath;
        options.target = h->targetPath;
        options.stockEntries = korvat::kontrol::StockEntries::All;
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int verdict = korvat::kontrol::runKontrol(options, outStream, errStream);
        // The whole output goes into the failure message, so a differing verdict shows its
        // differences.
        [&] { QVERIFY2(verdict == korvat::kontrol::Matches, qPrintable(out + err)); }();
        return out;
    }

    static int odsOf(const QString& database)
    {
        // MON$ODS_MAJOR is the Firebird on-disk structure's major version, read through the
        // database's monitoring table.
        return TestDatabase::attach(database).scalar(u"select MON$ODS_MAJOR from MON$DATABASE"_s).toInt();
    }

    // Presses "Kontrol" and hands its dialog to `inspect`, as the operator
    // sees it; `answers` queues the answers of the dialogs opened from it.
    void check(const std::function<void(KontrolDialog&)>& inspect, const std::function<void()>& answers = {})
    {
        // The handler is queued before the click, so it gets the dialog the click opens; the
        // answers are queued after it, for the dialogs opened from it.
        h->dialogs.act([&](QDialog& dialog) { inspect(static_cast<KontrolDialog&>(dialog)); });
        if (answers)
            answers();
        h->window->btnKontrol->click();
    }

    static QString cell(QTableWidget* table, const QString& label, int column)
    {
        // Finds the row by its vertical header; a missing row gives a marker text, so QCOMPARE
        // shows which label was not there.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->verticalHeaderItem(row)->text() == label)
                return table->item(row, column)->text();
        return u"<no line %1>"_s.arg(label);
    }

    // The program's settings file one of the test's own, remembering the
    // company the reports name; the user's own again when the test ends.
    auto ownSettings(const QString& company)
    {
#ifdef Q_OS_WIN
        // Windows keeps them in the user's registry key, which no path
        // moves: the key is emptied for the test and filled again after it.
        QSettings user(u"Korvat"_s, u"Korvat Devir"_s);
        // Every key is copied and the key emptied, so the test sees no company the user had saved;
        // the guard puts each value back.
        QVariantMap earlier;
        for (const QString& key : user.allKeys())
            earlier.insert(key, user.value(key));
        user.clear();
        if (!company.isEmpty())
            user.setValue(u"FirmaAdi"_s, company);
        return qScopeGuard([earlier] {
            QSettings restored(u"Korvat"_s, u"Korvat Devir"_s);
            restored.clear();
            for (auto value = earlier.cbegin(); value != earlier.cend(); ++value)
                restored.setValue(value.key(), value.value());
        });
#else
        // The user's settings folder as it stands now, XDG_CONFIG_HOME or its default, remembered
        // so the guard can point QSettings back at it.
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + u"/.config"_s);
        // QSettings for the user scope now reads and writes under the test's own folder "ayarlar".
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, h->path(u"ayarlar"_s));
        if (!company.isEmpty())
            QSettings(u"Korvat"_s, u"Korvat Devir"_s).setValue(u"FirmaAdi"_s, company);
        // The guard must be kept in a variable by the caller, so the settings are put back when
        // the test ends.
        return qScopeGuard(
            [configHome] { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome); });
#endif
    }

    // The demo's source and an empty target chosen, stock balances on.
    void chooseTheDemo()
    {
        {
            // The block ends the source's handle before the window opens the file.
            TestDatabase source = h->createSource();
            korvat::demo::fillDemoSource(source);
        }
        h->createTarget();
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(true);
    }

    // A source carried by the fixtures, both chosen in the window on the carry-over date.
    void chooseCarriedPair()
    {
        korvat::test::createCarryOverSource(h->sourcePath);
        korvat::test::createCarriedTarget(h->sourcePath, h->targetPath);
        h->chooseSourceAndTarget();
        // The picker is put on the carry-over date of the fixtures' opening entries.
        h->window->DateTimePicker1->setDate(korvat::test::kCarryOverDate);
        h->window->chStokBakiye->setChecked(true);
    }

private slots:
    void beforeTheFirstTransferTheCheckPreviewsEveryRowAsMissing()
    {
        korvat::test::createCarryOverSource(h->sourcePath);
        h->createTarget();
        // The button stays disabled until both files are chosen.
        QVERIFY(!h->window->btnKontrol->isEnabled());
        h->chooseSourceAndTarget();
        QVERIFY(h->window->btnKontrol->isEnabled());
        h->window->chStokBakiye->setChecked(true);
        check([](KontrolDialog& dialog) {
            QCOMPARE(cell(dialog.summary, u"Stok kartları"_s, 0), u"4"_s);
            // Nothing carried yet: the target's 0 less the source's 4 cards.
            QCOMPARE(cell(dialog.summary, u"Stok kartları"_s, 2), u"-4"_s);
            // Turkish number forms whatever the machine's locale, as the report writes them.
            QCOMPARE(cell(dialog.summary, u"Stok miktarı (birimsiz)"_s, 0), u"31"_s);
            QCOMPARE(cell(dialog.summary, u"Bakiye toplamı"_s, 0), u"65,50"_s);
            // 3 groups, 4 cards and 4 accounts, each reported missing.
            QCOMPARE(dialog.differences->model()->rowCount(), 3 + 4 + 4);
            dialog.filterByKind(u"Eksik stok kartı"_s);
            QCOMPARE(dialog.differences->model()->rowCount(), 4);
        });
    }

    void onTheDemoDatabasesThePreviewTheCarryOverAndTheMendingCheckAsTheyShould()
    {
        chooseTheDemo();
        check([](KontrolDialog& dialog) {
            // Every row of the demo is missing before the first transfer.
            QCOMPARE(dialog.differences->model()->rowCount(), 12 + 22 + 13);
            QCOMPARE(cell(dialog.summary, u"Stok kartları"_s, 0), u"22"_s);
        });
        for (QPushButton* button : {h->window->Button1, h->window->Button2, h->window->Button3})
            h->transfer(button);
        // Right after the window's own carry-over the check must be clean.
        check([](KontrolDialog& dialog) { QVERIFY(dialog.record().outcome.differences.empty()); });

        // Every source account's balance rises by 10, and the source is chosen again so the window
        // reads it anew.
        TestDatabase::attach(h->sourcePath).exec(u"update T_CARI set BAKIYE = BAKIYE + 10"_s);
        h->chooseSource(h->sourcePath);
        check(
            [](KontrolDialog& dialog) {
                // One difference for each account whose balance changed.
                QCOMPARE(dialog.differences->model()->rowCount(), 13);
                dialog.mendButton->click();
                QVERIFY(dialog.record().outcome.differences.empty());
            },
            [&] { h->dialogs.pressButton(u"Farkları gider"_s).press(DialogButton::Ok); });
    }

    void onTheDemoEveryTransferPressedTwiceWithEnterAtEveryBoxCarriesEachRowOnce()
    {
        chooseTheDemo();
        for (QPushButton* button : {h->window->Button1, h->window->Button2, h->window->Button3}) {
            h->transfer(button);
            // The second press asks whether to carry again; Enter answers Yes, and the check must
            // still find each row once.
            h->transferAgain(button, DialogButton::Yes);
        }
        // One question for each button's second press.
        QCOMPARE(h->choices().size(), 3);
        check([](KontrolDialog& dialog) { QVERIFY(dialog.record().outcome.differences.empty()); });
    }

    // The accountant's two files from the command line, on the demo the
    // window carried: their totals are the opening entries the window wrote.
    void onTheDemoBothReportsTieToTheOpeningEntriesTheWindowWrote()
    {
        chooseTheDemo();
        for (QPushButton* button : {h->window->Button1, h->window->Button2, h->window->Button3})
            h->transfer(button);
        h->endProgram();

        // Both the PDF and the workbook written by one command-line run.
        const QString pdf = h->path(u"r.pdf"_s), workbook = h->path(u"r.xlsx"_s);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QCOMPARE(
            korvat::kontrol::runCommandLine(
                {u"--pdf"_s, pdf, u"--xlsx"_s, workbook, h->sourcePath, h->targetPath}, outStream, errStream),
            int(korvat::kontrol::Matches));
        QVERIFY(korvat::test::pdfText(pdf).contains(u"Stok açılış listesi"_s));
        const QJsonObject facts = korvat::test::workbookFacts(workbook);
        QVERIFY2(!facts.contains(u"error"_s), qPrintable(facts[u"error"_s].toString()));

        TestDatabase target = h->attachTarget();
        // Each entry's value rounded to the kuruş, half away from zero, as the listing prints it.
        qint64 kurus = 0;
        for (const QVariantList& entry :
             target.query(u"select GIREN, FIYAT from T_STOK_HAREKET where FIYAT is not null"_s)) {
            const qint64 product =
                std::llround(entry[0].toDouble() * 1000) * std::llround(entry[1].toDouble() * 10000);
            kurus += (product < 0 ? -1 : 1) * ((std::abs(product) + 50000) / 100000);
        }
        const QVariantList entries =
            target.query(u"select sum(GIREN), sum(CIKAN) from T_DEKONT_HAREKET"_s).value(0);
        // A nonzero total, so the comparison below cannot pass as 0 against 0.
        QVERIFY(kurus != 0);
        // The workbook's stock total in kuruş must equal the sum of each entry rounded on its own.
        QCOMPARE(std::llround(facts[u"stockTotal"_s].toDouble() * 100), kurus);
        // Debit and credit equal the sums of the target's account entries.
        QCOMPARE(facts[u"debit"_s].toDouble(), entries.value(0).toDouble());
        QCOMPARE(facts[u"credit"_s].toDouble(), entries.value(1).toDouble());
    }

    void aCarryOverChecksCleanAfterARestartWithTheBoxesAsTheyHappenToBe_data()
    {
        // One row per state of the two boxes; "positive stocks only" needs balances on as well.
        QTest::addColumn<bool>("balances");
        QTest::addColumn<bool>("positiveOnly");
        QTest::newRow("with balances") << true << false;
        QTest::newRow("positive stocks only") << true << true;
        QTest::newRow("without balances") << false << false;
    }

    void aCarryOverChecksCleanAfterARestartWithTheBoxesAsTheyHappenToBe()
    {
        QFETCH(bool, balances);
        QFETCH(bool, positiveOnly);
        {
            TestDatabase source = h->createSource();
            korvat::demo::fillDemoSource(source);
        }
        h->createTarget();
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(balances);
        h->window->ch_PozitifStok->setChecked(positiveOnly);
        for (QPushButton* button : {h->window->Button1, h->window->Button2, h->window->Button3})
            h->transfer(button);
        check([](KontrolDialog& dialog) {
            QVERIFY(dialog.record().outcome.differences.empty());
            // Checked in the same session, the options come from the carry-over just made.
            QCOMPARE(dialog.record().optionsOrigin, korvat::kontrol::OptionsOrigin::Press);
        });

        // The program started again: the boxes unticked, the picker on another day.
        h->endProgram();
        // A new window and data module stand for the program started again: the boxes are at their
        // defaults and the session knows no carry-over.
        h->window = std::make_unique<TL_Devir>(h->dialogs);
        dm = &h->createDataModule();
        h->window->bindDataSources(*h->dataModule);
        // The picker three days on, so a date taken from it would not match.
        h->window->DateTimePicker1->setDate(QDate::currentDate().addDays(3));
        h->chooseSourceAndTarget();
        // The source's stock per unit: kilograms and pieces are never added.
        const QList<QVariantList> stockByUnit =
            TestDatabase::attach(h->sourcePath)
                .query(u"select BIRIM, sum(ENVANTER) from T_STOK where AKTIFLIK = 1 group by BIRIM"_s);
        // Two units, so the stock is summed per unit and never across them.
        QCOMPARE(stockByUnit.size(), 2);
        check([&](KontrolDialog& dialog) {
            const korvat::kontrol::CheckRecord& record = dialog.record();
            // The differences are printed as warnings, so a failure shows them.
            for (const korvat::kontrol::Difference& d : record.outcome.differences)
                qWarning() << korvat::kontrol::differenceLabel(d.kind, d.area) << d.code << d.field;
            QVERIFY(record.outcome.differences.empty());
            // With no carry-over in this session the options are read from the target, and the
            // date from its entries.
            QCOMPARE(record.optionsOrigin, korvat::kontrol::OptionsOrigin::Target);
            QCOMPARE(record.outcome.date, QDate::currentDate());
            // The source's stock is the source's, whatever was carried of it.
            for (const QVariantList& unit : stockByUnit)
                QCOMPARE(cell(dialog.summary, u"Stok miktarı (%1)"_s.arg(unit[0].toString()), 0),
                         QLocale().toString(unit[1].toDouble()));
            // Beside the result: no stock was opened while the source holds some.
            const QString noOpeningStock = u"Açılış stoğu aktarılmadı: kaynakta "_s;
            // The note about opening stock appears exactly when balances were not carried.
            QVERIFY2(dialog.heading->text().contains(noOpeningStock) == !balances,
                     qPrintable(dialog.heading->text()));
            if (!balances)
                QVERIFY2(dialog.heading->text().contains(QRegularExpression(
                             u"Sonuç: hedef kaynakla uyumlu\\.\\n%1[\\d.]+,\\d\\d TL stok var\\."_s.arg(
                                 noOpeningStock))),
                         qPrintable(dialog.heading->text()));
        });
    }

    void anotherTargetChosenIsCheckedWithTheOptionsItHolds()
    {
        {
            TestDatabase source = h->createSource();
            korvat::demo::fillDemoSource(source);
        }
        h->createTarget();
        h->chooseSourceAndTarget();
        for (QPushButton* button : {h->window->Button1, h->window->Button2, h->window->Button3})
            h->transfer(button);  // without balances, into the first target

        // A second target, carried with balances; then the first chosen again.
        const QString first = h->targetPath;
        h->targetPath = h->path(u"IKINCI.FDB"_s);
        h->createTarget();
        h->chooseTarget(h->targetPath);
        h->window->chStokBakiye->setChecked(true);
        // The second target gets only the cards, with balances, so the session's last choice
        // differs from what the first target holds.
        h->transfer(h->window->Button2);
        h->targetPath = first;
        h->chooseTarget(first);
        check([](KontrolDialog& dialog) {
            QCOMPARE(dialog.record().optionsOrigin, korvat::kontrol::OptionsOrigin::Target);
            // The first target's own options come out: no stock entries, as it was carried.
            QCOMPARE(dialog.record().stockEntries, korvat::kontrol::StockEntries::None);
            QVERIFY(dialog.record().outcome.differences.empty());
        });
    }

    void theWindowAndTheCommandLineGiveOneVerdictAndOneCsv()
    {
        chooseCarriedPair();
        TestDatabase target = h->attachTarget();
        // A changed name holding a semicolon and quotes, and a changed balance on C001: two
        // differences.
        target.exec(u"update T_STOK set STOK_ADI = 'Başka; \"ad\"' where STOK_KODU = 'SU-05'"_s);
        target.exec(u"update T_DEKONT_HAREKET set CIKAN = 80 where CARI_ID = ?"_s,
                    {korvat::test::targetKey(target, u"T_CARI"_s, u"C001"_s)});
        // The test's handle is closed before the window's check opens the target.
        target.detach();
        const QString windowCsv = h->path(u"pencere.csv"_s);
        int shown = 0;
        check(
            [&](KontrolDialog& dialog) {
                shown = dialog.differences->model()->rowCount();
                dialog.csvButton->click();
            },
            [&] { h->dialogs.chooseFile(windowCsv); });
        // Both differences are shown in the dialog.
        QCOMPARE(shown, 2);
        h->endProgram();

        korvat::kontrol::Options options;
        options.source = h->sourcePath;
        options.target = h->targetPath;
        options.stockEntries = korvat::kontrol::StockEntries::All;
        options.csvPath = h->path(u"komut.csv"_s);
        QString out;
        QTextStream stream(&out);
        // One verdict, Differs, and a CSV byte for byte equal to the window's.
        QCOMPARE(korvat::kontrol::runKontrol(options, stream, stream), int(korvat::kontrol::Differs));
        QCOMPARE(korvat::test::fileContents(windowCsv), korvat::test::fileContents(options.csvPath));
    }

    // The company is asked at the first workbook only, with its tax office,
    // VKN and address, and kept in the program's settings file (here one of
    // the test's own), where Korvat_Kontrol reads it too.
    void theWorkbookAsksTheCompanyOnceAndTheSettingsFileRemembersIt()
    {
        // No company saved, so the first workbook must ask for it.
        const auto restore = ownSettings({});
        chooseCarriedPair();
        const QString first = h->path(u"ilk.xlsx"_s), second = h->path(u"ikinci"_s);
        check([](KontrolDialog& dialog) { dialog.reportButton->click(); },
              [&] {
                  h->dialogs.chooseFile(first);
                  h->dialogs.act([](QDialog& question) {
                      question.findChild<QLineEdit*>(u"company"_s)->setText(u"Öztürk Gıda Şti."_s);
                      question.findChild<QLineEdit*>(u"taxOffice"_s)->setText(u"Kadıköy"_s);
                      question.findChild<QLineEdit*>(u"taxNumber"_s)->setText(u"4810012345"_s);
                      question.accept();
                  });
              });
        check([](KontrolDialog& dialog) { dialog.reportButton->click(); },
              [&] { h->dialogs.chooseFile(second); });
        // Every queued answer was used: the second report asked no question beyond the file name.
        QCOMPARE(h->dialogs.pendingAnswers(), 0);
        const QSettings settings(u"Korvat"_s, u"Korvat Devir"_s);
        QCOMPARE(settings.value(u"FirmaAdi"_s).toString(), u"Öztürk Gıda Şti."_s);
        QCOMPARE(settings.value(u"FirmaVergiDairesi"_s).toString(), u"Kadıköy"_s);
        QCOMPARE(settings.value(u"FirmaVergiNo"_s).toString(), u"4810012345"_s);
        // The currency is kept as well, though no field for it was filled.
        QCOMPARE(settings.value(u"FirmaParaBirimi"_s).toString(), u"TL"_s);

        // A name given without extension gets ".xlsx" added.
        const QJsonObject facts = korvat::test::workbookFacts(second + u".xlsx"_s);
        QVERIFY2(!facts.contains(u"error"_s), qPrintable(facts[u"error"_s].toString()));
        QCOMPARE(facts[u"company"_s].toString(), u"Öztürk Gıda Şti."_s);
        // 150, C002's balance, the only debit among the accounts.
        QCOMPARE(facts[u"debit"_s].toDouble(), 150.0);
        // The first workbook was written too.
        QVERIFY(QFile::exists(first));
    }

    // A difference names its field as the accountant does, not as the column is called.
    void theDialogNamesTheFieldsOfTheDifferencesInTurkish()
    {
        chooseCarriedPair();
        {
            TestDatabase target = h->attachTarget();
            // Nine instead of ten on ÇY-01's opening entry: one difference, in its quantity.
            target.exec(u"update T_STOK_HAREKET set GIREN = 9 where STOK_ID = ?"_s,
                        {korvat::test::targetKey(target, u"T_STOK"_s, u"ÇY-01"_s)});
        }
        check([](KontrolDialog& dialog) {
            QAbstractItemModel* rows = dialog.differences->model();
            QCOMPARE(rows->rowCount(), 1);
            // The fourth column names the field "Stok miktarı", not GIREN.
            QCOMPARE(rows->index(0, 3).data().toString(), u"Stok miktarı"_s);
        });
    }

    void thePdfReportHoldsTheFilesTheSummaryAndEveryDifferenceOnNumberedPages()
    {
        // The company saved beforehand, so writing the PDF asks nothing.
        const auto restore = ownSettings(u"Öztürk Gıda Şti."_s);
        chooseCarriedPair();
        // Many differences, over several pages: cards the target lacks.
        {
            TestDatabase source = TestDatabase::attach(h->sourcePath);
            // 150 cards the target lacks, keys from 1000 on, so the differences run over several
            // pages.
            for (int i = 0; i < 150; ++i)
                korvat::test::addCard(source, 1000 + i, {{u"STOK_KODU"_s, u"YENI-%1"_s.arg(i)}});
        }
        // The source is chosen again so the window reads the new cards.
        h->chooseSource(h->sourcePath);
        const QString pdf = h->path(u"rapor.pdf"_s);
        // The window keeps taking events while the pages are written, their progress on a bar.
        bool progressShownWhileWriting = false;
        check(
            [&](KontrolDialog& dialog) {
                // Runs when the event loop turns while the pages are being written: the progress
                // dialog must be there and the PDF not yet.
                QTimer::singleShot(0, &dialog, [&] {
                    progressShownWhileWriting =
                        dialog.findChild<QProgressDialog*>(u"pdfProgress"_s) != nullptr &&
                        !QFile::exists(pdf);
                });
                dialog.reportButton->click();
                // click() returns only after saving, so the timer has fired by now.
                QVERIFY(progressShownWhileWriting);
                QCOMPARE(dialog.saved->text(), u"Rapor kaydedildi: %1"_s.arg(pdf));
            },
            [&] { h->dialogs.chooseFile(pdf); });

        const QString report = pdfText(pdf);
        // The report names the source file and the carry-over date in dd.MM.yyyy.
        QVERIFY2(report.contains(u"Devir Raporu"_s) && report.contains(h->sourcePath) &&
                     report.contains(QRegularExpression(u"Devir tarihi:\\s+01.01.2027"_s)),
                 qPrintable(report.left(2000)));
        // The PDF's figures are Turkish on any machine.
        QVERIFY(report.contains(QRegularExpression(u"Bakiye toplamı\\s+65,50"_s)));
        QVERIFY(report.contains(u"YENI-149"_s));
        // Signed at the end, after the last difference.
        const qsizetype signatures = report.indexOf(u"Hazırlayan"_s);
        QVERIFY(signatures > report.indexOf(u"YENI-149"_s));
        QVERIFY(report.indexOf(u"Kontrol Eden"_s) > signatures &&
                report.indexOf(u"Onaylayan"_s) > signatures);
        const QStringList footers = report.split(QLatin1Char('\n')).filter(u"Sayfa"_s);
        QVERIFY(footers.size() > 1);
        // The last footer's page number and page count both equal the number of footers.
        QVERIFY(footers.last().contains(u"Sayfa %1 / %1"_s.arg(footers.size())));
    }

    void theDialogAndThePdfSayWhichStockOptionsTheCheckWentByAndWhereTheyCameFrom()
    {
        // A record built by hand, with no check run: the heading shows the record's own options
        // and where they came from.
        korvat::kontrol::CheckRecord record;
        record.source = h->sourcePath;
        record.target = h->targetPath;
        record.outcome.date = korvat::test::kCarryOverDate;
        record.stockEntries = korvat::kontrol::StockEntries::PositiveOnly;
        record.optionsOrigin = korvat::kontrol::OptionsOrigin::Target;
        KontrolDialog dialog(h->window.get(), h->dialogs, {});
        dialog.setRecord(record);
        QVERIFY2(dialog.heading->text().contains(u"Devir tarihi: 01.01.2027, stok açılış hareketleri: "
                                                 "yalnız pozitif stoklu kartlar için (hedeften okundu)"_s),
                 qPrintable(dialog.heading->text()));

        // The outcome's fields are set apart from the record's, so the PDF shows that it reads its
        // options from the outcome.
        record.outcome.stockEntries = korvat::kontrol::StockEntries::All;
        record.outcome.optionsOrigin = korvat::kontrol::OptionsOrigin::Press;
        const QString pdf = h->path(u"secenekler.pdf"_s);
        korvat::kontrol::writeReportPdf(pdf, {u"Firma"_s, record.source, record.target}, record.outcome);
        const QString report = pdfText(pdf);
        QVERIFY2(report.contains(QRegularExpression(
                     u"Stok açılış hareketleri:\\s+her aktif kart için \\(bu oturumdaki aktarımdan\\)"_s)),
                 qPrintable(report.left(2000)));
    }

    // The window saves by Korvat_Kontrol's rule: a link is written through
    // and stays a link; a FIFO is refused in a box and left as it was.
    void savingWritesThroughALinkAndRefusesAFifo()
    {
#ifdef Q_OS_WIN
        QSKIP("symbolic links and FIFOs as Unix has them");
#else
        const auto restore = ownSettings(u"Öztürk Gıda Şti."_s);
        korvat::kontrol::CheckRecord record;
        record.source = h->sourcePath;
        record.target = h->targetPath;
        record.outcome.date = korvat::test::kCarryOverDate;
        KontrolDialog dialog(h->window.get(), h->dialogs, {});
        dialog.setRecord(record);

        const QString workbook = h->path(u"rapor.xlsx"_s), csv = h->path(u"farklar.csv"_s);
        // Both files hold old contents of four bytes before the links to them are saved to.
        for (const QString& file : {workbook, csv}) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("eski") == 4);
        }
        const QString workbookLink = h->path(u"bag.xlsx"_s), csvLink = h->path(u"bag.csv"_s);
        QVERIFY(QFile::link(workbook, workbookLink) && QFile::link(csv, csvLink));
        h->dialogs.chooseFile(workbookLink);
        dialog.reportButton->click();
        h->dialogs.chooseFile(csvLink);
        dialog.csvButton->click();
        // The links are still links after saving, and what they point to was written.
        QVERIFY(QFileInfo(workbookLink).isSymLink() && QFileInfo(csvLink).isSymLink());
        // The workbook file now begins with a zip archive's header, as xlsx files do.
        QVERIFY(korvat::test::fileContents(workbook).startsWith("PK\x03\x04"));
        // The CSV begins with the UTF-8 mark and its header.
        QVERIFY(korvat::test::fileContents(csv).startsWith("\xEF\xBB\xBFt\xC3\xBCr;kod"));

        const QString fifo = h->path(u"boru.pdf"_s);
        // A FIFO with owner-only rights, chosen as the PDF's name; OK is queued for the error box.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        h->dialogs.chooseFile(fifo);
        h->dialogs.press(DialogButton::Ok);
        dialog.reportButton->click();
        QCOMPARE(h->dialogs.lastCall().text,
                 u"PDF dosyası yazılmadı: %1 bir dosya değil, bir FIFO (adlandırılmış boru). Rapor için bir "
                 "dosya adı verin."_s.arg(fifo));
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        // The FIFO is still there, neither turned into a regular file nor removed.
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile() && !QFileInfo(fifo).isDir());
#endif
    }

    // The same report from the window and from Korvat_Kontrol: every line
    // alike but the time each was made.
    void theWindowsPdfAndTheCommandLinesSayTheSame()
    {
        const auto restore = ownSettings(u"Öztürk Gıda Şti."_s);
        chooseCarriedPair();
        TestDatabase target = h->attachTarget();
        target.exec(u"update T_STOK_HAREKET set GIREN = 9 where STOK_ID = ?"_s,
                    {korvat::test::targetKey(target, u"T_STOK"_s, u"ÇY-01"_s)});
        target.detach();
        const QString windowPdf = h->path(u"pencere.pdf"_s);
        check([](KontrolDialog& dialog) { dialog.reportButton->click(); },
              [&] { h->dialogs.chooseFile(windowPdf); });
        h->endProgram();

        korvat::kontrol::Options options;
        options.source = h->sourcePath;
        options.target = h->targetPath;
        // The same company as the saved settings, so both reports name it alike.
        options.company = u"Öztürk Gıda Şti."_s;
        options.pdfPath = h->path(u"komut.pdf"_s);
        QString out;
        QTextStream stream(&out);
        QCOMPARE(korvat::kontrol::runKontrol(options, stream, stream), int(korvat::kontrol::Differs));
        const auto withoutTime = [](const QString& pdf) {
            QStringList lines = pdfText(pdf).split(QLatin1Char('\n'));
            // Only the lines with the report's own time are dropped before comparing.
            lines.removeIf([](const QString& line) { return line.contains(u"Rapor tarihi"_s); });
            return lines;
        };
        const QStringList fromWindow = withoutTime(windowPdf);
        // The window's report has its summary, so the equality below is not between two empty
        // texts.
        QVERIFY2(fromWindow.join(u"\n"_s).contains(u"Stok miktarı"_s), qPrintable(fromWindow.join(u"\n"_s)));
        QCOMPARE(fromWindow, withoutTime(options.pdfPath));
    }

    // An interim carry-over: after the carry-over the old year's balances
    // and stocks change and new cards and an account come.
    void mendingAnInterimChangeLeavesATargetThatChecksCleanAndNoMasterRowChanged()
    {
        chooseCarriedPair();
        {
            TestDatabase source = TestDatabase::attach(h->sourcePath);
            // After the carry-over the source moves on: ÇY-01's stock rises by 7, C002 and C001
            // get new balances, and two cards and one account are added.
            source.exec(u"update T_STOK set ENVANTER = ENVANTER + 7 where STOK_KODU = 'ÇY-01'"_s);
            source.exec(u"update T_CARI set BAKIYE = 175 where CARI_KODU = 'C002'"_s);
            source.exec(u"update T_CARI set BAKIYE = 12 where CARI_KODU = 'C001'"_s);
            korvat::test::addCard(source, 6, {{u"STOK_KODU"_s, u"YN-06"_s}, {u"ENVANTER"_s, 3.0}});
            korvat::test::addCard(source, 7, {{u"STOK_KODU"_s, u"YN-07"_s}, {u"ENVANTER"_s, 4.0}});
            korvat::test::addAccount(source, 6, {{u"CARI_KODU"_s, u"C006"_s}, {u"BAKIYE"_s, 9.0}});
        }
        h->chooseSource(h->sourcePath);
        // The target's master rows as committed before mending, kept to compare with afterwards.
        const QList<QVariantList> cardsBefore = h->committed(u"select * from T_STOK order by STOK_ID"_s);
        const QList<QVariantList> accountsBefore = h->committed(u"select * from T_CARI order by CARI_ID"_s);
        check(
            [](KontrolDialog& dialog) {
                // Two new cards, a new account, a changed stock, two changed balances (C001 twice).
                QCOMPARE(dialog.differences->model()->rowCount(), 2 + 1 + 1 + 3);
                dialog.mendButton->click();
                QVERIFY2(dialog.record().outcome.differences.empty(), qPrintable(dialog.heading->text()));
            },
            [&] {
                // Confirm the mending question, then OK on the message that tells what was done.
                h->dialogs.pressButton(u"Farkları gider"_s).press(DialogButton::Ok);
            });  // confirmation, what it did
        // The new cards' and the new account's entries are counted with them.
        QCOMPARE(h->messages().last(), u"Farklar giderildi: 3 kayıt aktarıldı, 3 açılış hareketi yazıldı, "
                                       "3 açılış hareketi düzeltildi."_s);
        // The rows that were there keep every column; mending only adds rows after them.
        QCOMPARE(h->committed(u"select * from T_STOK order by STOK_ID"_s).mid(0, cardsBefore.size()),
                 cardsBefore);
        QCOMPARE(h->committed(u"select * from T_CARI order by CARI_ID"_s).mid(0, accountsBefore.size()),
                 accountsBefore);
    }

    void mendingLeavesARowCarriedTwiceAndItsEntriesAsTheyAre()
    {
        chooseCarriedPair();
        TestDatabase target = h->attachTarget();
        const int card = korvat::test::targetKey(target, u"T_STOK"_s, u"SU-05"_s);
        // SU-05 a second time under key 500, with an entry one more than the first card's, so the
        // two rows differ.
        target.exec(u"insert into T_STOK (STOK_ID,STOK_KODU) values (500,'SU-05')"_s);
        target.exec(
            u"insert into T_STOK_HAREKET (STOK_ID,TURU_ID,KAYIT_ID,FIYAT,TARIH,GIREN) "
            "select 500,TURU_ID,KAYIT_ID,FIYAT,TARIH,GIREN + 1 from T_STOK_HAREKET where STOK_ID = ?"_s,
            {card});
        target.detach();
        const QString entries = u"select STOK_ID, GIREN from T_STOK_HAREKET where STOK_ID in (%1, 500) "
                                "order by STOK_ID, GIREN"_s.arg(card);
        const QList<QVariantList> before = h->committed(entries);
        check(
            [](KontrolDialog& dialog) {
                dialog.mendButton->click();
                // The duplicate is still reported after mending.
                dialog.filterByKind(u"Birden çok aktarılmış stok kartı"_s);
                QCOMPARE(dialog.differences->model()->rowCount(), 1);
            },
            [&] { h->dialogs.press(DialogButton::Ok); });  // nothing it would mend: no question
        QCOMPARE(h->messages().last(), u"Giderilebilecek fark yok: kalan farklara elle bakılmalı."_s);
        // Neither card's entries changed.
        QCOMPARE(h->committed(entries), before);
    }

    void rowsNotYetCommittedInTheTargetAreSaidToBeUnseen()
    {
        chooseCarriedPair();
        // A group added through the window's own dataset and posted, not yet committed to the
        // target.
        dm->Q_Grubu.append();
        dm->Q_Grubu.fieldByName(u"GRUBU").setAsString(u"Elle eklenen"_s);
        dm->Q_Grubu.post();
        check([](KontrolDialog& dialog) {
            // The heading says unsaved rows exist, while the check, reading committed rows, finds
            // no difference.
            QVERIFY(dialog.heading->text().contains(u"henüz kaydedilmemiş satırlar var"_s));
            QVERIFY(dialog.record().outcome.differences.empty());
        });
    }

    void aReadOnlySourceIsCheckedAndCarriedFromThroughItsCopyAndLeftAsItWas()
    {
        korvat::test::createCarryOverSource(h->sourcePath);
        h->createTarget();
        // The source made read-only before the window chooses it.
        QVERIFY(QFile::setPermissions(h->sourcePath, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                         QFileDevice::ReadOther));
        const QByteArray before = korvat::test::fileContents(h->sourcePath);
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(true);
        check([this](KontrolDialog& dialog) {
            // The record names the operator's file, not the copy read.
            QCOMPARE(dialog.record().source, h->sourcePath);
            QCOMPARE(dialog.differences->model()->rowCount(), 3 + 4 + 4);
        });
        for (QPushButton* button : {h->window->Button1, h->window->Button2, h->window->Button3})
            h->transfer(button);
        QCOMPARE(h->messages().last(), u"Cariler aktarıldı"_s);
        check([](KontrolDialog& dialog) { QVERIFY(dialog.record().outcome.differences.empty()); });
        h->endProgram();
        // The source's bytes are the same after carrying and checking.
        QCOMPARE(korvat::test::fileContents(h->sourcePath), before);
    }

    void aTargetTheWindowCarriedIntoChecksClean()
    {
        korvat::test::createCarryOverSource(h->sourcePath);
        {
            korvat::test::TestDatabase own = h->createTarget();
            // A target with rows of its own before the carry-over.
            korvat::test::fillRandomTarget(own, 7);
        }
        const QString out = carryAndCheck();
        // The check's output names the window's transfer date in dd.MM.yyyy.
        QVERIFY2(out.contains(h->window->transferDate().toString(u"dd.MM.yyyy"_s)), qPrintable(out));
    }

    // Between the on-disk structures of Firebird 3 (12, a file of this
    // engine's) and Firebird 4 (13, made and served by a Firebird 4 server),
    // either way round.
    void aFirebird3SourceCarriedIntoAFirebird4TargetChecksClean()
    {
        // Skipped unless a Firebird 4 server is at hand.
        FIREBIRD4_SERVER_OR_QSKIP(server);
        korvat::test::createCarryOverSource(h->sourcePath);
        h->targetPath = server->createDatabase(u"hedef4.fdb"_s);
        // Both files' on-disk versions are asserted, so the test really crosses between the two.
        QCOMPARE(odsOf(h->targetPath), 13);
        QCOMPARE(odsOf(h->sourcePath), 12);
        carryAndCheck();
    }

    void aFirebird4SourceCarriedIntoAFirebird3TargetChecksClean()
    {
        FIREBIRD4_SERVER_OR_QSKIP(server);
        h->sourcePath = server->unusedRemoteName(u"kaynak4.fdb"_s);
        korvat::test::createCarryOverSource(h->sourcePath);
        // The Firebird 3 target is created and its handle closed before the window opens it.
        h->createTarget().detach();
        QCOMPARE(odsOf(h->sourcePath), 13);
        QCOMPARE(odsOf(h->targetPath), 12);
        carryAndCheck();
    }

    // Only the columns a carry-over writes are the check's business.
    void aTargetWhoseMovementTablesHaveTheirOwnKeyDefaultsAndTriggersChecksClean()
    {
        korvat::test::createCarryOverSource(h->sourcePath);
        // A target whose account table has a default and a computed column, with the product's own
        // movement tables.
        korvat::test::TestDatabase target = h->createTarget(korvat::test::SchemaOptions{
            .cariWithDefaultAndComputed = true, .movementTablesOfTheProduct = true});
        // A trigger that fills KULLANICI on each stock movement insert, a column the carry-over
        // does not write.
        target.exec(u"create trigger T_STOK_HAREKET_NOTE for T_STOK_HAREKET before insert "
                    "as begin new.KULLANICI = 'DEVIR'; end"_s);
        target.detach();
        carryAndCheck();
    }
};

UI_TEST(KontrolWindowTest);
#include "KontrolWindowTest.moc"
