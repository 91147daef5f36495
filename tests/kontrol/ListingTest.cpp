// The opening listing of the real Korvat_Kontrol program's reports as an
// accountant checks it by hand: every printed line of the PDF and every
// row of the workbook added up, each subtotal and total found exactly.
#include "tests/fixtures/TestWorkspace.h"
#include "tests/kontrol/CarriedDatabases.h"
#include "tests/kontrol/ProgramRun.h"
#include "tests/kontrol/ReportReaders.h"
#include "tools/builder/MasterRows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using korvat::test::ProgramRun;
using korvat::test::runProgram;

// "10.403,58" in the smallest units of its decimals ("8,625" with 4: 86250).
qint64 units(QString text, int decimals)
{
    text.remove(QLatin1Char('.'));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    QString fraction = comma < 0 ? QString() : text.mid(comma + 1);
    const QString whole = comma < 0 ? text : text.left(comma);
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    const bool negative = whole.startsWith(QLatin1Char('-'));
    const qint64 magnitude =
        QString(whole).remove(QLatin1Char('-')).toLongLong() * qint64(std::pow(10, decimals)) +
        fraction.toLongLong();
    return negative ? -magnitude : magnitude;
}

// Quantity (thousandths) times price (ten-thousandths), to the kuruş half away from zero.
qint64 kurusOf(qint64 thousandths, qint64 tenThousandths)
{
    const __int128 product = __int128(thousandths) * tenThousandths;
    const __int128 magnitude = product < 0 ? -product : product;
    const qint64 rounded = qint64((magnitude + 50000) / 100000);
    return product < 0 ? -rounded : rounded;
}

class ListingTest : public ::testing::Test {
protected:
    // The source's cards at prices of four decimals, whose values round
    // half away from zero, in two groups and three units, two with negative stock.
    void SetUp() override
    {
        korvat::test::createCarryOverSource(workspace.sourcePath);
        korvat::test::TestDatabase source = korvat::test::TestDatabase::attach(workspace.sourcePath);
        source.exec(u"update T_STOK set BIRIM = 'ADET'"_s);
        source.exec(u"update T_STOK set ENVANTER = 9, SON_ALIS = 8.625 where STOK_KODU = 'ÇY-01'"_s);
        source.exec(u"update T_STOK set ENVANTER = 3, ALIS_FIYATI = 0.3333, BIRIM = 'LT' "
                    "where STOK_KODU = 'SU-05'"_s);
        source.exec(u"update T_STOK set GRUBU = ?, BIRIM = 'KG' where STOK_KODU = 'PY-02'"_s,
                    {u"Şarküteri"_s});
        korvat::test::addCard(source, 6,
                              {{u"STOK_KODU"_s, u"SC-06"_s},
                               {u"STOK_ADI"_s, u"Kangal Sucuk"_s},
                               {u"GRUBU"_s, u"Şarküteri"_s},
                               {u"BIRIM"_s, u"KG"_s},
                               {u"ENVANTER"_s, 2.5},
                               {u"MALIYET"_s, 196.95}});
        korvat::test::addCard(source, 7,
                              {{u"STOK_KODU"_s, u"KS-07"_s},
                               {u"STOK_ADI"_s, u"Kaşar"_s},
                               {u"GRUBU"_s, u"Şarküteri"_s},
                               {u"BIRIM"_s, u"KG"_s},
                               {u"ENVANTER"_s, -1.0},
                               {u"SON_ALIS"_s, 2.345}});
        korvat::test::addCard(source, 8,
                              {{u"STOK_KODU"_s, u"ZY-08"_s},
                               {u"STOK_ADI"_s, u"Zeytin"_s},
                               {u"GRUBU"_s, u"Şarküteri"_s},
                               {u"BIRIM"_s, u"KG"_s},
                               {u"ENVANTER"_s, 1.333},
                               {u"ALIS_FIYATI"_s, 7.5}});
    }

    // Korvat_Kontrol's PDF and workbook of the pair, checked to end with
    // the exit code given; the PDF's text.
    QString reportText(int exitCode = 0)
    {
        const ProgramRun run =
            runProgram({u"--pdf"_s, pdf, u"--xlsx"_s, workbook, workspace.sourcePath, workspace.targetPath});
        EXPECT_EQ(run.exitCode, exitCode) << run.out.toStdString() << run.err.toStdString();
        return korvat::test::pdfText(pdf);
    }

    korvat::test::TestWorkspace workspace;
    const QString pdf = workspace.path(u"rapor.pdf"_s);
    const QString workbook = workspace.path(u"rapor.xlsx"_s);
};

