// The mending plan counted before anything is written, and mending applied
// to a real target with the counts it tells afterwards.
#include "carryover/Mending.h"
#include "carryover/TransferProgress.h"
#include "carryover/TransferScope.h"
#include "kontrol/Kontrol.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tools/builder/MasterRows.h"

#include <gtest/gtest.h>

namespace carryover = korvat::carryover;
using korvat::kontrol::Area;
using korvat::kontrol::Difference;
using korvat::kontrol::DifferenceKind;
using namespace korvat::test;

namespace {

// Builds one found difference. entriesOnDate defaults to 1, so an entry difference counts as its
// row's only entry on the date unless a test says otherwise.
Difference difference(DifferenceKind kind, Area area, const QString& code, std::optional<qint64> key = {},
                      const QString& field = {}, int entriesOnDate = 1)
{
    Difference d;
    d.kind = kind;
    d.area = area;
    d.code = code;
    d.targetKey = key;
    d.field = field;
    d.entriesOnDate = entriesOnDate;
    return d;
}

// Tells the plan that every row would be carried together with its opening entry.
const carryover::MendingPlan::CarriedWithEntry everyRowWithEntry = [](Area, const QString&) { return true; };

TEST(MendingPlan, aMissingCardIsCarriedWithItsEntryAndCountedOnce)
{
    const carryover::MendingPlan plan({difference(DifferenceKind::Missing, Area::Cards, u"K1"_s)},
                                      everyRowWithEntry);
    // The card and its entry go in one step: the entry is counted with the row, not among the
    // entries to write.
    EXPECT_EQ(plan.rowsToCarry(), 1);
    EXPECT_EQ(plan.rowsWithEntry(), 1);
    EXPECT_EQ(plan.entriesToWrite(), 0);
    EXPECT_EQ(plan.steps(), 1);
}

TEST(MendingPlan, aMissingEntryIsWrittenOnTheCarriedRowsKey)
{
    const carryover::MendingPlan plan({difference(DifferenceKind::MissingEntry, Area::Accounts, u"C1"_s, 7)},
                                      everyRowWithEntry);
    EXPECT_EQ(plan.entriesToWrite(), 1);
    // The missing entry is listed under its code with the target key it is to be written on.
    EXPECT_EQ(plan.area(Area::Accounts).entriesToWrite.value(u"C1"_s), 7);
}

TEST(MendingPlan, aChangedAmountIsCorrectedOnceHoweverManyOfItsFieldsDiffer)
{
    const carryover::MendingPlan plan(
        {difference(DifferenceKind::EntryDiffers, Area::Cards, u"K2"_s, 2, u"GIREN"_s),
         difference(DifferenceKind::EntryDiffers, Area::Cards, u"K2"_s, 2, u"FIYAT"_s)},
        everyRowWithEntry);
    // Two fields of the one entry on key 2 make a single correction, and nothing is left over.
    EXPECT_EQ(plan.entriesToCorrect(), 1);
    EXPECT_EQ(plan.leftCount(), 0);
}

TEST(MendingPlan, anAmountOfARowWithTwoEntriesOnTheDateIsLeftToTheOperator)
{
    const carryover::MendingPlan plan(
        {difference(DifferenceKind::EntryDiffers, Area::Cards, u"K2"_s, 2, u"GIREN"_s, 2)},
        everyRowWithEntry);
    // Two entries on the date leave the row to the operator as UnclearEntry instead of a
    // correction.
    EXPECT_EQ(plan.entriesToCorrect(), 0);
    EXPECT_EQ(plan.left().at(carryover::LeftReason::UnclearEntry), 1);
}

TEST(MendingPlan, aDoubledCodeIsLeftWholeWithItsReason)
{
    const carryover::MendingPlan plan(
        {difference(DifferenceKind::CarriedTwice, Area::Cards, u"K3"_s, 9),
         difference(DifferenceKind::EntryDiffers, Area::Cards, u"K3"_s, 3, u"GIREN"_s)},
        everyRowWithEntry);
    // A code carried twice takes its other differences with it: nothing is planned for K3, and
    // only the doubled code is left.
    EXPECT_TRUE(plan.empty());
    EXPECT_EQ(plan.left().at(carryover::LeftReason::DoubledCode), 1);
}

TEST(MendingPlan, theQuestionTellsEachKindWithItsCount)
{
    std::vector<Difference> found = {difference(DifferenceKind::Missing, Area::Cards, u"K1"_s)};
    for (int key = 2; key <= 4; ++key)
        found.push_back(
            difference(DifferenceKind::EntryDiffers, Area::Cards, u"K%1"_s.arg(key), key, u"GIREN"_s));
    found.push_back(difference(DifferenceKind::FieldDiffers, Area::Cards, u"K5"_s, 5, u"STOK_ADI"_s));
    // One missing card, three differing amounts on K2 to K4 and one differing name, asked in
    // Turkish.
    const QString question =
        carryover::MendingPlan(found, everyRowWithEntry).question(QLocale(QLocale::Turkish));
    EXPECT_TRUE(question.contains(u"Hedefe aktarılacak kayıt: 1 (açılış hareketiyle birlikte: 1)"_s))
        << question.toStdString();
    EXPECT_TRUE(question.contains(u"Yazılacak eksik açılış hareketi: 0"_s)) << question.toStdString();
    EXPECT_TRUE(
        question.contains(u"Kaynaktaki miktara ya da bakiyeye göre düzeltilecek açılış hareketi: 3"_s))
        << question.toStdString();
    EXPECT_TRUE(question.contains(u"alanları kaynaktan farklı kayıt: 1"_s)) << question.toStdString();
}

// A progress that is never stopped.
struct Unstopped : TransferProgress {
    // Counts the steps taken; a stop is never asked, so mending runs to its end.
    void advance() override { ++advanced; }
    void betweenRows() override { }
    bool stopRequested() const override { return false; }
    int advanced = 0;
};

// A source of four cards with ENVANTER 10, 20, 30 and 40 and one account with balance 125.5, and
// an empty target.
class AppliedMending : public ::testing::Test {
protected:
    // The check's date and the opening entries' date. Account entries take accountTime, which
    // falls between the day's 10:15 and 23:40 movements in the test below.
    const QDate day{2026, 12, 31};
    const QDateTime accountTime{day, QTime(21, 57, 33, 446)};

