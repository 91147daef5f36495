// The lookup of the rows already carried, on real databases: how often it
// asks whether to go on, and where a stop asked meanwhile ends it.
#include "carryover/CarriedRows.h"
#include "carryover/TransferProgress.h"
#include "kontrol/TransactionReader.h"
#include "tests/fixtures/TestWorkspace.h"

#include <gtest/gtest.h>

using namespace korvat::test;
using korvat::kontrol::Area;
using korvat::kontrol::TransactionReader;

namespace {

// Active cards 1 .. count coded "K<key>", in one statement.
void addCodedCards(TestDatabase&& db, int count)
{
    db.exec(u"execute block as declare i integer = 1; begin while (i <= %1) do begin "
            "insert into T_STOK (STOK_ID, STOK_KODU, AKTIFLIK) values (:i, 'K' || :i, 1); "
            "i = i + 1; end end"_s.arg(count));
}

// The steps the lookup told and the rows each had reached whenever it asked
// whether to go on; a stop is asked once step `stopIn` reaches a row.
struct RecordedProgress : TransferProgress {
    struct Step {
        QString words;
        int rows = 0;
        std::vector<int> reached;
    };
    void beginPhase(const QString& words, int rows) override { steps.push_back({words, rows, {}}); }
    void reached(int rows) override { steps.back().reached.push_back(rows); }
    void advance() override { }
    void betweenRows() override { }
    bool stopRequested() const override
    {
        return int(steps.size()) == stopIn + 1 && !steps.back().reached.empty();
    }

    std::vector<Step> steps;
    int stopIn = -1;
};

class CarriedRowsLookup : public ::testing::Test {
protected:
    // A source of `sourceCards` cards and a target holding the first `targetCards` of them.
    void prepare(int sourceCards, int targetCards)
    {
        addCodedCards(workspace.createSource(), sourceCards);
        addCodedCards(workspace.createTarget(), targetCards);
        Tdm& dm = workspace.attachSource();
        dm.qryStok.open();  // the source's read transaction, as the window starts it
        dm.IBTransaction1.setActive(true);
    }

    std::optional<CarriedRows> lookUp(RecordedProgress& progress)
    {
        Tdm& dm = *workspace.dataModule;
        TransactionReader source(dm.IBDatabase1, dm.IBDatabase1.transactionForUsers(), u"Kaynak"_s);
        TransactionReader target(dm.IBDatabase2, dm.IBTransaction1, u"Hedef"_s);
        return CarriedRows::lookUp(source, target, Area::Cards, progress);
    }

    TestWorkspace workspace;
};

TEST_F(CarriedRowsLookup, eachReadingIsAStepOfItsOwnThatAsksToGoOnEveryThousandRows)
{
    prepare(5500, 2500);
    RecordedProgress progress;
    const std::optional<CarriedRows> rows = lookUp(progress);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->alreadyInTarget(), 2500);
    ASSERT_EQ(progress.steps.size(), 2u);
    EXPECT_EQ(progress.steps[0].words, u"Kaynaktaki kayıtlar okunuyor …"_s);
    EXPECT_EQ(progress.steps[0].rows, 5500);
    EXPECT_EQ(progress.steps[1].words, u"Hedefteki kayıtlar okunuyor …"_s);
    EXPECT_EQ(progress.steps[1].rows, 2500);
    for (const RecordedProgress::Step& step : progress.steps) {
        int before = 0;
        for (int reached : step.reached) {
            EXPECT_GT(reached, before) << step.words.toStdString();
            EXPECT_LE(reached - before, 1000) << step.words.toStdString();
            before = reached;
        }
        EXPECT_EQ(before, step.rows) << step.words.toStdString();  // the bar ends full
    }
}

TEST_F(CarriedRowsLookup, aStopEndsTheLookupAtTheNextThousandRowsWithNothingFound)
{
    prepare(3000, 3000);
    for (int stopIn : {0, 1}) {
        RecordedProgress progress;
        progress.stopIn = stopIn;
        EXPECT_FALSE(lookUp(progress));
        // The step stopped read no further; the target is not read after a
        // stop in the source.
        ASSERT_EQ(int(progress.steps.size()), stopIn + 1);
        EXPECT_EQ(progress.steps.back().reached, std::vector<int>{1000});
    }
}

}  // namespace
