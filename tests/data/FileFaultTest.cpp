// Database and backup files in trouble, for real: each fault is told by a
// Turkish line that names the file and what to do, the server's or the
// system's own text on the lines after it, and keeps its kind. Run as an
// ordinary user with a small disk of its own (tests/fixtures/as_ordinary_user.sh).
#include "data/client/DatabaseBackup.h"
#include "data/values/FileFaults.h"
#include "tests/data/DataTestSupport.h"
#include "tests/fixtures/FileFaultFixtures.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

using namespace korvat;
using namespace korvat::test;

namespace {

// An ASSERT in a void helper returns only from the helper, so a failed open or a short write fails
// the test while the caller carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The message of the error of kind `Kind` that attaching `path` raises; an
// error of another kind fails the test.
template <typename Kind> QString attachFailure(const QString& path)
{
    TargetSide target(path);
    target.connection->setLocalServerPort(1);  // no server to try instead
    try {
        // Only an error of type Kind is caught here. Any other exception escapes to gtest, which
        // fails the test.
        target.connection->open();
    } catch (const Kind& error) {
        // A failed open must leave the connection closed.
        EXPECT_FALSE(target.connection->connected());
        return error.message();
    }
    // Returned when open succeeds. This marker text then fails every message check in the caller.
    return u"<no error of that kind>"_s;
}

}  // namespace

