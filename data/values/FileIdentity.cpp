#include "data/values/FileIdentity.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace korvat {

std::optional<FileId> fileIdOf(const QString& path, Links links)
{
#ifdef Q_OS_WIN
    // No access asked for, and every sharing allowed: a file a server holds
    // open is still told apart. Folders open only with backup semantics.
    const DWORD flags =
        FILE_FLAG_BACKUP_SEMANTICS | (links == Links::Kept ? FILE_FLAG_OPEN_REPARSE_POINT : DWORD(0));
    const HANDLE file = ::CreateFileW(
        reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = ::GetFileInformationByHandle(file, &information);
    ::CloseHandle(file);
    if (!read)
        return std::nullopt;
    return FileId{information.dwVolumeSerialNumber,
                  (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
#else
    struct stat status { };
    const QByteArray name = QFile::encodeName(path);
    if ((links == Links::Kept ? ::lstat(name.constData(), &status) : ::stat(name.constData(), &status)) != 0)
        return std::nullopt;
    return FileId{quint64(status.st_dev), quint64(status.st_ino)};
#endif
}

}  // namespace korvat