// The lines' values, 77,63 for 9 × 8,625 (half away from zero) among them,
// add up to every subtotal and total printed after them; negative stocks
// are listed apart, the total given without them and with them.
TEST_F(ListingTest, everyPrintedSubtotalAndTotalIsTheSumOfThePrintedLines)
{
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    const QString report = reportText();
    const qsizetype from = report.indexOf(u"Stok açılış listesi"_s);
    const qsizetype to = report.indexOf(u"Cari açılış listesi"_s);
    ASSERT_TRUE(from >= 0 && to > from) << report.toStdString();
    const QString number = u"(-?\\d{1,3}(?:\\.\\d{3})*(?:,\\d+)?)"_s;
    const QRegularExpression valued(u"^\\s*(\\S+)\\s.*\\s%1\\s+%1\\s+%1$"_s.arg(number));
    const QRegularExpression total(
        u"(Ara toplam|Eksi stoklar hariç toplam|Genel toplam).*\\s%1$"_s.arg(number));
    qint64 group = 0, all = 0, opened = 0;
    QStringList seen;
    for (QString line : report.mid(from, to - from).split(QLatin1Char('\n'))) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (const QRegularExpressionMatch sum = total.match(line); sum.hasMatch()) {
            const QString label = sum.captured(1);
            const qint64 printed = units(sum.captured(2), 2);
            seen << label;
            if (label == u"Ara toplam"_s) {
                EXPECT_EQ(printed, group) << line.toStdString();
                group = 0;
            } else {
                EXPECT_EQ(printed, label == u"Genel toplam"_s ? all : opened) << line.toStdString();
            }
        } else if (const QRegularExpressionMatch card = valued.match(line); card.hasMatch()) {
            const qint64 value = units(card.captured(4), 2);
            // The printed quantity times the printed price gives the printed value.
            EXPECT_EQ(kurusOf(units(card.captured(2), 3), units(card.captured(3), 4)), value)
                << line.toStdString();
            group += value;
            all += value;
            if (!seen.contains(u"Eksi stoklar hariç toplam"_s))
                opened += value;
        }
    }
    EXPECT_EQ(seen, (QStringList{u"Ara toplam"_s, u"Ara toplam"_s, u"Eksi stoklar hariç toplam"_s,
                                 u"Ara toplam"_s, u"Genel toplam"_s}))
        << report.toStdString();
    // 77,63 + 1,00 (0,9999) + 492,38 (492,375) + 10,00 (1,333 × 7,5 = 9,9975) - 180,75 - 2,35 (-2,345)
    EXPECT_EQ(all, 7763 + 100 + 49238 + 1000 - 18075 - 235);
    EXPECT_TRUE(report.contains(QRegularExpression(u"ÇY-01.*Son alış\\s+9\\s+8,625\\s+77,63"_s)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression(u"Eksi stoklu kartlar\\n"_s)));
    EXPECT_TRUE(report.contains(QRegularExpression(u"Açılış fiyatı:\\s+Her kart, son alış fiyatıyla"_s)));

    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    qint64 groupCells = 0, allCells = 0, openedCells = 0;
    int totals = 0;
    bool negativeSection = false;
    const auto kurus = [](const QJsonValue& cell) { return qint64(std::llround(cell.toDouble() * 100)); };
    for (const QJsonValue& value : facts[u"stockRows"_s].toArray()) {
        const QJsonArray row = value.toArray();
        const QString label = row[1].toString();
        if (!row[0].toString().isEmpty()) {
            // The value cell holds the rounded value itself, not 77,625.
            EXPECT_DOUBLE_EQ(row[5].toDouble() * 100, double(kurus(row[5]))) << label.toStdString();
            groupCells += kurus(row[5]);
            allCells += kurus(row[5]);
            if (!negativeSection)
                openedCells += kurus(row[5]);
        } else if (label == u"Eksi stoklu kartlar"_s) {
            negativeSection = true;
        } else if (label == u"Ara toplam"_s) {
            EXPECT_EQ(kurus(row[5]), groupCells) << row[2].toString().toStdString();
            groupCells = 0;
            ++totals;
        } else if (label == u"Eksi stoklar hariç toplam"_s) {
            EXPECT_EQ(kurus(row[5]), openedCells);
            ++totals;
        } else if (label == u"Genel toplam"_s) {
            EXPECT_EQ(kurus(row[5]), allCells);
            ++totals;
        }
    }
    EXPECT_EQ(totals, 5);
    EXPECT_EQ(allCells, all);
    const QJsonArray first = facts[u"stockRows"_s].toArray().first().toArray();
    EXPECT_EQ(first,
              (QJsonArray{u"ÇY-01"_s, u"Çaykur Rize Turist"_s, u"İçecekler"_s, u"Son alış"_s, 8.625, 77.63}));
}

