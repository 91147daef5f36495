#include "data/domain/TargetSwap.h"

#include "data/client/Connection.h"
#include "data/values/FileFaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korvat {

namespace {

constexpr QLatin1StringView kJournalHead("korvat-geri-yukleme 1");
constexpr QLatin1StringView kJournalEnd("son");

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A file's identity on its disk: the restored file keeps it when it takes the target's name.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> idOf(const QString& path)
{
    struct stat status { };
    if (::lstat(encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return FileId{status.st_dev, status.st_ino};
}

bool present(const QString& path)
{
    return idOf(path).has_value();
}

void removeIfThere(const QString& path)
{
    ::unlink(encoded(path).constData());
}

// The folder's entries made durable: a rename or removal survives a stop of the computer.
void syncFolder(const QString& file)
{
    const int folder =
        ::open(encoded(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

// The restored file's identity, as the journal of a swap under way names
// it; nothing where there is no journal or only a part of one (the program
// stopped while writing it, before any name changed).
std::optional<FileId> journalled(const QString& journal)
{
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'));
    if (lines.size() < 3 || lines[0] != kJournalHead || lines[2] != kJournalEnd)
        return std::nullopt;
    const QStringList id = lines[1].split(QLatin1Char(':'));
    bool deviceRead = false;
    bool inodeRead = false;
    const FileId restored{dev_t(id.value(0).toULongLong(&deviceRead)),
                          ino_t(id.value(1).toULongLong(&inodeRead))};
    if (id.size() != 2 || !deviceRead || !inodeRead)
        return std::nullopt;
    return restored;
}

void writeJournal(const QString& journal, const FileId& restored)
{
    const QByteArray text = QByteArray(kJournalHead.data(), kJournalHead.size()) + '\n' +
                            QByteArray::number(quint64(restored.device)) + ':' +
                            QByteArray::number(quint64(restored.inode)) + '\n' +
                            QByteArray(kJournalEnd.data(), kJournalEnd.size()) + '\n';
    const int fd = ::open(encoded(journal).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
    const int systemError = errno;
    if (fd >= 0)
        ::close(fd);
    if (!written) {
        removeIfThere(journal);
        throw LayerError(writeFailure(QStringLiteral("Geri yükleme günlüğü"),
                                      QFileInfo(journal).absolutePath(), systemError, QString()) +
                         QStringLiteral("\nGeri yükleme yapılmadı."));
    }
    syncFolder(journal);
}

QString undoneText(const QString& target)
{
    return QStringLiteral("Yarıda kalmış bir geri yükleme bulundu ve geri alındı: hedef veritabanı (%1) "
                          "geri yüklemeden önceki haliyle duruyor.")
        .arg(QDir::toNativeSeparators(target));
}

QString finishedText(const QString& target)
{
    return QStringLiteral("Yarıda kalmış bir geri yükleme bulundu ve tamamlandı: hedef veritabanı (%1) "
                          "yedekten geri yüklenmiş haliyle duruyor.")
        .arg(QDir::toNativeSeparators(target));
}

bool renamed(const QString& from, const QString& to)
{
    return ::rename(encoded(from).constData(), encoded(to).constData()) == 0;
}

// Brings the target's name back to one whole file and clears the rest,
// under the folder's restore lock. Each step can be repeated: a recovery
// that itself is stopped is finished by the next.
QString recover(const SwapNames& names)
{
    const std::optional<FileId> restored = journalled(names.journal);
    const std::optional<FileId> target = idOf(names.target);
    const bool aside = present(names.aside);
    QString told;
    const bool restoredHasTheName = restored && target && *target == *restored;
    if (target && aside && !restoredHasTheName && (restored || present(names.restored))) {
        // Another file took the empty name meanwhile: which one is the
        // database is the operator's to say; nothing is removed.
        return QStringLiteral(
                   "Yarıda kalmış bir geri yükleme bulundu, ama hedefin adını başka bir dosya almış. "
                   "Asıl veritabanı %1 adıyla duruyor; hiçbir dosya silinmedi.")
            .arg(QDir::toNativeSeparators(names.aside));
    }
    if (!restored) {
        // No name changed yet, the restored file (or a part of it) beside
        // the old; or a restore of before the journal, which set the old
        // file aside only once the restored one was whole.
        if (!present(names.restored) && !aside && !present(names.journal))
            return {};
        if (target && aside)
            told = finishedText(names.target);  // both of its renames done
        else if (target)
            told = undoneText(names.target);
        else if (aside && renamed(names.aside, names.target))
            told = undoneText(names.target);
        else
            return {};  // no old file to bring back: nothing is removed
    } else if (restoredHasTheName) {
        told = finishedText(names.target);
    } else if (target) {
        told = undoneText(names.target);  // the swap had not begun
    } else if (idOf(names.restored) == restored && renamed(names.restored, names.target)) {
        told = finishedText(names.target);
    } else if (present(names.aside) && renamed(names.aside, names.target)) {
        told = undoneText(names.target);
    } else {
        return {};  // neither file is there to take the name: the journal stays for whoever looks
    }
    removeIfThere(names.restored);
    removeIfThere(names.aside);
    syncFolder(names.target);
    removeIfThere(names.journal);
    return told;
}

// The lock on the folder that holds the target, which every restore of a
// file there and every recovery takes; the system lets it go when the
// process ends, however it ends. -1 when another process holds it.
int lockFolder(const QString& target)
{
    const int folder =
        ::open(encoded(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    if (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
        ::close(folder);
        return -1;
    }
    return folder;
}

QString userName(uid_t uid)
{
    if (const passwd* user = ::getpwuid(uid))
        return QString::fromLocal8Bit(user->pw_name);
    return QString::number(uid);
}

QString groupName(gid_t gid)
{
    if (const group* found = ::getgrgid(gid))
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

}  // namespace

std::optional<QString> localDatabaseFile(const QString& databaseName)
{
    if (isLocalDatabaseName(databaseName))
        return QFileInfo(databaseName).absoluteFilePath();
    static const QRegularExpression localServer(QStringLiteral("^localhost/\\d+:(/.+)$"));
    if (const QRegularExpressionMatch match = localServer.match(databaseName); match.hasMatch())
        return match.captured(1);
    return std::nullopt;
}

QString resolvedDatabaseFile(const QString& path)
{
    QString file = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(file);
        if (!info.isSymLink())
            break;
        file = info.symLinkTarget();
    }
    const QFileInfo info(file);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(file) : QDir(folder).filePath(info.fileName());
}

SwapNames SwapNames::of(const QString& databasePath)
{
    const QString target = resolvedDatabaseFile(databasePath);
    return {target, target + QStringLiteral(".geri-yukleme"), target + QStringLiteral(".geri-yukleme-oncesi"),
            target + QStringLiteral(".geri-yukleme-gunlugu")};
}

TargetSwap::TargetSwap(const QString& databasePath) : m_names(SwapNames::of(databasePath))
{
    m_folderLock = lockFolder(m_names.target);
    if (m_folderLock < 0)
        throw SwapRefused(QStringLiteral("%1 klasöründe şu anda başka bir geri yükleme yapılıyor.\n"
                                         "O bitince yeniden deneyin.\nGeri yükleme yapılmadı.")
                              .arg(QDir::toNativeSeparators(QFileInfo(m_names.target).absolutePath())));
    recover(m_names);
}

TargetSwap::~TargetSwap()
{
    ::close(m_folderLock);  // lets the lock go
}

void TargetSwap::takeTargetsOwnerAndMode() const
{
    struct stat target { };
    struct stat restored { };
    if (::stat(encoded(m_names.target).constData(), &target) != 0 ||
        ::stat(encoded(m_names.restored).constData(), &restored) != 0)
        throw LayerError(QStringLiteral("Geri yüklenen dosyanın ya da hedefin bilgileri okunamadı: %1\n%2")
                             .arg(QDir::toNativeSeparators(m_names.target), systemErrorText(errno)));
    const QByteArray restoredName = encoded(m_names.restored);
    const mode_t mode = target.st_mode & 07777;
    int systemError = 0;
    if ((restored.st_uid != target.st_uid || restored.st_gid != target.st_gid) &&
        ::chown(restoredName.constData(), target.st_uid, target.st_gid) != 0)
        systemError = errno;
    // chown clears the set-id bits, so the mode goes on after it.
    else if ((restored.st_mode & 07777) != mode && ::chmod(restoredName.constData(), mode) != 0)
        systemError = errno;
    if (systemError == 0)
        return;
    throw SwapRefused(
        QStringLiteral(
            "Geri yüklenen dosyaya hedef veritabanının sahibi ve izinleri (%1:%2, %3) verilemedi: %4\n"
            "Sahibi ya da izinleri değişen bir veritabanını kendi sunucusu açamayabilir. Geri "
            "yüklemeyi dosyanın sahibi olan kullanıcıyla ya da yönetici olarak yeniden deneyin.\n"
            "Geri yükleme yapılmadı.")
            .arg(userName(target.st_uid), groupName(target.st_gid),
                 QStringLiteral("%1").arg(mode, 4, 8, QLatin1Char('0')), systemErrorText(systemError)));
}

void TargetSwap::swap()
{
    const std::optional<FileId> restored = idOf(m_names.restored);
    if (!restored)
        throw LayerError(QStringLiteral("Geri yüklenen dosya bulunamadı: %1\nGeri yükleme yapılmadı.")
                             .arg(QDir::toNativeSeparators(m_names.restored)));
    writeJournal(m_names.journal, *restored);
    const QByteArray target = encoded(m_names.target);
    const QByteArray restoredName = encoded(m_names.restored);
    const auto failed = [this](const QString& what, int systemError) {
        return LayerError(
            QStringLiteral("%1: %2\n%3")
                .arg(what, QDir::toNativeSeparators(m_names.target), systemErrorText(systemError)));
    };
    // One step where the file system can: the names trade places.
    if (::syscall(SYS_renameat2, AT_FDCWD, restoredName.constData(), AT_FDCWD, target.constData(),
                  RENAME_EXCHANGE) == 0) {
        syncFolder(m_names.target);
        removeIfThere(m_names.restored);  // now the old file
        removeIfThere(m_names.journal);
        return;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        const int systemError = errno;
        removeIfThere(m_names.journal);
        throw failed(QStringLiteral("Geri yüklenen dosya hedefin yerine konamadı"), systemError);
    }
    // Two renames elsewhere; the journal tells the next start which of them happened.
    if (!renamed(m_names.target, m_names.aside)) {
        const int systemError = errno;
        removeIfThere(m_names.journal);
        throw failed(QStringLiteral("Hedef veritabanı kenara alınamadı"), systemError);
    }
    if (!renamed(m_names.restored, m_names.target)) {
        const int systemError = errno;
        if (!renamed(m_names.aside, m_names.target))
            throw LayerError(
                QStringLiteral("Geri yükleme yarıda kaldı ve hedef veritabanı yerine konamadı.\n"
                               "Asıl dosya %1 adıyla duruyor; program yeniden açıldığında "
                               "geri yüklemeyi tamamlar ya da onu %2 adına geri taşır.")
                    .arg(QDir::toNativeSeparators(m_names.aside), QDir::toNativeSeparators(m_names.target)));
        removeIfThere(m_names.journal);
        throw failed(QStringLiteral("Geri yüklenen dosya hedefin yerine konamadı"), systemError);
    }
    syncFolder(m_names.target);
    removeIfThere(m_names.aside);
    removeIfThere(m_names.journal);
}

void TargetSwap::discardRestored() const
{
    removeIfThere(m_names.restored);
}

QString finishInterruptedRestore(const QString& databaseName)
{
    const std::optional<QString> file = localDatabaseFile(databaseName);
    if (databaseName.isEmpty() || !file)
        return {};
    const SwapNames names = SwapNames::of(*file);
    if (!present(names.journal) && !present(names.restored) && !present(names.aside))
        return {};
    const int lock = lockFolder(names.target);
    if (lock < 0)
        return {};  // that restore is still going on
    const QString told = recover(names);
    ::close(lock);
    return told;
}

}  // namespace korvat
