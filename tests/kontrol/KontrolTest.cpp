// The checks of Korvat_Kontrol in process, against a correctly carried target
// spoiled in one way per test: each fault is found, and reported once.
#include "kontrol/Kontrol.h"
#include "data/values/LocalPaths.h"
#include "kontrol/Summary.h"
#include "tests/fixtures/SharedServer.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/kontrol/CarriedDatabases.h"
#include "tests/kontrol/ReportReaders.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

using korvat::kontrol::Area;
using korvat::kontrol::Difference;
using korvat::kontrol::DifferenceKind;
using korvat::kontrol::Options;
using korvat::kontrol::Outcome;
using korvat::kontrol::StockEntries;
using korvat::test::TestDatabase;

namespace {

// Formats every difference as "label: code field «source» «target»", one per line, so a failed
// assertion prints the whole outcome and not just a count or one field.
std::string listed(const Outcome& outcome)
{
    std::string text;
    for (const Difference& d : outcome.differences)
        text += (korvat::kontrol::differenceLabel(d.kind, d.area) + u": "_s + d.code + u" "_s + d.field +
                 u" «"_s + d.sourceValue + u"» «"_s + d.targetValue + u"»\n"_s)
                    .toStdString();
    return text;
}

// Each test starts from a source and a target carried from it, spoils the target in one way, and
// checks that exactly that fault comes back; paths and database handles come from TestWorkspace.
class KontrolTest : public ::testing::Test, protected korvat::test::TestWorkspace {
protected:
    void SetUp() override
    {
        // The source goes first: createCarriedTarget reads it to build the target as a correct
        // carry-over leaves it.
        korvat::test::createCarryOverSource(sourcePath);
        korvat::test::createCarriedTarget(sourcePath, targetPath);
        options.source = sourcePath;
        options.target = targetPath;
        // The stock option is given here, so most checks do not read it from the target; the tests
        // about reading it call carryWithoutOptions or reset it themselves.
        options.stockEntries = StockEntries::All;
    }

    // The progress text goes into a string nobody reads; only the returned Outcome is examined.
    Outcome check()
    {
        QString progress;
        QTextStream stream(&progress);
        return korvat::kontrol::checkDatabases(options, stream);
    }

    // Runs the whole check as the program does; output and errors kept.
    int run()
    {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        return korvat::kontrol::runKontrol(options, outStream, errStream);
    }

    // Each call attaches the target anew for one statement, so no handle stays open while the
    // check opens the file.
    void spoil(const QString& sql, const QVariantList& parameters = {})
    {
        attachTarget().exec(sql, parameters);
    }

    // The code is taken as UTF-8 so codes such as ÇY-01 keep their Turkish letter when the key is
    // looked up.
    int key(const char* table, const char* code)
    {
        TestDatabase target = attachTarget();
        return korvat::test::targetKey(target, QString::fromLatin1(table), QString::fromUtf8(code));
    }

    // The target a carry-over made as `carried` says leaves, checked with no option given.
    void carryWithoutOptions(const korvat::test::CarriedTarget& carried)
    {
        // The fixture's target is removed so the new carry-over is made at the same path the
        // options already name.
        QFile::remove(targetPath);
        korvat::test::createCarriedTarget(sourcePath, targetPath, carried);
        // With no stock option given, the check has to work out from the target what the
        // carry-over wrote.
        options.stockEntries.reset();
    }

    // Movements the product itself writes, on a carried card or account.
    void addStockMovement(const char* code, int record, const QDateTime& when, double in)
    {
        // Type 8 with a price of 1, on the card's target key; `record` goes into KAYIT_ID, which
        // decides whether such a row counts as an opening entry.
        spoil(
            u"insert into T_STOK_HAREKET (STOK_ID,TURU_ID,KAYIT_ID,FIYAT,TARIH,GIREN) values (?,8,?,1,?,?)"_s,
            {key("T_STOK", code), record, when, in});
    }

