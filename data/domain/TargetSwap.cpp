#include "data/domain/TargetSwap.h"

#include "data/client/Connection.h"
#include "data/values/AtomicReplace.h"
#include "data/values/DurableFiles.h"
#include "data/values/FileFaults.h"
#include "data/values/FileIdentity.h"
#include "data/values/FileOwnership.h"
#include "data/values/FolderLock.h"
#include "data/values/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace korvat {

namespace {

constexpr QLatin1StringView kJournalHead("korvat-geri-yukleme 1");
constexpr QLatin1StringView kJournalEnd("son");

// The restored file keeps its identity when it takes the target's name.
std::optional<FileId> idOf(const QString& path)
{
    return fileIdOf(path, Links::Kept);
}

bool present(const QString& path)
{
    return idOf(path).has_value();
}

void removeIfThere(const QString& path)
{
    removeFile(path);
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
    const FileId restored{id.value(0).toULongLong(&deviceRead), id.value(1).toULongLong(&inodeRead)};
    if (id.size() != 2 || !deviceRead || !inodeRead)
        return std::nullopt;
    return restored;
}

void writeJournal(const QString& journal, const FileId& restored)
{
    const QByteArray text = QByteArray(kJournalHead.data(), kJournalHead.size()) + '\n' +
                            QByteArray::number(restored.volume) + ':' + QByteArray::number(restored.index) +
                            '\n' + QByteArray(kJournalEnd.data(), kJournalEnd.size()) + '\n';
    if (const int systemError = writeDurably(journal, text); systemError != 0) {
        removeIfThere(journal);
        throw LayerError(writeFailure(QStringLiteral("Geri yükleme günlüğü"),
                                      QFileInfo(journal).absolutePath(), systemError, QString()) +
                         QStringLiteral("\nGeri yükleme yapılmadı."));
    }
    syncFolderOf(journal);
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
    return renameFile(from, to);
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
    syncFolderOf(names.target);
    removeIfThere(names.journal);
    return told;
}

// The lock on the folder that holds the target, which every restore of a
// file there and every recovery takes; the system lets it go when the
// process ends, however it ends. Not held when another process holds it.
FolderLock lockFolder(const QString& target)
{
    return FolderLock(QFileInfo(target).absolutePath());
}

}  // namespace

std::optional<QString> localDatabaseFile(const QString& databaseName)
{
    if (isLocalDatabaseName(databaseName))
        return QFileInfo(databaseName).absoluteFilePath();
    // The path after the port: "/..." on Unix, "C:\\..." on Windows.
    static const QRegularExpression localServer(QStringLiteral("^localhost/\\d+:((?:/|[A-Za-z]:).+)$"));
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

TargetSwap::TargetSwap(const QString& databasePath)
    : m_names(SwapNames::of(databasePath)),
      m_folderLock(std::make_unique<FolderLock>(lockFolder(m_names.target)))
{
    if (!m_folderLock->held())
        throw SwapRefused(QStringLiteral("%1 klasöründe şu anda başka bir geri yükleme yapılıyor.\n"
                                         "O bitince yeniden deneyin.\nGeri yükleme yapılmadı.")
                              .arg(QDir::toNativeSeparators(QFileInfo(m_names.target).absolutePath())));
    recover(m_names);
}

TargetSwap::~TargetSwap() = default;  // lets the lock go

void TargetSwap::takeTargetsOwnerAndMode() const
{
    const std::optional<OwnershipRefusal> refusal = takeOwnerAndModeOf(m_names.target, m_names.restored);
    if (!refusal)
        return;
    if (refusal->wanted.isEmpty())
        throw LayerError(
            QStringLiteral("Geri yüklenen dosyanın ya da hedefin bilgileri okunamadı: %1\n%2")
                .arg(QDir::toNativeSeparators(m_names.target), systemErrorText(refusal->systemError)));
    throw SwapRefused(
        QStringLiteral("Geri yüklenen dosyaya hedef veritabanının sahibi ve izinleri (%1) verilemedi: %2\n"
                       "Sahibi ya da izinleri değişen bir veritabanını kendi sunucusu açamayabilir. Geri "
                       "yüklemeyi dosyanın sahibi olan kullanıcıyla ya da yönetici olarak yeniden deneyin.\n"
                       "Geri yükleme yapılmadı.")
            .arg(refusal->wanted, systemErrorText(refusal->systemError)));
}

void TargetSwap::swap()
{
    const std::optional<FileId> restored = idOf(m_names.restored);
    if (!restored)
        throw LayerError(QStringLiteral("Geri yüklenen dosya bulunamadı: %1\nGeri yükleme yapılmadı.")
                             .arg(QDir::toNativeSeparators(m_names.restored)));
    writeJournal(m_names.journal, *restored);
    const auto failed = [this](const QString& what, int systemError) {
        return LayerError(
            QStringLiteral("%1: %2\n%3")
                .arg(what, QDir::toNativeSeparators(m_names.target), systemErrorText(systemError)));
    };
    const auto halfDone = [this] {
        return LayerError(
            QStringLiteral("Geri yükleme yarıda kaldı ve hedef veritabanı yerine konamadı.\n"
                           "Asıl dosya %1 adıyla duruyor; program yeniden açıldığında "
                           "geri yüklemeyi tamamlar ya da onu %2 adına geri taşır.")
                .arg(QDir::toNativeSeparators(m_names.aside), QDir::toNativeSeparators(m_names.target)));
    };
    // One step where the file system can: the restored file takes the name.
    const OneStepReplace oneStep = replaceInOneStep(m_names.restored, m_names.target, m_names.aside);
    switch (oneStep.outcome) {
    case OneStepReplace::Outcome::Done:
        syncFolderOf(m_names.target);
        removeIfThere(m_names.restored);  // the old file, where the names traded places
        removeIfThere(m_names.aside);     // the old file, where it was set aside
        removeIfThere(m_names.journal);
        return;
    case OneStepReplace::Outcome::Failed:
        removeIfThere(m_names.journal);
        throw failed(QStringLiteral("Geri yüklenen dosya hedefin yerine konamadı"), oneStep.systemError);
    case OneStepReplace::Outcome::Interrupted:
        if (!renamed(m_names.aside, m_names.target))
            throw halfDone();
        removeIfThere(m_names.journal);
        throw failed(QStringLiteral("Geri yüklenen dosya hedefin yerine konamadı"), oneStep.systemError);
    case OneStepReplace::Outcome::NotOffered: break;
    }
    // Two renames elsewhere; the journal tells the next start which of them happened.
    if (!renamed(m_names.target, m_names.aside)) {
        const int systemError = lastSystemError();
        removeIfThere(m_names.journal);
        throw failed(QStringLiteral("Hedef veritabanı kenara alınamadı"), systemError);
    }
    if (!renamed(m_names.restored, m_names.target)) {
        const int systemError = lastSystemError();
        if (!renamed(m_names.aside, m_names.target))
            throw halfDone();
        removeIfThere(m_names.journal);
        throw failed(QStringLiteral("Geri yüklenen dosya hedefin yerine konamadı"), systemError);
    }
    syncFolderOf(m_names.target);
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
    const FolderLock lock = lockFolder(names.target);
    if (!lock.held())
        return {};  // that restore is still going on
    return recover(names);
}

}  // namespace korvat