    void SetUp() override
    {
        TestDatabase source = workspace.createSource();
        for (int id = 1; id <= 4; ++id)
            addCard(source, id, {{u"STOK_KODU"_s, u"K%1"_s.arg(id)}, {u"ENVANTER"_s, id * 10.0}});
        addAccount(source, 1, {{u"CARI_KODU"_s, u"C1"_s}, {u"BAKIYE"_s, 125.5}});
        source.detach();
        workspace.createTarget().detach();
        Tdm& dm = workspace.attachSource();
        // The data module's queries are opened as the window holds them before a mending.
        dm.qryStok.open();
        dm.qryCari.open();
        dm.qryGrubu.open();
        dm.Q_Grubu.open();
        dm.Q_Stok.open();
        dm.Q_Cari.open();
    }

    Tdm& dm() { return *workspace.dataModule; }

    // Every stock entry, and the account entries on the day at accountTime.
    carryover::EntryOptions options() const { return {korvat::kontrol::StockEntries::All, day, accountTime}; }

    // Checks the pair as the window does and mends what it found.
    carryover::MendingResult checkAndMend()
    {
        korvat::kontrol::CheckSettings settings;
        settings.date = day;
        settings.stockEntries = korvat::kontrol::StockEntries::All;
        const korvat::kontrol::Outcome found =
            korvat::kontrol::checkAttached(dm().IBDatabase1, dm().IBDatabase2, settings);
        carryover::Mending mending(dm(), options());
        // The differences found, with mending.carriedWithEntry() telling which rows carry an
        // entry, make the plan applied here.
        const carryover::MendingPlan plan(found.differences, mending.carriedWithEntry());
        Unstopped progress;
        TransferScope scope(dm().IBDatabase2, dm().IBTransaction1, dm().Q_Stok);
        carryover::MendingResult result;
        // The mending is applied inside the scope over the target's database, transaction and
        // Q_Stok, and its result is captured from there.
        scope.run([&] { result = mending.apply(plan, scope, progress); });
        return result;
    }