// Kilograms, pieces and litres are never added: the terminal gives the
// stock per unit, and no quantity total over them.
TEST_F(ListingTest, theTerminalGivesTheStockPerUnitOnly)
{
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    const ProgramRun run = runProgram({workspace.sourcePath, workspace.targetPath});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(u"Stok miktarı toplamı"_s)) << run.out.toStdString();
    const QLocale locale;
    const auto figure = [&](double value) { return QRegularExpression::escape(locale.toString(value)); };
    EXPECT_TRUE(run.out.contains(QRegularExpression(u"Stok miktarı \\(KG\\)\\s+%1\\n"_s.arg(figure(-0.167)))))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        QRegularExpression(u"Beklenen stok açılış miktarı \\(ADET\\)\\s+%1\\s+%1\\s+eşit"_s.arg(figure(9)))));
    EXPECT_TRUE(run.out.contains(
        QRegularExpression(u"Beklenen stok açılış miktarı \\(LT\\)\\s+%1\\s+%1\\s+eşit"_s.arg(figure(3)))));
}

// Carried with opening entries for positive stocks only: the head says the
// negative ones were not opened.
TEST_F(ListingTest, aPositiveOnlyCarryOverSaysInTheHeadThatNegativeStocksWereNotOpened)
{
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath,
                                      {.positiveStockOnly = true});
    const ProgramRun run = runProgram({u"--pdf"_s, pdf, workspace.sourcePath, workspace.targetPath});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(
        korvat::test::pdfText(pdf).contains(QRegularExpression(u"Eksi stoklar:\\s+Eksi stoklar açılmadı"_s)));
}

// The inactive card and account the new year does not open, each with its
// value and their total, which the head gives too.
TEST_F(ListingTest, whatWasLeftBehindIsListedWithItsValueAndItsTotalInTheHead)
{
    korvat::test::TestDatabase::attach(workspace.sourcePath)
        .exec(u"update T_STOK set SON_ALIS = 2.345 where STOK_KODU = 'KP-04'"_s);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    // 5 × 2,345 = 11,725, so 11,73; the account's 20,00 beside it.
    const QString report = reportText();
    EXPECT_TRUE(report.contains(QRegularExpression(
        u"Açılmayan pasif kayıtlar:\\s+31,73 TL \\(stok değeri 11,73 TL, cari bakiyeler 20,00 TL\\)"_s)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression(u"KP-04\\s+Pasif kart\\s+5\\s+2,345\\s+11,73\\n"_s)));
    EXPECT_TRUE(report.contains(QRegularExpression(u"C005\\s+Pasif Cari\\s+20,00\\s+20,00\\n"_s)));
    EXPECT_TRUE(report.contains(QRegularExpression(u"Toplam\\s+31,73\\n"_s)));

    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    EXPECT_EQ(
        facts[u"leftBehind"_s].toArray(),
        (QJsonArray{QJsonArray{u"Stok kartı"_s, u"KP-04"_s, u"Pasif kart"_s, 5, 2.345, 11.73},
                    QJsonArray{u"Cari hesap"_s, u"C005"_s, u"Pasif Cari"_s, 20, QJsonValue(), 20},
                    QJsonArray{QJsonValue(), QJsonValue(), u"Toplam"_s, QJsonValue(), QJsonValue(), 31.73}}));
}

// The two files swapped: the "target" is a year's working database, its
// sales dated before the carry-over date, with no opening entry; never
// "uyumlu", and the exit code says so, with or without the date given.
TEST(SwappedFilesTest, aTargetWithMovementsBeforeTheDateIsNoCarryOver)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    {
        korvat::test::TestDatabase source = korvat::test::TestDatabase::attach(workspace.sourcePath);
        for (int day = 1; day <= 3; ++day)
            source.exec(u"insert into T_STOK_HAREKET (STOK_ID,TURU_ID,KAYIT_ID,FIYAT,TARIH,GIREN) "
                        "values (1,1,?,9.0,?,1.0)"_s,
                        {day, QDateTime(QDate(2026, 6, day), QTime(10, 0))});
    }
    for (const QStringList& date : {QStringList{}, QStringList{u"--tarih"_s, u"01.01.2027"_s}}) {
        const ProgramRun run = runProgram(date + QStringList{workspace.targetPath, workspace.sourcePath});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(u"uyumlu"_s)) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(u"Hedefte devir tarihinden önceki 3 hareket var: kaynak ile hedef yer "
                                     "değiştirmiş olabilir"_s))
            << run.out.toStdString();
    }
    // The right way round, the source's own sales are no concern.
    EXPECT_EQ(runProgram({workspace.sourcePath, workspace.targetPath}).exitCode, 0);
}

