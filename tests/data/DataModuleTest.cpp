/*
 * Tests Tdm, the data module built from a settings object. They check its connections IBDatabase1
 * and IBDatabase2, the default transaction IBTransaction1 bound to IBDatabase2, and the parameter
 * blocks each carries. The DataModule fixture remakes the target file for each test and detaches
 * it, so each Tdm attaches a file nobody else holds. Other tests follow the module through detach,
 * reattach and shutdown. Pending rows are expected to end up committed whether shutdown is called
 * or the module is simply destroyed. A commit that fails at shutdown is expected to be raised
 * while everything is still left detached.
 */
#include "data/domain/u_dm.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fixtures/SharedServer.h"
#include "tools/builder/TestDatabase.h"

#include <QDir>

using namespace korvat;
using namespace korvat::test;

namespace {

class DataModule : public ::testing::Test, protected TestWorkspace {
protected:
    // The file is made and then detached, so the Tdm constructor attaches it itself.
    void SetUp() override { createTarget().detach(); }
};

}  // namespace

TEST(DataModuleSettings, theDefaultTargetLivesInTheKorvatFolder)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(TdmSettings::defaultTargetDatabaseName(), u"C:\\Korvat\\KORVAT.FDB"_s);
#else
    EXPECT_EQ(TdmSettings::defaultTargetDatabaseName(), QDir::homePath() + u"/Korvat/KORVAT.FDB"_s);
#endif
}

TEST_F(DataModule, attachesTheDefaultTargetAndStartsItsTransaction)
{
    Tdm module(settings);
    EXPECT_FALSE(module.IBDatabase1.connected());
    // IBDatabase1 keeps a fixed Windows path and stays detached, while IBDatabase2 is attached to
    // settings.defaultTarget during construction.
    EXPECT_EQ(module.IBDatabase1.databaseName(), u"D:\\Projeler\\Korvat\\KORVAT.FDB"_s);
    EXPECT_TRUE(module.IBDatabase2.connected());
    EXPECT_EQ(module.IBDatabase2.databaseName(), settings.defaultTarget);
    // Only IBDatabase2 has a default transaction; IBDatabase1's internal transaction exists but is
    // not started.
    EXPECT_EQ(module.IBDatabase2.defaultTransaction(), &module.IBTransaction1);
    EXPECT_EQ(module.IBDatabase1.defaultTransaction(), nullptr);
    EXPECT_TRUE(module.IBTransaction1.inTransaction());
    EXPECT_FALSE(module.IBDatabase1.internalTransaction().inTransaction());

    // Both connections are expected to carry the same block, compared byte for byte, with the
    // array built from an explicit size of 20.
    const QByteArray connectionBlock = QByteArray("\x01\x1c\x06SYSDBA\x1d\x09quietbolt", 20);
    EXPECT_EQ(module.IBDatabase1.parameterBlock(), connectionBlock);
    EXPECT_EQ(module.IBDatabase2.parameterBlock(), connectionBlock);
    // The internal transaction's block is expected to be IBTransaction1's block with one more byte
    // appended.
    EXPECT_EQ(module.IBTransaction1.parameterBlock(), QByteArray("\x03\x0f\x11\x07", 4));
    EXPECT_EQ(module.IBDatabase1.internalTransaction().parameterBlock(),
              QByteArray("\x03\x0f\x11\x07\x08", 5));
}

TEST_F(DataModule, aMissingDefaultTargetEndsTheCreation)
{
    // The folder yok does not exist under the workspace, so the attach made inside the Tdm
    // constructor fails and its ServerError escapes construction.
    settings.defaultTarget = path(u"yok/KORVAT.FDB"_s);
    EXPECT_THROW(Tdm module(settings), ServerError);
}

TEST_F(DataModule, detachingTheTargetCommitsAndTheTransactionCanStartAgain)
{
    Tdm module(settings);
    insertPendingGroup(module, 1);
    // Detaching is expected to commit the pending row first, which leaves the transaction
    // inactive.
    module.IBDatabase2.setConnected(false);
    EXPECT_FALSE(module.IBTransaction1.inTransaction());
    EXPECT_EQ(committedCount(u"T_GRUBU"_s), 1);

    module.IBDatabase2.setConnected(true);
    // After reattaching, setActive(true) starts the same transaction object again.
    module.IBTransaction1.setActive(true);
    EXPECT_TRUE(module.IBTransaction1.inTransaction());
}

TEST_F(DataModule, theEndOfTheProgramCommitsPendingRows)
{
    {
        Tdm module(settings);
        insertPendingGroup(module, 1);
        module.shutdown();
        EXPECT_FALSE(module.IBDatabase2.connected());
    }
    EXPECT_EQ(committedCount(u"T_GRUBU"_s), 1);

    {
        Tdm module(settings);
        insertPendingGroup(module, 2);
    }  // destroyed without an orderly shutdown: still committed
    // A count of 2 includes both groups: one committed by shutdown and one committed while the
    // second module was destroyed.
    EXPECT_EQ(committedCount(u"T_GRUBU"_s), 2);
}

TEST_F(DataModule, aSourceAttachedAndReadIsEndedAtShutdownToo)
{
    // The source file is made and detached before attachSource attaches IBDatabase1 to it.
    createSource().detach();
    Tdm& module = attachSource();
    // Starting the internal transaction by hand gives shutdown a live source transaction to end.
    module.IBDatabase1.internalTransaction().start();
    module.shutdown();
    EXPECT_FALSE(module.IBDatabase1.connected());
    EXPECT_FALSE(module.IBDatabase1.internalTransaction().inTransaction());
}

TEST_F(DataModule, aCommitThatFailsAtTheEndOfTheProgramIsRaised)
{
    LoopbackServer& server = loopbackServer();
    // The default target and targetPath both point at the server's file, so committedCount later
    // reads that same file.
    targetPath = settings.defaultTarget = server.createDatabase(u"shutdown.fdb"_s);

    Tdm module(settings);
    insertPendingGroup(module, 1);
    server.kill();
    // The failed commit's ServerError reaches the caller, yet the module is still expected to end
    // detached with no transaction.
    EXPECT_THROW(module.shutdown(), ServerError);
    EXPECT_FALSE(module.IBDatabase2.connected());
    EXPECT_FALSE(module.IBTransaction1.inTransaction());

    // The server is restarted only to count; a count of 0 shows the pending row was lost, not
    // committed.
    server.start();
    EXPECT_EQ(committedCount(u"T_GRUBU"_s), 0);
}