// A 100-byte file makes the engine's read fail. The message leads with the Turkish line and the
// path, then the engine's I/O text, with the size complaint somewhere after it.
TEST(FileFault, aFileTooShortForADatabaseIsNoDatabase)
{
    TempFolder folder;
    const QString path = folder.filePath(u"KISA.FDB"_s);
    writeFile(path, QByteArray(100, 'x'));
    const QString message = attachFailure<NotADatabaseError>(path);
    EXPECT_TRUE(message.startsWith(u"%1 bir Firebird veritabanı dosyası değil (ya da bozuk). Doğru .FDB "
                                   "dosyasını seçin.\r\nI/O error during \"read\" operation"_s.arg(path)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(u"File size is less than expected"_s));
}

TEST(FileFault, aFileOfAnotherFormatIsNoDatabase)
{
    TempFolder folder;
    const QString path = folder.filePath(u"RESIM.FDB"_s);
    // Eight header bytes of another format plus 16384 filler bytes. Here the engine's text is the
    // single "not a valid database" line, so the whole message is compared.
    writeFile(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(16384, '\x7f'));
    EXPECT_EQ(attachFailure<NotADatabaseError>(path),
              u"%1 bir Firebird veritabanı dosyası değil (ya da bozuk). Doğru .FDB dosyasını seçin.\r\n"
              "file %1 is not a valid database"_s.arg(path));
}

TEST(FileFault, aMissingFileIsNamedAsMissing)
{
    TempFolder folder;
    const QString path = folder.filePath(u"YOK.FDB"_s);
    // The message ends with the system's own text for ENOENT, after the engine's lines.
    const QString message = attachFailure<MissingFileError>(path);
    EXPECT_TRUE(message.startsWith(
        u"%1 dosyası bulunamadı. Dosyanın yolunu denetleyip yeniden seçin.\r\nI/O error during \"open\""_s
            .arg(path)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(u"\r\n"_s + systemErrorText(ENOENT))) << message.toStdString();
}

TEST(FileFault, aFileWithoutAnyPermissionIsAFileAccessFault)
{
    // For a user that bypassesFileModes reports, permission bits have no effect and the attach
    // would succeed, so the test is skipped.
    if (bypassesFileModes())
        GTEST_SKIP() << "root opens any file; ctest runs this program as an ordinary user";
    NewTarget target;
    // An empty permission set takes every read and write bit off the new database file.
    ASSERT_TRUE(QFile::setPermissions(target.targetPath, {}));
    const QString message = attachFailure<FileAccessError>(target.targetPath);
    EXPECT_TRUE(
        message.startsWith(u"%1 dosyasını okuma/yazma izniniz yok. Dosyanın izinlerini denetletin ya "
                           "da dosyayı izniniz olan bir klasöre kopyalayın.\r\n"_s.arg(target.targetPath)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(u"\r\n"_s + systemErrorText(EACCES))) << message.toStdString();
}

TEST(FileFault, aFileInAFolderWithoutPermissionIsAFileAccessFault)
{
    if (bypassesFileModes())
        GTEST_SKIP() << "root opens any file; ctest runs this program as an ordinary user";
    TempFolder folder;
    const QString closed = folder.filePath(u"Kapali"_s);
    ASSERT_TRUE(QDir().mkpath(closed));
    const QString path = closed + u"/HEDEF.FDB"_s;
    TestDatabase::create(path).detach();
    // Read and write but no execute on the folder: the folder's names can be listed, but the file
    // inside cannot be reached. This is reported as NoPermissionError, not FileAccessError.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString message = attachFailure<NoPermissionError>(path);
    // Execute is given back right after the attempt, so the folder can be entered again once the
    // test ends.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(message.startsWith(u"%1 dosyasını okuma/yazma izniniz yok."_s.arg(path)))
        << message.toStdString();
}

TEST(FileFault, aFileHeldByAnotherProgramIsInUse)
{
    NewTarget target;
    // While isql holds the file, the attach fails at the lock step and carries the engine's text
    // about an incompatible instance.
    const HeldByAnotherProgram isql(target.targetPath);
    ASSERT_TRUE(isql.holding());
    EXPECT_EQ(
        attachFailure<FileInUseError>(target.targetPath),
        u"%1 dosyası başka bir program tarafından kullanılıyor. O programı kapatıp yeniden deneyin.\r\n"
        "I/O error during \"lock\" operation for file \"%1\"\r\n"
        "Database already opened with engine instance, incompatible with current"_s.arg(target.targetPath));
}

TEST(FileFault, aFullDiskStopsTheTargetsWritesAsADiskFullFault)
{
    // An empty smallDisk means the program is not running under the fixture script.
    if (smallDisk().isEmpty())
        GTEST_SKIP() << "no small disk: run through tests/fixtures/as_ordinary_user.sh";
    const QString path = QDir(smallDisk()).filePath(u"DOLU.FDB"_s);
    // The database is created and detached before the disk is filled, so that only the later
    // growth of the file meets the full disk.
    TestDatabase::create(path).detach();
    TargetSide target(path);
    target.openAndStart();
    const FullDisk full(smallDisk());
    // full() must confirm that the disk is full before any write is tried. Otherwise a pass would
    // prove nothing.
    ASSERT_TRUE(full.full());

    // More rows than the file's free pages hold: it must grow.
    const QString message = [&] {
        try {
            // 20000 inserts in one execute block make the file grow on the filled disk.
            target.run(
                u"execute block as declare i int = 1; begin while (i <= 20000) do begin "
                "insert into T_GRUBU (GRUBU_ID, GRUBU) values (:i, 'Grup ' || :i); i = i + 1; end end"_s);
        } catch (const DiskFullError& error) {
            return error.message();
        }
        return u"<no full disk>"_s;
    }();
    // The message is the Turkish line, then the engine's write I/O text, with the system's ENOSPC
    // text between two line breaks.
    EXPECT_TRUE(message.startsWith(u"%1 dosyasının bulunduğu diskte yer kalmadı. Yer açıp aktarımı yeniden "
                                   "başlatın.\r\nI/O error during \"write\" operation"_s.arg(path)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(u"\r\n"_s + systemErrorText(ENOSPC) + u"\r\n"_s)) << message.toStdString();
    // Rolling back and removing the file frees the small disk's space for the tests that follow.
    target.transaction->rollback();
    QFile::remove(path);
}

TEST(FileFault, aBackupIntoAFolderOnAFullDiskSaysSoWithTheSystemsText)
{
    if (smallDisk().isEmpty())
        GTEST_SKIP() << "no small disk: run through tests/fixtures/as_ordinary_user.sh";
    NewTarget target;
    {
        // The block ends before openAndStart, so the attachment that added the 50 groups is gone
        // first.
        TestDatabase filled = TestDatabase::attach(target.targetPath);
        addGroups(filled, 50);
    }
    target.openAndStart();
    const QString folder = QDir(smallDisk()).filePath(u"Yedek"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const FullDisk full(smallDisk());
    ASSERT_TRUE(full.full());

    // QSaveFile writes to a temporary file and only puts it at its name on commit. The fault must
    // come out of writeTo itself.
    QSaveFile file(folder + u"/HEDEF.fbk"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    try {
        // writeTo throws LayerError when the backup cannot be written. Reaching the next line
        // means the whole backup fitted.
        DatabaseBackup(*target.connection).writeTo(file);
        ADD_FAILURE() << "the backup fitted on a full disk";
    } catch (const LayerError& error) {
        // The backup message separates the system's text with "\n", not the "\r\n" of the attach
        // faults.
        EXPECT_EQ(error.message(),
                  u"Yedek dosyası yazılamadı: %1 klasörünün bulunduğu diskte yer kalmadı. Yer "
                  "açıp yeniden deneyin.\n%2"_s.arg(folder, systemErrorText(ENOSPC)));
    }
    // cancelWriting drops the temporary file, so nothing is left behind on the small disk.
    file.cancelWriting();
}

TEST(FileFault, aBackupSmallEnoughToWaitInTheBufferFailsOnAFullDiskToo)
{
    if (smallDisk().isEmpty())
        GTEST_SKIP() << "no small disk: run through tests/fixtures/as_ordinary_user.sh";
    // A fresh database with no added rows, so its backup is small enough to sit in the buffer.
    NewTarget target;
    target.openAndStart();
    const FullDisk full(smallDisk());
    ASSERT_TRUE(full.full());

    // A QSaveFile's commit would not fail for bytes its flush could not write.
    QSaveFile file(smallDisk() + u"/BOS.fbk"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The fault must still come out of writeTo, because no commit follows here that could report
    // it.
    EXPECT_TRUE(
        errorMessage([&] { DatabaseBackup(*target.connection).writeTo(file); })
            .startsWith(
                u"Yedek dosyası yazılamadı: %1 klasörünün bulunduğu diskte yer kalmadı."_s.arg(smallDisk())));
    file.cancelWriting();
}

TEST(FileFault, aFileWhoseLastBytesTheFullDiskRefusesIsNotCommitted)
{
    if (smallDisk().isEmpty())
        GTEST_SKIP() << "no small disk: run through tests/fixtures/as_ordinary_user.sh";
    const QString path = smallDisk() + u"/FARKLAR.csv"_s;
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written before the disk is filled, and not flushed yet.
    file.write("tür;kod\n");  // waits in the buffer until the commit
    const FullDisk full(smallDisk());
    ASSERT_TRUE(full.full());

    EXPECT_EQ(
        commitWhole(file, u"CSV dosyası %1"_s.arg(path)),
        u"CSV dosyası %1 yazılamadı: %2 klasörünün bulunduğu diskte yer kalmadı. Yer açıp yeniden deneyin.\n%3"_s
            .arg(path, smallDisk(), systemErrorText(ENOSPC)));
    // After the failed commit nothing is at the path, neither an empty file nor a part of one.
    EXPECT_FALSE(QFile::exists(path));
}
