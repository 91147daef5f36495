/*
 * Tests Connection's attach and detach against real database files. They cover the dialect it
 * reads, the refusal to attach twice or without a name, and how server errors and files of another
 * on-disk structure are reported. They also cover paths with Turkish letters, and what detaching
 * does to the default transaction and to registered users. Most tests build a NewTarget, which
 * makes a fresh schema file and an unattached TargetSide on it. Tests that need an absent or
 * altered file use TargetSide directly over a TempFolder path. Errors are checked either by exact
 * text through errorMessage or by catching the typed error and inspecting it.
 */
#include "data/client/DatabaseUser.h"
#include "data/client/SqlDescriptorArea.h"
#include "tests/data/DataTestSupport.h"
#include "tools/builder/TestDatabase.h"

#include <QDir>

using namespace korvat;
using namespace korvat::test;

TEST(Connection, attachesReadsTheDialectAndDetaches)
{
    NewTarget target;
    target.connection->open();
    EXPECT_TRUE(target.connection->connected());
    // databaseSqlDialect is the file's own dialect and sqlDialect the one the connection works in;
    // a file made with default SchemaOptions is expected to give 3 for both.
    EXPECT_EQ(target.connection->databaseSqlDialect(), 3);
    EXPECT_EQ(target.connection->sqlDialect(), 3);
    target.connection->close();
    EXPECT_FALSE(target.connection->connected());
    target.connection->close();  // detaching a detached connection does nothing
}

TEST(Connection, aDialectOneDatabaseIsUsedInDialectOne)
{
    // SchemaOptions{.dialect = 1} writes the file in dialect 1, so after opening, the connection
    // is expected to work in dialect 1 rather than keep 3.
    NewTarget target(SchemaOptions{.dialect = 1});
    target.openAndStart();
    EXPECT_EQ(target.connection->sqlDialect(), 1);

    // Dialect 1 divides integers into a double; dialect 3 would keep an integer.
    Statement statement(*target.connection, *target.transaction);
    statement.prepare(u"select 1/2 from rdb$database"_s);
    // Only prepare is called, so this checks the type the server describes for the first output
    // column, without executing the statement.
    EXPECT_EQ(baseType(statement.output().var(0)), SQL_DOUBLE);
}

TEST(Connection, refusesToAttachTwiceOrWithoutAName)
{
    NewTarget target;
    target.connection->open();
    // While attached, a second open is refused, and so is renaming to another path; both give the
    // same client message.
    EXPECT_EQ(errorMessage([&] { target.connection->open(); }),
              u"Cannot perform operation -- DB is currently open"_s);
    EXPECT_EQ(errorMessage([&] { target.connection->setDatabaseName(u"/x.fdb"_s); }),
              u"Cannot perform operation -- DB is currently open"_s);
    // Setting the name the connection already has is expected to pass even while attached, so the
    // refusal depends on the name changing.
    EXPECT_EQ(errorMessage([&] { target.connection->setDatabaseName(target.targetPath); }), u"<no error>"_s);
    target.connection->close();

    // With the name emptied after detaching, open is expected to fail with the client's own
    // message instead of reaching the server.
    target.connection->setDatabaseName(QString());
    EXPECT_EQ(errorMessage([&] { target.connection->open(); }), u"Database name is missing"_s);
}

TEST(Connection, aMissingFileGivesTheServersLinesAndStaysDetached)
{
    TempFolder folder;
    TargetSide target(folder.filePath(u"missing.fdb"_s));
    try {
        target.connection->open();
        FAIL() << "attached a file that does not exist";
    } catch (const ServerError& error) {
        // The server's message is expected to name the file, keep its lines joined by CR LF and
        // carry no trailing full stop; the error also carries a nonzero SQL code.
        EXPECT_TRUE(error.message().contains(u"missing.fdb"_s));
        EXPECT_TRUE(error.message().contains(u"\r\n"_s));
        EXPECT_FALSE(error.message().endsWith(QLatin1Char('.')));
        EXPECT_NE(error.sqlCode(), 0);
    }
    // A failed open must not leave the connection marked as attached.
    EXPECT_FALSE(target.connection->connected());
}

