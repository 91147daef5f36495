#include "data/domain/DatabaseCopy.h"

#include "data/client/Connection.h"
#include "data/values/Errors.h"
#include "data/values/FileAccess.h"
#include "data/values/FileFaults.h"
#include "data/values/LocalPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace korvat {

namespace {

// The operator's line for a file the system would not open, then the system's text.
QString notOpened(const QString& path, int systemError)
{
    const std::optional<FileFault> fault = fileFaultOfSystemError(systemError);
    const QString line =
        fault ? fileFaultLine(*fault, path) : QStringLiteral("%1 dosyası okunamıyor.").arg(path);
    return line + QLatin1Char('\n') + systemErrorText(systemError);
}

QString noRoomForCopy(DatabaseCopy::Reader reader, const QString& path, const QString& folder)
{
    const QString text =
        reader == DatabaseCopy::Reader::Check
            ? QStringLiteral("Kontrol için %1 dosyasının geçici kopyası alınamadı: %2 klasörünün bulunduğu "
                             "diskte yer kalmadı. Yer açın ya da TMPDIR ile yeri olan bir klasör gösterip "
                             "kontrolü yeniden çalıştırın.\n%3")
            : QStringLiteral("%1 dosyası salt okunur; okunması için geçici kopyası alınamadı: %2 klasörünün "
                             "bulunduğu diskte yer kalmadı. Yer açıp kaynağı yeniden seçin.\n%3");
    return text.arg(path, folder, systemErrorText(ENOSPC));
}

}  // namespace

DatabaseCopy::DatabaseCopy(const QString& databaseName, Reader reader)
    : m_originalName(databaseName), m_attachName(databaseName)
{
    if (!isLocalDatabaseName(databaseName))
        return;
    if (reader == Reader::Source && !isReadOnlyFile(databaseName))
        return;  // attached as it is: the engine may write it, or says why it cannot open it
    const ReadHold lock(databaseName);
    if (lock.openError() != 0)
        throw LayerError(notOpened(databaseName, lock.openError()));
    const QFileInfo file(databaseName);
    if (!file.isFile())
        throw LayerError(notOpened(databaseName, EISDIR));
    if (!lock.held())
        return;  // held open by a server: read through it

    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        throw LayerError(QStringLiteral("Dosyanın okuma kopyası için geçici klasör oluşturulamadı: %1\n%2")
                             .arg(databaseName, folder->errorString()));
    // The disk is asked first: a copy cut short says only that a write failed.
    const QString tempFolder = QFileInfo(folder->path()).absolutePath();
    if (QStorageInfo(folder->path()).bytesAvailable() < file.size())
        throw LayerError(noRoomForCopy(reader, databaseName, tempFolder));
    const QString copy = folder->filePath(file.fileName());
    QFile original(databaseName);
    errno = 0;
    if (!original.copy(copy)) {
        const int systemError = errno;
        if (fileFaultOfSystemError(systemError) == FileFault::DiskFull)
            throw LayerError(noRoomForCopy(reader, databaseName, tempFolder));
        throw LayerError(QStringLiteral("Dosyanın okuma kopyası alınamadı: %1 (geçici klasör: %2)\n%3")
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
#ifdef Q_OS_WIN
    // Windows removes no file the engine holds open: the copy's folder goes
    // with this object, once the copy is detached.
#else
    m_folder.reset();
#endif
}

QString DatabaseCopy::withOriginalName(QString message) const
{
    return m_isCopy ? withFileRenamed(std::move(message), m_attachName, m_originalName) : message;
}

}  // namespace korvat
