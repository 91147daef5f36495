// The swap that puts a restored file in its target's place, on plain files:
// what it refuses, and what the next start does with what a stopped one left.
#include "data/domain/TargetSwap.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace Qt::Literals::StringLiterals;
using korvat::SwapNames;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<yok>");
}

// The restored file takes the target's name in one step; nothing of the
// swap is left beside it.
TEST(TargetSwapTest, theRestoredFileTakesTheTargetsName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SwapNames names = SwapNames::of(folder.filePath(u"KORVAT.FDB"_s));
    writeFile(names.target, "eski");
    {
        korvat::TargetSwap swap(names.target);
        writeFile(names.restored, "yeni");
        swap.takeTargetsOwnerAndMode();
        swap.swap();
    }
    EXPECT_EQ(contents(names.target), "yeni");
    for (const QString& beside : {names.restored, names.aside, names.journal})
        EXPECT_FALSE(QFileInfo::exists(beside)) << beside.toStdString();
}

// Two restores of files of one folder never run at once.
TEST(TargetSwapTest, aSecondRestoreInTheFolderIsRefusedWhileTheFirstRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const korvat::TargetSwap first(folder.filePath(u"KORVAT.FDB"_s));
    try {
        const korvat::TargetSwap second(folder.filePath(u"BASKA.FDB"_s));
        ADD_FAILURE() << "the second restore was let in";
    } catch (const korvat::SwapRefused& refused) {
        EXPECT_TRUE(refused.message().startsWith(QDir::toNativeSeparators(folder.path()) +
                                                 u" klasöründe şu anda başka bir geri yükleme yapılıyor."_s));
    }
}

#ifndef Q_OS_WIN
// A process that may not give a file away is refused before any name
// changes: the target keeps the old file, the restored one stays aside.
// (Owners and modes are Unix's; on Windows the swap keeps the target's ACL.)
TEST(TargetSwapTest, aRestoredFileThatCannotTakeTheTargetsOwnerIsNotSwapped)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the test gives the files their owners as root, then gives up root";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const SwapNames names = SwapNames::of(folder.filePath(u"KORVAT.FDB"_s));
    writeFile(names.target, "eski");
    const uid_t nobody = 65534;
    ASSERT_EQ(::chmod(QFile::encodeName(names.target).constData(), 0640), 0);

    const QString told = folder.filePath(u"told"_s);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        int status = 3;
        if (::setresgid(nobody, nobody, nobody) == 0 && ::setresuid(nobody, nobody, nobody) == 0) {
            try {
                korvat::TargetSwap swap(names.target);
                QFile restored(names.restored);  // as the operator's own engine makes it
                if (!restored.open(QIODevice::WriteOnly) || restored.write("yeni") != 4)
                    ::_exit(5);
                restored.close();
                swap.takeTargetsOwnerAndMode();
                swap.swap();
                status = 1;
            } catch (const korvat::SwapRefused& refused) {
                QFile file(told);
                status =
                    file.open(QIODevice::WriteOnly) && file.write(refused.message().toUtf8()) > 0 ? 0 : 2;
            } catch (const korvat::DataError& error) {
                std::fprintf(stderr, "%s\n", error.what());
                status = 4;
            }
        }
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QString message = QString::fromUtf8(contents(told));
    EXPECT_TRUE(message.startsWith(
        u"Geri yüklenen dosyaya hedef veritabanının sahibi ve izinleri (root:root, 0640) verilemedi: "_s))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(u"\nGeri yükleme yapılmadı."_s));
    EXPECT_EQ(contents(names.target), "eski");
    EXPECT_EQ(contents(names.restored), "yeni");
}

#endif

// A file that took the empty name after a stop between two renames is not
// taken for either: the old one stays aside and the operator is told where.
TEST(TargetSwapTest, aFileMadeInTheTargetsEmptyPlaceIsLeftForTheOperator)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SwapNames names = SwapNames::of(folder.filePath(u"KORVAT.FDB"_s));
    writeFile(names.target, "eski");
    writeFile(names.restored, "yeni");
    // A swap's journal, the swap stopped between its renames.
    writeFile(names.journal, "korvat-geri-yukleme 1\n0:0\nson\n");
    ASSERT_TRUE(QFile::rename(names.target, names.aside));
    writeFile(names.target, "bos");  // an empty database made where the name stood empty

    const QString told = korvat::finishInterruptedRestore(names.target);
    EXPECT_EQ(told, u"Yarıda kalmış bir geri yükleme bulundu, ama hedefin adını başka bir dosya almış. Asıl "
                    "veritabanı %1 adıyla duruyor; hiçbir dosya silinmedi."_s.arg(
                        QDir::toNativeSeparators(names.aside)));
    EXPECT_EQ(contents(names.aside), "eski");
    EXPECT_EQ(contents(names.restored), "yeni");
    EXPECT_EQ(contents(names.target), "bos");
}

#ifndef Q_OS_WIN
// Symbolic links, as Unix has them (QFile::link makes a shortcut on Windows).
TEST(TargetSwapTest, aLinkedTargetsNamesLieBesideTheFileItLeadsTo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"veri"_s));
    const QString real = folder.filePath(u"veri/KORVAT.FDB"_s);
    ASSERT_TRUE(QFile::link(u"veri/KORVAT.FDB"_s, folder.filePath(u"LINK.FDB"_s)));
    // Also while the file itself is missing, as between two renames.
    const SwapNames names = SwapNames::of(folder.filePath(u"LINK.FDB"_s));
    EXPECT_EQ(names.target, real);
    EXPECT_EQ(names.journal, real + u".geri-yukleme-gunlugu"_s);
}
#endif

}  // namespace
