/*
 * Sorts system error numbers, errno values and Windows codes alike, into FileFault kinds, gives
 * each kind a Turkish line for the operator, and builds write failure messages. commitWhole
 * flushes and commits a QSaveFile and, on failure, lets writeFailure choose its text from errno,
 * the disk's free space or the device's own error string.
 */
#include "data/values/FileFaults.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QtGlobal>

#include <cerrno>

namespace korvat {

std::optional<FileFault> fileFaultOfSystemError(int code)
{
    // Codes without a kind give no value, so the caller keeps the server's or system's own text.
    switch (code) {
    case ENOENT:
    case ENOTDIR: return FileFault::Missing;
    case EACCES:
    case EPERM:
    case EROFS: return FileFault::NoPermission;
    case EBUSY:
    case ETXTBSY: return FileFault::InUse;
#ifdef EDQUOT
    case EDQUOT:
#endif
    case ENOSPC: return FileFault::DiskFull;
    // A folder chosen where a file was expected counts as no database.
    case EISDIR: return FileFault::NotADatabase;
    default: return std::nullopt;
    }
}

std::optional<FileFault> fileFaultOfWindowsError(long code)
{
    // By number: a Linux client hears them from a Windows server too.
    switch (code) {
    case 2:    // ERROR_FILE_NOT_FOUND
    case 3:    // ERROR_PATH_NOT_FOUND
    case 15:   // ERROR_INVALID_DRIVE
    case 53:   // ERROR_BAD_NETPATH
    case 67:   // ERROR_BAD_NET_NAME
    case 161:  // ERROR_BAD_PATHNAME
        return FileFault::Missing;
    case 5:   // ERROR_ACCESS_DENIED
    case 19:  // ERROR_WRITE_PROTECT
        return FileFault::NoPermission;
    case 32:  // ERROR_SHARING_VIOLATION
    case 33:  // ERROR_LOCK_VIOLATION
        return FileFault::InUse;
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
        return FileFault::DiskFull;
    case 267:  // ERROR_DIRECTORY
        return FileFault::NotADatabase;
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
    // Only a value outside the enumerators gets here; it yields the bare path.
    return path;
}

QString systemErrorText(int code)
{
    return qt_error_string(code);
}

bool diskIsFull(const QString& folder)
{
    const QStorageInfo disk(folder);
    // An invalid storage, such as an unreachable folder, never counts as full; only exactly zero
    // available bytes does.
    return disk.isValid() && disk.bytesAvailable() == 0;
}

QString writeFailure(const QString& what, const QString& folder, int systemError, const QString& deviceText)
{
    // A short write leaves errno unset in some paths; the disk itself still tells.
    if (systemError == 0 && diskIsFull(folder))
        systemError = ENOSPC;
    // ENOSPC, and EDQUOT where defined, land here: what "Yedek dosyası" with ENOSPC gives the
    // Turkish full-disk sentence, then the system's text on the next line.
    if (fileFaultOfSystemError(systemError) == FileFault::DiskFull)
        return QStringLiteral("%1 yazılamadı: %2 klasörünün bulunduğu diskte yer kalmadı. Yer açıp yeniden "
                              "deneyin.\n%3")
            .arg(what, folder, systemErrorText(systemError));
    return QStringLiteral("%1 yazılamadı: %2")
        .arg(what, systemError != 0 ? systemErrorText(systemError) : deviceText);
}

QString backupWriteFailure(const QString& folder, int systemError, const QString& deviceText)
{
    return writeFailure(QStringLiteral("Yedek dosyası"), folder, systemError, deviceText);
}

QString commitWhole(QSaveFile& file, const QString& what)
{
    const QString folder = QFileInfo(file.fileName()).absolutePath();
    // Cleared before each step so that errno afterwards belongs to that step alone; 0 means the
    // step set none.
    errno = 0;
    if (!file.flush()) {
        const int systemError = errno;
        const QString deviceText = file.errorString();
        file.cancelWriting();
        // After cancelWriting, commit returns false and leaves the target file as it was.
        file.commit();  // now only closes and removes the temporary file
        return writeFailure(what, folder, systemError, deviceText);
    }
    errno = 0;
    if (!file.commit())
        return writeFailure(what, folder, errno, file.errorString());
    // An empty result means the file was replaced whole.
    return QString();
}

}  // namespace korvat