// A target without any opening entry while the source holds stock and
// balances is not called a carry-over either.
TEST(SwappedFilesTest, aTargetWithoutAnyOpeningEntryIsNoCarryOver)
{
    const korvat::test::TestWorkspace workspace;
    korvat::test::createCarryOverSource(workspace.sourcePath);
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    {
        korvat::test::TestDatabase target = workspace.attachTarget();
        target.exec(u"delete from T_STOK_HAREKET where TARIH >= ?"_s,
                    {QDateTime(korvat::test::kCarryOverDate, QTime(0, 0))});
        target.exec(u"delete from T_DEKONT_HAREKET where TARIH >= ?"_s,
                    {QDateTime(korvat::test::kCarryOverDate, QTime(0, 0))});
    }
    const ProgramRun run =
        runProgram({u"--tarih"_s, u"01.01.2027"_s, workspace.sourcePath, workspace.targetPath});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains(u"Hedefte hiç açılış hareketi yok, kaynakta ise stok ya da bakiye var"_s))
        << run.out.toStdString();
}

// A sale left unmended in the source after the carry-over: the listing
// still shows what the target opened, the head says how many differences
// remain and where, every page says it is a draft and the signature block
// says why it is not to be signed.
TEST_F(ListingTest, aTargetThatDiffersIsListedAsItIsAndTheReportIsADraft)
{
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath);
    korvat::test::TestDatabase::attach(workspace.sourcePath)
        .exec(u"update T_STOK set ENVANTER = 7 where STOK_KODU = 'ÇY-01'"_s);
    const QString report = reportText(1);
    EXPECT_TRUE(report.contains(QRegularExpression(u"ÇY-01.*Son alış\\s+9\\s+8,625\\s+77,63\\n"_s)))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QRegularExpression(u"Farklar:\\s+Hedef kaynaktan 1 yerde ayrılıyor"_s)));
    const qsizetype pages = report.count(QRegularExpression(u"Sayfa \\d+ / \\d+"_s));
    EXPECT_GE(pages, 2);
    // Once in the head, once above every page's foot.
    EXPECT_EQ(report.count(u"TASLAK — farklar giderilmedi"_s), pages + 1) << report.toStdString();
    const qsizetype signatures = report.indexOf(u"İmzalamayın: 1 fark bulundu."_s);
    EXPECT_GT(signatures, report.indexOf(u"Genel toplam"_s));
    EXPECT_LT(signatures, report.indexOf(u"Hazırlayan"_s));

    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    EXPECT_EQ(facts[u"stockRows"_s].toArray().first().toArray().last().toDouble(), 77.63);
}

// Carried without opening stock while the source holds some: the head
// says so with the source's stock value, and the listing is that sentence.
TEST_F(ListingTest, aCarryOverWithoutOpeningStockSaysSoInsteadOfListingTheSource)
{
    korvat::test::createCarriedTarget(workspace.sourcePath, workspace.targetPath, {.stockBalances = false});
    const QString sentence = u"Açılış stoğu aktarılmadı: kaynakta 397,91 TL stok var"_s;
    const QString report = reportText();
    EXPECT_TRUE(report.contains(QRegularExpression(u"Açılış stoğu:\\s+"_s + sentence)))
        << report.toStdString();
    const qsizetype listing = report.indexOf(u"Stok açılış listesi"_s);
    const QString section = report.mid(listing, report.indexOf(u"Cari açılış listesi"_s) - listing);
    EXPECT_TRUE(section.contains(sentence)) << section.toStdString();
    EXPECT_FALSE(section.contains(u"ÇY-01"_s));

    const QJsonObject facts = korvat::test::workbookFacts(workbook);
    ASSERT_FALSE(facts.contains(u"error"_s)) << facts[u"error"_s].toString().toStdString();
    EXPECT_EQ(facts[u"stockRows"_s].toArray().first().toArray().at(1).toString(), sentence + u"."_s);
}

}  // namespace