    TestWorkspace workspace;
};

TEST_F(AppliedMending, aMissingCardIsCarriedWithItsEntryAndDifferingAmountsAreCorrected)
{
    // Every card and the account are carried into the empty target with their opening entries.
    checkAndMend();  // everything carried into the empty target
    {
        TestDatabase target = workspace.attachTarget();
        // Every stock entry now exceeds its source by 1 (11, 21, 31, 41), and K1 is then removed
        // along with its entry.
        target.exec(u"update T_STOK_HAREKET set GIREN = GIREN + 1"_s);
        const QVariant k1 = target.scalar(u"select STOK_ID from T_STOK where STOK_KODU = 'K1'"_s);
        target.exec(u"delete from T_STOK_HAREKET where STOK_ID = ?"_s, {k1});
        target.exec(u"delete from T_STOK where STOK_ID = ?"_s, {k1});
    }
    const carryover::MendingResult result = checkAndMend();
    // On the second check, K1 is missing and the three remaining entries differ.
    EXPECT_EQ(result.rowsCarried, 1);
    EXPECT_EQ(result.entriesWritten, 1);  // the carried card's own
    EXPECT_EQ(result.entriesCorrected, 3);
    // The 10 of the new K1 entry and the corrected 20, 30 and 40 add up to the source's 100.
    EXPECT_EQ(workspace.committedValue(u"select sum(GIREN) from T_STOK_HAREKET"_s).toDouble(), 100.0);
}

TEST_F(AppliedMending, theProductsOwnMovementsOfTheDayAreNeverCorrected)
{
    checkAndMend();
    {
        TestDatabase target = workspace.attachTarget();
        const QVariant c1 = target.scalar(u"select CARI_ID from T_CARI where CARI_KODU = 'C1'"_s);
        const QVariant k1 = target.scalar(u"select STOK_ID from T_STOK where STOK_KODU = 'K1'"_s);
        // The product's own movements of that day, before and after the
        // opening entries, and the carried entries made wrong.
        target.exec(
            u"insert into T_DEKONT_HAREKET (CARI_ID, TURU_ID, TARIH, GIREN, CIKAN) values (?, 1, ?, 40, 0)"_s,
            {c1, QDateTime(day, QTime(10, 15))});
        target.exec(
            u"insert into T_DEKONT_HAREKET (CARI_ID, TURU_ID, TARIH, GIREN, CIKAN) values (?, 2, ?, 0, 7)"_s,
            {c1, QDateTime(day, QTime(23, 40))});
        target.exec(
            u"insert into T_STOK_HAREKET (STOK_ID, TURU_ID, KAYIT_ID, TARIH, GIREN) values (?, 8, 5, ?, 3)"_s,
            {k1, QDateTime(day, QTime(0, 0))});
        target.exec(u"update T_DEKONT_HAREKET set GIREN = 99 where GIREN = 125.5"_s);
        target.exec(u"update T_STOK_HAREKET set GIREN = 11 where KAYIT_ID = 1 and STOK_ID = ?"_s, {k1});
    }
    const carryover::MendingResult result = checkAndMend();
    // Only the two opening entries made wrong are corrected, and no entry is written.
    EXPECT_EQ(result.entriesCorrected, 2);
    EXPECT_EQ(result.entriesWritten, 0);
    // Ordered by time: 40 at 10:15, the restored opening 125.5, then 7 at 23:40.
    EXPECT_EQ(workspace.committed(u"select GIREN, CIKAN from T_DEKONT_HAREKET order by TARIH"_s),
              (QList<QVariantList>{{40.0, 0.0}, {125.5, 0.0}, {0.0, 7.0}}));
    // K1's opening entry (record 1) is back at 10, and the day's entry of record 5 keeps its 3.
    EXPECT_EQ(workspace.committed(u"select KAYIT_ID, GIREN from T_STOK_HAREKET where GIREN in (3, 10, 11) "
                                  "order by KAYIT_ID"_s),
              (QList<QVariantList>{{1, 10.0}, {5, 3.0}}));
}

}  // namespace