    void addAccountMovement(const char* code, int type, const QDateTime& when, double in, double out)
    {
        // An account movement of any type and time, on the account's target key, with its debit
        // and credit given apart.
        spoil(u"insert into T_DEKONT_HAREKET (CARI_ID,TURU_ID,TARIH,GIREN,CIKAN) values (?,?,?,?,?)"_s,
              {key("T_CARI", code), type, when, in, out});
    }

    // The check finds exactly one difference, of this kind, on this code.
    void expectOnly(DifferenceKind kind, Area area, const QString& code, const QString& field = {})
    {
        // The size is asserted first, so a failing test stops before front() is read on an empty
        // list.
        const Outcome outcome = check();
        ASSERT_EQ(outcome.differences.size(), 1u) << listed(outcome);
        const Difference& found = outcome.differences.front();
        EXPECT_EQ(found.kind, kind) << listed(outcome);
        EXPECT_EQ(found.area, area) << listed(outcome);
        EXPECT_EQ(found.code, code) << listed(outcome);
        EXPECT_EQ(found.field, field) << listed(outcome);
    }

    Options options;
    QString out, err;
};

// The date of the newest opening entries is the carry-over date.
TEST_F(KontrolTest, aCorrectlyCarriedTargetChecksCleanOnTheDateOfItsNewestOpeningEntries)
{
    const Outcome outcome = check();
    EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
    EXPECT_EQ(outcome.date, korvat::test::kCarryOverDate);
    // Four, not five: the inactive KP-04 and C005 are not counted.
    EXPECT_EQ(outcome.totals.cards.found, 4);
    EXPECT_EQ(outcome.totals.accounts.found, 4);
    // 10 - 3 + 0 + 24 = 31, over the four active cards ÇY-01, PY-02, SM-03 and SU-05.
    EXPECT_EQ(outcome.totals.sourceStock.value(), 31.0);
    // 150 - 84.5 = 65.5: C002's debit less C001's credit; C003's zero and C004's NULL add nothing.
    EXPECT_EQ(outcome.totals.targetBalance().value(), 65.5);
}

TEST_F(KontrolTest, aWin1254SourceCarriedIntoAUtf8TargetChecksClean)
{
    QFile::remove(sourcePath);
    QFile::remove(targetPath);
    korvat::test::createCarryOverSource(sourcePath, u"WIN1254"_s);
    // The target's default character set differs from the source's, so Turkish names must compare
    // equal after conversion.
    korvat::test::createCarriedTarget(sourcePath, targetPath, {.characterSet = u"UTF8"_s});
    const Outcome outcome = check();
    EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
}

TEST_F(KontrolTest, aMissingCardIsFound)
{
    // The card's entries are deleted before the card itself, so the only fault left is the missing
    // card.
    const int card = key("T_STOK", "PY-02");
    spoil(u"delete from T_STOK_HAREKET where STOK_ID = ?"_s, {card});
    spoil(u"delete from T_STOK where STOK_ID = ?"_s, {card});
    expectOnly(DifferenceKind::Missing, Area::Cards, u"PY-02"_s);
}

TEST_F(KontrolTest, aChangedPriceIsFoundWithBothValues)
{
    spoil(u"update T_STOK set SATIS_FIYATI = 99 where STOK_KODU = 'SM-03'"_s);
    expectOnly(DifferenceKind::FieldDiffers, Area::Cards, u"SM-03"_s, u"SATIS_FIYATI"_s);
    // The check is run a second time only to read the two values of the one difference.
    const Difference found = check().differences.front();
    EXPECT_EQ(found.sourceValue, u"15,5"_s);
    EXPECT_EQ(found.targetValue, u"99"_s);
}

TEST_F(KontrolTest, aCardCarriedTwiceIsReportedAsSuchWithItsSecondEntry)
{
    const int card = key("T_STOK", "SU-05");
    // A second card under key 500, a copy of SU-05's row with the same code, and then a copy of
    // its opening entry; the field "anahtar" names the key that tells the two apart.
    spoil(u"insert into T_STOK "
          u"(STOK_ID,STOK_KODU,STOK_ADI,GRUBU,SATIS_FIYATI,KDV,ALIS_FIYATI,SIRA_NO,AKTIFLIK) "
          "select 500,STOK_KODU,STOK_ADI,GRUBU,SATIS_FIYATI,KDV,ALIS_FIYATI,SIRA_NO,AKTIFLIK "
          "from T_STOK where STOK_ID = ?"_s,
          {card});
    spoil(u"insert into T_STOK_HAREKET (STOK_ID,TURU_ID,KAYIT_ID,FIYAT,TARIH,GIREN) "
          "select 500,TURU_ID,KAYIT_ID,FIYAT,TARIH,GIREN from T_STOK_HAREKET where STOK_ID = ?"_s,
          {card});
    expectOnly(DifferenceKind::CarriedTwice, Area::Cards, u"SU-05"_s, u"anahtar"_s);
}

TEST_F(KontrolTest, anEntryOnAnotherCardIsOneDifference)
{
    // ÇY-01's entry written on the target's own card.
    spoil(u"update T_STOK_HAREKET set STOK_ID = 1 where STOK_ID = ?"_s, {key("T_STOK", "ÇY-01")});
    // Moving the entry is one difference, not a missing entry on ÇY-01 as well as an extra one on
    // card 1.
    expectOnly(DifferenceKind::EntryOnWrongRow, Area::Cards, u"ÇY-01"_s, u"STOK_ID"_s);
}

TEST_F(KontrolTest, aWrongBalanceIsFound)
{
    // Raising C001's credit changes the balance its opening entry carries.
    spoil(u"update T_DEKONT_HAREKET set CIKAN = 80 where CARI_ID = ?"_s, {key("T_CARI", "C001")});
    expectOnly(DifferenceKind::WrongBalance, Area::Accounts, u"C001"_s, u"BAKIYE"_s);
}

TEST_F(KontrolTest, anInactiveCarriedAccountIsFound)
{
    spoil(u"update T_CARI set AKTIFLIK = 0 where CARI_KODU = 'C002'"_s);
    expectOnly(DifferenceKind::Inactive, Area::Accounts, u"C002"_s, u"AKTIFLIK"_s);
}

TEST_F(KontrolTest, aMissingGroupIsFound)
{
    spoil(u"delete from T_GRUBU where GRUBU = ?"_s, {u"Şarküteri"_s});
    expectOnly(DifferenceKind::Missing, Area::Groups, u"Şarküteri"_s);
}

// A carry-over may write no entry for an account whose balance is zero, so C003 without one is not
// a fault.
TEST_F(KontrolTest, aZeroBalanceWhoseEntryTheTargetRefusedChecksClean)
{
    spoil(u"delete from T_DEKONT_HAREKET where CARI_ID = ?"_s, {key("T_CARI", "C003")});
    const Outcome outcome = check();
    EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
}

TEST_F(KontrolTest, withPositiveStocksOnlyTheOtherCardsNeedNoEntry)
{
    // A file of its own, so the fixture's target stays as it was; `{true}` sets positiveStockOnly,
    // the struct's first member.
    options.target = path(u"POZITIF.FDB"_s);
    korvat::test::createCarriedTarget(sourcePath, options.target, {true});
    options.stockEntries = StockEntries::PositiveOnly;
    const Outcome outcome = check();
    EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
    // Two: ÇY-01 (10) and SU-05 (24) are the only active cards with positive stock; PY-02 (-3) and
    // SM-03 (0) are expected to have no entry.
    EXPECT_EQ(outcome.totals.stockEntries.expected, 2);
}

TEST_F(KontrolTest, withoutOptionsACarryOverWithBalancesChecksCleanAndSaysTheyWereReadFromTheTarget)
{
    // The defaults: balances carried for every active card, so the output must say the option was
    // read from the target and print no note.
    carryWithoutOptions({});
    EXPECT_EQ(run(), korvat::kontrol::Matches) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Stok açılış hareketleri: her aktif kart için (hedeften okundu)"_s))
        << out.toStdString();
    EXPECT_FALSE(out.contains(u"Not:"_s)) << out.toStdString();
}

TEST_F(KontrolTest, withoutOptionsAPositiveOnlyCarryOverChecksClean)
{
    carryWithoutOptions({.positiveStockOnly = true});
    // The product's own type 8 movement on a card without a positive stock says nothing of the options.
    addStockMovement("PY-02", 5, QDateTime(korvat::test::kCarryOverDate, QTime(0, 0)), 2.0);
    EXPECT_EQ(run(), korvat::kontrol::Matches) << out.toStdString();
    EXPECT_TRUE(out.contains(u"yalnız pozitif stoklu kartlar için (hedeften okundu)"_s)) << out.toStdString();
}

TEST_F(KontrolTest, withoutOptionsACarryOverWithoutBalancesChecksClean)
{
    // No stock entries at all, which the output must put down to no stock balance being carried.
    carryWithoutOptions({.stockBalances = false});
    EXPECT_EQ(run(), korvat::kontrol::Matches) << out.toStdString();
    EXPECT_TRUE(out.contains(u"yok (stok bakiyesi aktarılmadı; hedeften okundu)"_s)) << out.toStdString();
}

TEST_F(KontrolTest, optionsGivenOnTheCommandLineWinOverTheTargets)
{
    QTextStream outStream(&out), errStream(&err);
    // `--pozitif` contradicts the target, which has an entry for every active card: the command
    // line's option is used, so PY-02's entry is an extra one and the verdict is Differs.
    const int verdict =
        korvat::kontrol::runCommandLine({u"--pozitif"_s, sourcePath, targetPath}, outStream, errStream);
    EXPECT_EQ(verdict, korvat::kontrol::Differs) << out.toStdString();
    EXPECT_TRUE(out.contains(u"yalnız pozitif stoklu kartlar için (komut satırından)"_s))
        << out.toStdString();
    EXPECT_TRUE(out.contains(u"Fazla stok açılış hareketi: PY-02"_s)) << out.toStdString();
}

TEST_F(KontrolTest, theSourceStockTotalIsEveryActiveCardsWhateverTheOptions)
{
    const QLocale locale;
    // Returns the source, target and difference columns of the summary line with this label, or an
    // empty list when no line has it.
    const auto line = [&](const Outcome& outcome, const QString& label) {
        for (const korvat::kontrol::SummaryLine& summary :
             korvat::kontrol::summaryLines(outcome.totals, locale))
            if (summary.label == label)
                return QStringList{summary.source, summary.target, summary.difference};
        return QStringList();
    };
    const struct {
        korvat::test::CarriedTarget carried;
        int expected;
    } carryOvers[] = {{{}, 31}, {{.positiveStockOnly = true}, 34}, {{.stockBalances = false}, 0}};
    for (const auto& carryOver : carryOvers) {
        carryWithoutOptions(carryOver.carried);
        const Outcome outcome = check();
        EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
        // The source stock total stays 31 in every case and has no target or difference column.
        EXPECT_EQ(line(outcome, u"Stok miktarı (birimsiz)"_s), (QStringList{locale.toString(31), {}, {}}));
        const QString expected = locale.toString(carryOver.expected);
        EXPECT_EQ(line(outcome, u"Beklenen stok açılış miktarı (birimsiz)"_s),
                  (QStringList{expected, expected, u"0"_s}));
    }
}

// A sale on account and the product's other movements of the carry-over
// date, before and after its opening entries, and of the next day.
TEST_F(KontrolTest, theProductsOwnMovementsOfTheDateAreNeitherCountedNorReported)
{
    // Before the 21:57:33 opening entries, after them, the next day, and C003's type 5 movement at
    // their very time: none may be counted as an opening entry or reported.
    const QDate day = korvat::test::kCarryOverDate;
    addAccountMovement("C002", 1, QDateTime(day, QTime(10, 15)), 40.0, 0.0);
    addAccountMovement("C001", 2, QDateTime(day, QTime(23, 40)), 0.0, 12.0);
    addAccountMovement("C003", 5, korvat::test::kAccountEntryTime, 7.0, 0.0);
    addAccountMovement("C002", 1, QDateTime(day.addDays(1), QTime(10, 15)), 3.0, 0.0);
    // Stock movements with record 5 or 1, one at midnight of the carry-over date, one the next
    // day.
    addStockMovement("ÇY-01", 5, QDateTime(day, QTime(0, 0)), 6.0);
    addStockMovement("SU-05", 1, QDateTime(day, QTime(14, 3)), -2.0);
    addStockMovement("SM-03", 5, QDateTime(day.addDays(1), QTime(0, 0)), 1.0);
    // The options are read from the target despite the extra rows, and still come out as All.
    options.stockEntries.reset();
    const Outcome outcome = check();
    EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
    EXPECT_EQ(outcome.date, day);
    EXPECT_EQ(outcome.stockEntries, StockEntries::All);
    // The counts, the stock of 31 and the balance of 65.5 are those of the clean target, so the
    // added rows changed nothing the check counts.
    EXPECT_EQ(outcome.totals.stockEntries.found, 4);
    EXPECT_EQ(outcome.totals.accountEntries.found, 4);
    EXPECT_EQ(outcome.totals.targetStock.value(), 31.0);
    EXPECT_EQ(outcome.totals.targetBalance().value(), 65.5);
}

TEST_F(KontrolTest, aStockEntryWithAnotherRecordIsNoOpeningEntry)
{
    // KAYIT_ID 2 makes the row no opening entry, so ÇY-01 has none.
    spoil(u"update T_STOK_HAREKET set KAYIT_ID = 2 where STOK_ID = ?"_s, {key("T_STOK", "ÇY-01")});
    expectOnly(DifferenceKind::MissingEntry, Area::Cards, u"ÇY-01"_s);
}

TEST_F(KontrolTest, anAccountEntryAtAnotherTimeOfDayIsNoOpeningEntry)
{
    // One second after kAccountEntryTime is enough for the entry not to be found.
    spoil(u"update T_DEKONT_HAREKET set TARIH = ? where CARI_ID = ?"_s,
          {QDateTime(korvat::test::kCarryOverDate, QTime(21, 57, 34)), key("T_CARI", "C002")});
    expectOnly(DifferenceKind::MissingEntry, Area::Accounts, u"C002"_s);
}

TEST_F(KontrolTest, theAccountEntriesAreLookedForAtTheTimeOfDayTheWindowGives)
{
    // Every opening account entry is moved to 08:30:05, and that time is then given as the window
    // gives it, through CheckSettings.
    spoil(u"update T_DEKONT_HAREKET set TARIH = ? where TARIH = ?"_s,
          {QDateTime(korvat::test::kCarryOverDate, QTime(8, 30, 5)), korvat::test::kAccountEntryTime});
    korvat::kontrol::CheckSettings settings;
    settings.entryTimeOfDay = QTime(8, 30, 5);
    settings.stockEntries = StockEntries::All;
    settings.givenBy = korvat::kontrol::OptionsOrigin::Press;
    Tdm& module = attachSource();
    // The check runs on the two databases the data module already has open, as the window runs it.
    const Outcome outcome = korvat::kontrol::checkAttached(module.IBDatabase1, module.IBDatabase2, settings);
    EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
    EXPECT_EQ(outcome.totals.accountEntries.found, 4);
    EXPECT_EQ(outcome.optionsOrigin, korvat::kontrol::OptionsOrigin::Press);
}

TEST_F(KontrolTest, aTargetOnAServerIsCheckedThroughIt)
{
    // A name on the loopback server, so the target is opened through the server rather than as a
    // local file.
    options.target = korvat::test::loopbackServer().unusedRemoteName(u"kontrol-hedef.fdb"_s);
    korvat::test::createCarriedTarget(sourcePath, options.target);
    TestDatabase::attach(options.target).exec(u"delete from T_GRUBU where GRUBU = ?"_s, {u"Temizlik"_s});
    EXPECT_EQ(run(), korvat::kontrol::Differs) << err.toStdString();
    EXPECT_TRUE(out.contains(u"Eksik grup: Temizlik"_s)) << out.toStdString();
}

TEST_F(KontrolTest, everyDifferenceGoesToTheCsvThoughOnlyAScreenfulIsPrinted)
{
    // A name with a comma and quotes on two cards: two differences, and a CSV field that must be
    // quoted.
    spoil(u"update T_STOK set STOK_ADI = 'Başka, \"ad\"' where STOK_KODU in ('ÇY-01', 'SU-05')"_s);
    options.csvPath = path(u"farklar.csv"_s);
    // One difference shown, so the printout must mention the second one it leaves out.
    options.shownDifferences = 1;
    EXPECT_EQ(run(), korvat::kontrol::Differs);
    EXPECT_TRUE(out.contains(u"… ve 1 fark daha"_s)) << out.toStdString();
    // UTF-8 with its mark and semicolons: a Turkish spreadsheet opens it as columns.
    const QByteArray csv = korvat::test::fileContents(options.csvPath);
    // The UTF-8 byte order mark, which mid(3) then skips.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines =
        QString::fromUtf8(csv.mid(3)).split(korvat::test::csvLineEnd(), Qt::SkipEmptyParts);
    // A header line and one line for each of the two differences.
    ASSERT_EQ(lines.size(), 3);
    // The field is quoted because of its comma and its inner quotes are doubled.
    EXPECT_EQ(lines[1], u"Farklı alan (stok kartı);ÇY-01;\"Başka, \"\"ad\"\"\";STOK_ADI;"
                        "Çaykur Rize Turist;\"Başka, \"\"ad\"\"\""_s);
}

TEST_F(KontrolTest, aBalanceTotalOffByAThousandthIsNeverCalledEqual)
{
    // C002's debit rises by 0.001, which a comparison rounded to two decimals would miss.
    spoil(u"update T_DEKONT_HAREKET set GIREN = GIREN + 0.001 where CARI_ID = ?"_s, {key("T_CARI", "C002")});
    EXPECT_EQ(run(), korvat::kontrol::Differs);
    // The difference is printed in the locale's form and said to come from the row differences.
    const QString verdict = u"FARKLI (fark +%1; satır farklarından)"_s.arg(QLocale().toString(0.001));
    EXPECT_TRUE(
        out.contains(QRegularExpression(u"Bakiye toplamı .* "_s + QRegularExpression::escape(verdict))))
        << out.toStdString();
}

// A card's stock far beyond what 64 bits of millionths hold.
TEST_F(KontrolTest, aStockOfAQuadrillionIsAddedExactlyAndCalledEqual)
{
    // 1e15 replaces ÇY-01's 10: 1e15 - 3 + 0 + 24 = 1,000,000,000,000,021, which the Turkish
    // locale groups with dots.
    TestDatabase::attach(sourcePath)
        .exec(u"update T_STOK set ENVANTER = 1e15 where STOK_KODU = ?"_s, {u"ÇY-01"_s});
    QFile::remove(targetPath);
    // The target is made again from the changed source, so it carries the same huge stock.
    korvat::test::createCarriedTarget(sourcePath, targetPath);
    const Outcome outcome = check();
    EXPECT_TRUE(outcome.differences.empty()) << listed(outcome);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    for (const korvat::kontrol::SummaryLine& line : korvat::kontrol::summaryLines(outcome.totals, turkish)) {
        if (line.label == u"Stok miktarı (birimsiz)"_s) {
            EXPECT_EQ(line.source, u"1.000.000.000.000.021"_s);
        }
        if (line.label == u"Beklenen stok açılış miktarı (birimsiz)"_s) {
            EXPECT_EQ(line.source, u"1.000.000.000.000.021"_s);
            EXPECT_EQ(line.difference, u"0"_s);
        }
    }
}

TEST_F(KontrolTest, aStockTooLargeToAddExactlyIsNeverCalledEqual)
{
    // 1e31 is too large to add exactly, so the verdict is Differs with a note, never a match.
    TestDatabase::attach(sourcePath)
        .exec(u"update T_STOK set ENVANTER = 1e31 where STOK_KODU = ?"_s, {u"ÇY-01"_s});
    QFile::remove(targetPath);
    korvat::test::createCarriedTarget(sourcePath, targetPath);
    EXPECT_EQ(run(), korvat::kontrol::Differs);
    EXPECT_TRUE(out.contains(u"karşılaştırılamadı (tam toplanamayacak kadar büyük bir değer var)"_s))
        << out.toStdString();
}

TEST_F(KontrolTest, aFileThatIsNoDatabaseStopsTheCheckAndNeitherFileChanges)
{
    options.target = path(u"NOT.FDB"_s);
    {
        QFile file(options.target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 16384 bytes of one letter, a file with no database in it.
        file.write(QByteArray(16384, 'x'));
    }
    // Both files are read before the run and compared after it, so neither may have been written
    // to.
    const QByteArray source = korvat::test::fileContents(sourcePath);
    const QByteArray target = korvat::test::fileContents(options.target);
    EXPECT_EQ(run(), korvat::kontrol::CouldNotCheck);
    EXPECT_TRUE(err.startsWith(u"HATA: Hedef veritabanı açılamadı"_s)) << err.toStdString();
    EXPECT_EQ(korvat::test::fileContents(sourcePath), source);
    EXPECT_EQ(korvat::test::fileContents(options.target), target);
}

TEST_F(KontrolTest, aMissingTableStopsTheCheckAndNeitherFileChanges)
{
    // With the account movement table dropped, the run must stop with an error naming it and print
    // nothing.
    spoil(u"drop table T_DEKONT_HAREKET"_s);
    const QByteArray source = korvat::test::fileContents(sourcePath);
    const QByteArray target = korvat::test::fileContents(targetPath);
    EXPECT_EQ(run(), korvat::kontrol::CouldNotCheck);
    EXPECT_TRUE(err.contains(u"T_DEKONT_HAREKET tablosu"_s)) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(korvat::test::fileContents(sourcePath), source);
    EXPECT_EQ(korvat::test::fileContents(targetPath), target);
}

// An engine's line about the check's reading copy names the operator's file
// instead, however the engine spells the copy.
TEST(ReadingCopyTest, anEnginesLineAboutTheCopyNamesTheOriginal)
{
#ifdef Q_OS_WIN
    // On Windows both spellings, case and slashes aside, name the copy and both are replaced, each
    // kept in its own form of slashes.
    EXPECT_EQ(
        korvat::withFileRenamed(u"for file \"C:\\TEMP\\KOPYA-AB\\KAYNAK.FDB\"; C:/Temp/kopya-AB/KAYNAK.FDB"_s,
                                u"C:/Temp/kopya-AB/KAYNAK.FDB"_s, u"D:/Korvat/KAYNAK.FDB"_s),
        u"for file \"D:\\Korvat\\KAYNAK.FDB\"; D:/Korvat/KAYNAK.FDB"_s);
#else
    // Case tells two files apart here.
    EXPECT_EQ(korvat::withFileRenamed(u"for file \"/tmp/kopya-AB/KAYNAK.FDB\"; /TMP/KOPYA-AB/KAYNAK.FDB"_s,
                                      u"/tmp/kopya-AB/KAYNAK.FDB"_s, u"/srv/Korvat/KAYNAK.FDB"_s),
              u"for file \"/srv/Korvat/KAYNAK.FDB\"; /TMP/KOPYA-AB/KAYNAK.FDB"_s);
#endif
}

}  // namespace
