// What only a server shows: remote names, passwords, and a server that goes
// away under a connection.
#include "tests/data/DataTestSupport.h"
#include "tests/fixtures/SharedServer.h"
#include "tools/builder/TestDatabase.h"

#include <QUuid>

using namespace korvat;
using namespace korvat::test;

namespace {

// Each test gets a new database file on the shared loopback server, named by a random id so tests
// never reuse a file. targetPath holds what createDatabase returns, and localPath holds the same
// file as databasePath names it, for the tests that open it by its plain path.
class ThroughTheServer : public ::testing::Test, protected TestWorkspace {
protected:
    void SetUp() override
    {
        const QString file = u"t%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
        targetPath = server().createDatabase(file);
        localPath = server().databasePath(file);
    }

    static LoopbackServer& server() { return loopbackServer(); }

    // The server is started before counting because some tests kill it and still read the
    // committed count afterwards.
    qint64 committedGroups()
    {
        server().start();
        return committedCount(u"T_GRUBU"_s);
    }

    QString localPath;
};

}  // namespace

TEST_F(ThroughTheServer, attachesARemoteName)
{
    TargetSide target(targetPath);
    target.openAndStart();
    // The attached connection must report SQL dialect 3 before anything is written through it.
    EXPECT_EQ(target.connection->sqlDialect(), 3);
    target.run(u"insert into T_GRUBU (GRUBU_ID) values (1)"_s);
    target.connection->close();
    EXPECT_EQ(committedGroups(), 1);
}

TEST_F(ThroughTheServer, aWrongPasswordIsRefusedAndLeavesTheConnectionDetached)
{
    TargetSide target(targetPath);
    // The user name is a real one and only the password is wrong, so the refusal is about the
    // password alone.
    target.connection->setParams({u"user_name=SYSDBA"_s, u"password=wrong"_s});
    try {
        target.connection->open();
        FAIL() << "attached with a wrong password";
    } catch (const LoginRefusedError& error) {  // a kind of its own, so callers can ask for another login
        EXPECT_TRUE(error.message().contains(u"password"_s)) << error.message().toStdString();
        // Server messages reach callers without their final period. The same rule is checked for
        // the two-line errors in the transaction tests.
        EXPECT_FALSE(error.message().endsWith(QLatin1Char('.')));
    }
    EXPECT_FALSE(target.connection->connected());
}

TEST_F(ThroughTheServer, aMissingFileIsRefused)
{
    // The missing file is named through remoteName, so it is the server that refuses it with a
    // ServerError.
    TargetSide target(server().remoteName(server().databasePath(u"yok.fdb"_s)));
    EXPECT_THROW(target.connection->open(), ServerError);
    EXPECT_FALSE(target.connection->connected());
}

TEST_F(ThroughTheServer, aMissingPermissionIsItsOwnKindOfError)
{
    // The user is created through a separate attach, and the test gives it no grant on T_GRUBU.
    // Opening and starting therefore succeed, and only the select fails.
    attachTarget().exec(u"create or alter user KIRACI password 'kiraci'"_s);
    TargetSide target(targetPath);
    target.connection->setParams({u"user_name=KIRACI"_s, u"password=kiraci"_s});
    target.openAndStart();
    try {
        target.run(u"select * from T_GRUBU"_s);
        FAIL() << "read a table without permission";
    } catch (const NoPermissionError& error) {
        EXPECT_EQ(error.sqlCode(), -551);
    }
}

TEST_F(ThroughTheServer, aLostConnectionAtCommitClosesTheConnectionBeforeTheError)
{
    TargetSide target(targetPath);
    target.openWithPendingGroup();
    // The kill comes after an uncommitted insert, so the commit below meets a server that is gone.
    server().kill();

    try {
        target.transaction->commit();
        FAIL() << "committed on a server that is gone";
    } catch (const ConnectionLostError& error) {
        EXPECT_EQ(error.sqlCode(), -902);
    }
    EXPECT_FALSE(target.connection->connected());
    EXPECT_FALSE(target.transaction->inTransaction());
    // The server is restarted by committedGroups, and the pending insert must not have reached the
    // file.
    EXPECT_EQ(committedGroups(), 0);

    // The same connection attaches again once the server is back.
    target.connection->open();
    EXPECT_TRUE(target.connection->connected());
}

TEST_F(ThroughTheServer, aForcedCommitThatFailsAtDetachIsReportedAfterTheDetach)
{
    TargetSide target(targetPath);
    target.openWithPendingGroup();
    server().kill();

    // Closing with a transaction still pending forces a commit. That commit fails, but the error
    // is raised only after the detach, so connected is already false when it reaches the test.
    EXPECT_THROW(target.connection->close(), ServerError);
    EXPECT_FALSE(target.connection->connected());
    EXPECT_FALSE(target.transaction->inTransaction());
    EXPECT_EQ(committedGroups(), 0);
}

TEST_F(ThroughTheServer, aFileTheServerHoldsIsReachedThroughItByItsPlainPath)
{
    if (serversRunOnAnotherSystem())
        GTEST_SKIP() << "the server cannot open the file by its local path";
    // Because held keeps the file open on the server, the plain local path is reached through the
    // server's port given by setLocalServerPort.
    TestDatabase held = attachTarget();  // the server keeps the file open
    TargetSide target(localPath);
    target.connection->setLocalServerPort(server().port());
    target.openAndStart();
    // The connection keeps reporting the plain path it was given, not a remote name.
    EXPECT_EQ(target.connection->databaseName(), localPath);
    target.run(u"insert into T_GRUBU (GRUBU_ID) values (1)"_s);
    target.transaction->commit();
    // The row committed through the server is seen by the separate attach that held the file.
    EXPECT_EQ(held.rowCount(u"T_GRUBU"_s), 1);
}

TEST_F(ThroughTheServer, aFileOfAnOlderStructureIsTriedThroughTheLocalServerBeforeItIsExplained)
{
    if (serversRunOnAnotherSystem())
        GTEST_SKIP() << "the server cannot open the file by its local path";
    client_calls::enable();  // before the library of the connection below is loaded
    markOlderStructure(localPath);
    TargetSide target(localPath);
    target.connection->setLocalServerPort(server().port());
    const quint64 attachesBefore = callsTo("isc_attach_database");
    EXPECT_THROW(target.connection->open(), OlderFileError);  // this server's version refuses it too
    // The attach counter must rise by exactly two across the failed open.
    EXPECT_EQ(callsTo("isc_attach_database") - attachesBefore, 2u);
    EXPECT_FALSE(target.connection->connected());
}
