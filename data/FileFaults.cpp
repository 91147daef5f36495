/*
 * Turns system error numbers (errno) into the FileFault kinds and gives a Turkish line for each
 * kind, with the file and what to do. It also builds the message for a backup file that could not
 * be written. That message checks the disk's free space when errno gave nothing.
 */
#include "data/FileFaults.h"

#include <QStorageInfo>
#include <QtGlobal>

#include <cerrno>

namespace korvat {

std::optional<FileFault> fileFaultOfSystemError(int code)
{
    switch (code) {
    case ENOENT:
    // A path whose folder part is not a folder counts as a missing file, just like a path that
    // does not exist.
    case ENOTDIR: return FileFault::Missing;
    case EACCES:
    case EPERM:
    case EROFS: return FileFault::NoPermission;
    case EBUSY:
    case ETXTBSY: return FileFault::InUse;
    case ENOSPC:
    case EDQUOT: return FileFault::DiskFull;
    // A folder chosen where a file was expected is reported as not a database.
    case EISDIR: return FileFault::NotADatabase;
    default: return std::nullopt;
    }
}

QString fileFaultLine(FileFault fault, const QString& path)
{
    switch (fault) {
    case FileFault::Missing:
        return QStringLiteral("%1 dosyası bulunamadı. Dosyanın yolunu denetleyip yeniden seçin.").arg(path);
    case FileFault::NotADatabase:
        return QStringLiteral(
                   "%1 bir Firebird veritabanı dosyası değil (ya da bozuk). Doğru .FDB dosyasını seçin.")
            .arg(path);
    case FileFault::NoPermission:
        return QStringLiteral("%1 dosyasını okuma/yazma izniniz yok. Dosyanın izinlerini denetletin ya da "
                              "dosyayı izniniz olan bir klasöre kopyalayın.")
            .arg(path);
    case FileFault::InUse:
        return QStringLiteral("%1 dosyası başka bir program tarafından kullanılıyor. O programı kapatıp "
                              "yeniden deneyin.")
            .arg(path);
    case FileFault::DiskFull:
        return QStringLiteral(
                   "%1 dosyasının bulunduğu diskte yer kalmadı. Yer açıp aktarımı yeniden başlatın.")
            .arg(path);
    }
    // Reached only for a value outside the enumerators, which then yields the bare path.
    return path;
}

QString systemErrorText(int code)
{
    return qt_error_string(code);
}

bool diskIsFull(const QString& folder)
{
    const QStorageInfo disk(folder);
    // A folder whose storage cannot be resolved counts as not full.
    return disk.isValid() && disk.bytesAvailable() == 0;
}

QString backupWriteFailure(const QString& folder, int systemError, const QString& deviceText)
{
    // A short write leaves errno unset in some paths; the disk itself still tells.
    if (systemError == 0 && diskIsFull(folder))
        systemError = ENOSPC;
    // For example, errno 0 on a disk with 0 bytes free becomes ENOSPC, giving the disk-full line
    // and the system's text. EDQUOT (quota exceeded) takes the same path.
    if (fileFaultOfSystemError(systemError) == FileFault::DiskFull)
        return QStringLiteral("Yedek dosyası yazılamadı: %1 klasörünün bulunduğu diskte yer kalmadı. Yer "
                              "açıp yeniden deneyin.\n%2")
            .arg(folder, systemErrorText(systemError));
    // The system's text is used when there is an error number; otherwise the device's text is
    // used.
    return QStringLiteral("Yedek dosyası yazılamadı: %1")
        .arg(systemError != 0 ? systemErrorText(systemError) : deviceText);
}

}  // namespace korvat
