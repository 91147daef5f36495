// A failed press keeps its error's kind under the lines that name the row.
#include "carryover/TransferScope.h"
#include "data/values/ErrorText.h"
#include "data/values/Errors.h"
#include "tests/fixtures/TestWorkspace.h"

#include <gtest/gtest.h>

namespace {

TEST(TransferScope, aFailedPressNestsItsErrorSoThatALostConnectionIsStillCaughtByItsKind)
{
    korvat::test::TestWorkspace workspace;
    workspace.createTarget().detach();
    Tdm& dm = workspace.createDataModule();
    // The scope is built over the module's database, transaction and stock query.
    TransferScope scope(dm.IBDatabase2, dm.IBTransaction1, dm.Q_Stok);
    try {
        scope.run([&] {
            // The line from beginRow that names the row becomes the first line of the error raised
            // if the row fails.
            scope.beginRow(rowFailureLine(u"Stok kartı"_s, u"K15"_s));
            // The codes given here are those the engine reports for a broken network connection.
            throw korvat::ConnectionLostError(u"Error writing data to the connection"_s, -902, 335544726);
        });
        FAIL() << "the press went on";
    } catch (const korvat::TransferFailedError& failed) {
        // The message is the row line, the lost-connection explanation, the driver's text with a
        // full stop added, and then the rollback notice.
        EXPECT_EQ(messageForErrorBox(failed).toStdString(),
                  "Stok kartı K15 aktarılamadı:\n"
                  "Sunucuyla bağlantı koptu (sunucu kapanmış ya da ağ kesilmiş olabilir).\n"
                  "Error writing data to the connection.\n"
                  "Bu aktarımda yazılan kayıtlar geri alındı.");
        // The original error is kept nested, so code that catches ConnectionLostError still
        // recognises a lost connection inside a failed transfer.
        EXPECT_THROW(std::rethrow_if_nested(failed), korvat::ConnectionLostError);
    }
}

}  // namespace
