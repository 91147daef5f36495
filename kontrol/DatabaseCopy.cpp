#include "kontrol/DatabaseCopy.h"

#include "data/client/Connection.h"
#include "data/values/FileFaults.h"
#include "kontrol/KontrolError.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

#include <sys/file.h>
#include <unistd.h>

namespace korvat::kontrol {

namespace {

// An engine that has the file open holds a lock on it; while this process
// holds a shared lock instead, no engine opens it for writing.
class FileLock {
public:
    explicit FileLock(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY))
    {
        m_openError = m_fd < 0 ? errno : 0;
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) == 0;
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock too
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The system's error number when the file could not be opened, 0 when it was.
    int openError() const { return m_openError; }
    bool locked() const { return m_locked; }

private:
    int m_fd;
    int m_openError = 0;
    bool m_locked = false;
};

// The operator's line for a file the system would not open, then the system's text.
QString notOpened(const QString& path, int systemError)
{
    const std::optional<FileFault> fault = fileFaultOfSystemError(systemError);
    const QString line =
        fault ? fileFaultLine(*fault, path) : QStringLiteral("%1 dosyası okunamıyor.").arg(path);
    return line + QLatin1Char('\n') + systemErrorText(systemError);
}

QString noRoomForCopy(const QString& path, const QString& folder)
{
    return QStringLiteral("Kontrol için %1 dosyasının geçici kopyası alınamadı: %2 klasörünün bulunduğu "
                          "diskte yer kalmadı. Yer açın ya da TMPDIR ile yeri olan bir klasör gösterip "
                          "kontrolü yeniden çalıştırın.\n%3")
        .arg(path, folder, systemErrorText(ENOSPC));
}

}  // namespace

DatabaseCopy::DatabaseCopy(const QString& databaseName) : m_attachName(databaseName)
{
    if (!isLocalDatabaseName(databaseName))
        return;
    const FileLock lock(databaseName);
    if (lock.openError() != 0)
        throw KontrolError(notOpened(databaseName, lock.openError()));
    const QFileInfo file(databaseName);
    if (!file.isFile())
        throw KontrolError(notOpened(databaseName, EISDIR));
    if (!lock.locked())
        return;  // held open by a server: read through it

    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        throw KontrolError(QStringLiteral("Dosyanın okuma kopyası için geçici klasör oluşturulamadı: %1\n%2")
                               .arg(databaseName, folder->errorString()));
    // The disk is asked first: a copy cut short says only that a write failed.
    if (QStorageInfo(folder->path()).bytesAvailable() < file.size())
        throw KontrolError(noRoomForCopy(databaseName, QFileInfo(folder->path()).absolutePath()));
    const QString copy = folder->filePath(QStringLiteral("KONTROL.FDB"));
    QFile original(databaseName);
    errno = 0;
    if (!original.copy(copy)) {
        const int systemError = errno;
        if (fileFaultOfSystemError(systemError) == FileFault::DiskFull)
            throw KontrolError(noRoomForCopy(databaseName, QFileInfo(folder->path()).absolutePath()));
        throw KontrolError(
            QStringLiteral("Dosyanın okuma kopyası alınamadı: %1 (geçici klasör: %2)\n%3")
                .arg(databaseName, folder->path(),
                     systemError != 0 ? systemErrorText(systemError) : original.errorString()));
    }
    // The copy keeps the original's mode; the engine opens it for writing.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    m_folder = std::move(folder);
    m_attachName = copy;
    m_isCopy = true;
}

void DatabaseCopy::removeName()
{
    m_folder.reset();
}

}  // namespace korvat::kontrol
