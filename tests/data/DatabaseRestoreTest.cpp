// Firebird's own restore through the services API, the backup streamed to
// the service from here, into a new file that must hold what the backup held.
#include "data/client/DatabaseRestore.h"
#include "data/client/DatabaseBackup.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fixtures/SharedServer.h"

#include <QBuffer>
#include <QUuid>

using namespace korvat;
using namespace korvat::test;

namespace {

// Collects the whole backup in memory through a QBuffer.
QByteArray backupOf(Connection& connection)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    DatabaseBackup(connection).writeTo(out);
    return out.data();
}

// backup is taken by value so that the QBuffer can wrap this local copy for the whole restore.
void restore(Connection& connection, QByteArray backup, const QString& path)
{
    QBuffer in(&backup);
    in.open(QIODevice::ReadOnly);
    DatabaseRestore(connection).restore(in, path);
}

}  // namespace

TEST(DatabaseRestore, aBackupComesBackIntoANewFileThroughTheEmbeddedEngine)
{
    TestWorkspace workspace;
    addGroup(workspace.createTarget(), 1, {{u"GRUBU"_s, u"Şarküteri"_s}});
    TargetSide target(workspace.targetPath);
    target.openAndStart();
    const QByteArray backup = backupOf(*target.connection);

    // The callback counts how often restore invokes it; at least one call is expected for any
    // backup.
    int pieces = 0;
    QBuffer in;
    in.setData(backup);
    in.open(QIODevice::ReadOnly);
    DatabaseRestore(*target.connection).restore(in, workspace.path(u"geri.fdb"_s), [&pieces] { ++pieces; });
    EXPECT_GT(pieces, 0);
    // The restored file is attached on its own and must hold the single committed group.
    EXPECT_EQ(TestDatabase::attach(workspace.path(u"geri.fdb"_s)).query(u"select GRUBU from T_GRUBU"_s),
              (QList<QVariantList>{{u"Şarküteri"_s}}));
}

TEST(DatabaseRestore, aFileOnAServerIsRestoredByThatServer)
{
    LoopbackServer& server = loopbackServer();
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString remote = server.createDatabase(u"r%1.fdb"_s.arg(id));
    addGroup(TestDatabase::attach(remote), 1, {{u"GRUBU"_s, u"Meyve"_s}});
    TargetSide target(remote);
    target.openAndStart();
    const QString restored = server.databasePath(u"r%1-geri.fdb"_s.arg(id));

    DatabaseRestore restore(*target.connection);
    // The file as the server names it (another system's path under Wine).
    EXPECT_EQ(restore.databaseName(hostPath(restored)), server.remoteName(restored));
    QByteArray backup = backupOf(*target.connection);
    QBuffer in(&backup);
    in.open(QIODevice::ReadOnly);
    restore.restore(in, hostPath(restored));
    // The restored file is attached by the server's name for it, so it is read through that
    // server.
    EXPECT_EQ(TestDatabase::attach(server.remoteName(restored)).query(u"select GRUBU from T_GRUBU"_s),
              (QList<QVariantList>{{u"Meyve"_s}}));
}

TEST(DatabaseRestore, aTruncatedBackupIsTheServersError)
{
    NewTarget target;
    target.openAndStart();
    const QByteArray backup = backupOf(*target.connection);
    // Only the first half of the backup's bytes is sent; the cut is expected to be reported by the
    // service as a ServerError.
    EXPECT_THROW(restore(*target.connection, backup.left(backup.size() / 2), target.path(u"geri.fdb"_s)),
                 ServerError);
}