TEST(Connection, aFileOfAnOlderStructureIsExplainedInTurkishAndStaysDetached)
{
    TempFolder folder;
    const QString path = folder.filePath(u"ESKI.FDB"_s);
    // create attaches the new file, and detach releases it before markOlderStructure alters the
    // file.
    TestDatabase::create(path).detach();
    markOlderStructure(path);
    TargetSide target(path);
    target.connection->setLocalServerPort(1);  // no server there either
    try {
        target.connection->open();
        FAIL() << "attached a file of an older structure";
    } catch (const OlderFileError& error) {
        // The expected text is built with arg(path), so it names the file in full; its first line
        // states the disk structure, and its second line says how to open or convert the file with
        // gbak.
        EXPECT_EQ(error.message(),
                  u"%1 dosyası Firebird'ün daha eski bir sürümüyle oluşturulmuş (disk yapısı 11.0); bu "
                  "programın Firebird 3 motoru onu açamıyor.\r\nDosyayı, onu oluşturan Firebird sürümünün "
                  "sunucusu üzerinden açın ya da o sürümün gbak programıyla yedeğini alıp bu sürümün gbak "
                  "programıyla geri yükleyerek dönüştürün"_s.arg(path));
    }
    EXPECT_FALSE(target.connection->connected());
}

TEST(Connection, aFileOfANewerStructureIsNamedAndSentToItsServer)
{
    TempFolder folder;
    const QString path = folder.filePath(u"YENI.FDB"_s);
    TestDatabase::create(path).detach();
    markNewerStructure(path);
    TargetSide target(path);
    target.connection->setLocalServerPort(1);  // no server there either
    try {
        target.connection->open();
        FAIL() << "attached a file of a newer structure";
    } catch (const NewerFileError& error) {
        // Unlike the older case, this message names the configured local port (1 here), where no
        // server could open the file, and tells the user to write the right port into the settings
        // file as YerelSunucuPortu.
        EXPECT_EQ(error.message(),
                  u"%1 dosyası Firebird'ün daha yeni bir sürümüyle (Firebird 4 ya da 5) oluşturulmuş (disk "
                  "yapısı 13.0); bu programın Firebird 3 motoru onu açamıyor.\r\nDosyayı, onu oluşturan "
                  "Firebird sunucusu üzerinden açın: o sunucunun bu bilgisayardaki portunu programın ayar "
                  "dosyasına YerelSunucuPortu olarak yazın (1 numaralı portta onu açan bir sunucu yok)"_s.arg(
                      path));
    }
    EXPECT_FALSE(target.connection->connected());
}

TEST(Connection, attachesThroughAFolderWithTurkishLetters)
{
    TempFolder folder;
    // The folder name has non-ASCII letters, so the whole path must reach the client library
    // intact.
    const QString turkishFolder = folder.filePath(u"Masaüstü"_s);
    ASSERT_TRUE(QDir().mkpath(turkishFolder));
    const QString path = turkishFolder + u"/KORVAT.FDB"_s;
    TargetSide target(path);  // loading the client prepares the process for such names
    // The file is created only after TargetSide has loaded the client, so the builder also writes
    // through a process already prepared for such names.
    TestDatabase::create(path).detach();

    target.connection->open();
    EXPECT_TRUE(target.connection->connected());
}

TEST(Connection, detachClosesItsUsersAndCommitsTheDefaultTransaction)
{
    NewTarget target;
    target.openAndStart();
    // user is declared after target, so it is destroyed first and leaves the users list before the
    // connection does.
    RecordingUser user(*target.connection);
    target.run(u"insert into T_GRUBU (GRUBU_ID, GRUBU) values (7, 'Kuruyemiş')"_s);

    // Closing is expected to call closeForEnd once on the user and to end the default transaction
    // with a commit; the row read back afterwards tells a commit from a rollback.
    target.connection->close();
    EXPECT_EQ(user.closes, 1);
    EXPECT_FALSE(target.transaction->inTransaction());

    const auto rows = target.committed(u"select GRUBU from T_GRUBU where GRUBU_ID = 7"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), u"Kuruyemiş"_s);
}

TEST(Connection, aTerminationSignalLeavesTheAttachmentToTheProgram)
{
    NewTarget target;
    target.openWithPendingGroup();

    // What the client library's own handler of SIGINT and SIGTERM does,
    // run here at once instead of a moment after a signal.
    fb_shutdown(0, fb_shutrsn_signal);

    // After the client's shutdown the program's own commit is still expected to succeed, so the
    // pending group row reaches the file.
    target.transaction->commit();
    EXPECT_EQ(target.committedCount(u"T_GRUBU"_s), 1);
}

TEST(Connection, aServerErrorNamesATurkishFileNameReadably)
{
    TempFolder folder;
    // Turkish letters and spaces appear in both the folder and the file name; the file is never
    // created, so open fails, and the server's message must contain the path exactly as given.
    const QString path = folder.filePath(u"Müşteri Şubesi/yıl sonu.fdb"_s);
    TargetSide target(path);
    const QString message = errorMessage([&] { target.connection->open(); });
    // The whole message is printed on failure, so a garbled path is visible in the test output.
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}
