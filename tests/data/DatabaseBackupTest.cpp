// Firebird's own backup through the services API, restored by gbak into a
// new file that must hold what the database held.
#include "data/client/DatabaseBackup.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fixtures/SharedServer.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

using namespace korvat;
using namespace korvat::test;

namespace {

// Restores a backup file with the servers' gbak; the restored file's group names.
QList<QVariantList> restoredGroups(const QString& backup, const QString& restored)
{
    // gbak -c creates a new database from the backup. Paths go through hostPath for the tool run
    // by runServerTool, and the restored file's folder is the working directory.
    const ServerToolRun gbak = runServerTool(
        {hostPath(systemFile(u"/usr/bin/gbak"_s)), u"-c"_s, u"-user"_s, u"SYSDBA"_s, u"-password"_s,
         u"quietbolt"_s, hostPath(backup), hostPath(restored)},
        {{u"LC_ALL"_s, u"C.UTF-8"_s}},  // Firebird's tools need plain case rules
        {}, QFileInfo(restored).absolutePath(), 60000);
    EXPECT_TRUE(gbak.finished);
    // On a nonzero exit, gbak's output is printed to show why the restore failed.
    EXPECT_EQ(gbak.exitCode, 0) << gbak.output.toStdString();
    return TestDatabase::attach(restored).query(u"select GRUBU from T_GRUBU order by GRUBU_ID"_s);
}

// The service's backup is streamed into the QFile; ASSERT_TRUE in a void helper returns only from
// the helper, so the calling test carries on.
void backUp(Connection& connection, const QString& file)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    DatabaseBackup(connection).writeTo(out);
}

}  // namespace

TEST(DatabaseBackup, aLocalFileIsBackedUpThroughTheEmbeddedEngineWhileAttached)
{
    TestWorkspace workspace;
    addGroup(workspace.createTarget(), 1, {{u"GRUBU"_s, u"Şarküteri"_s}});
    TargetSide target(workspace.targetPath);
    target.openAndStart();
    target.run(
        u"insert into T_GRUBU (GRUBU_ID, GRUBU) values (2, 'bekleyen')"_s);  // pending: not in the backup

    // The backup is taken while the connection is attached and its transaction open; only group 1,
    // committed by the builder, is expected to come back.
    backUp(*target.connection, workspace.path(u"yedek.fbk"_s));
    EXPECT_EQ(restoredGroups(workspace.path(u"yedek.fbk"_s), workspace.path(u"geri.fdb"_s)),
              (QList<QVariantList>{{u"Şarküteri"_s}}));
}

TEST(DatabaseBackup, aFileOnAServerComesBackThroughTheService)
{
    TestWorkspace workspace;
    LoopbackServer& server = loopbackServer();
    // A random name keeps runs on the shared server from colliding with earlier files.
    const QString file = u"b%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString remote = server.createDatabase(file);
    addGroup(TestDatabase::attach(remote), 1, {{u"GRUBU"_s, u"Meyve"_s}});
    TargetSide target(remote);
    target.openAndStart();

    backUp(*target.connection, workspace.path(u"yedek.fbk"_s));
    EXPECT_EQ(restoredGroups(workspace.path(u"yedek.fbk"_s), workspace.path(u"geri.fdb"_s)),
              (QList<QVariantList>{{u"Meyve"_s}}));
}

TEST(DatabaseBackup, aDeviceThatRefusesTheBytesIsAnError)
{
    TestWorkspace workspace;
    workspace.createTarget().detach();
    TargetSide target(workspace.targetPath);
    target.openAndStart();
    // The target file itself is opened read-only, so every write the backup makes fails; this is
    // expected as a LayerError rather than a ServerError.
    QFile readOnly(workspace.targetPath);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_THROW(DatabaseBackup(*target.connection).writeTo(readOnly), LayerError);
}
