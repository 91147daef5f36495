/*
 * Writes, renames and removes files so that a write survives a crash. writeDurably creates or
 * truncates the file, writes all the bytes and flushes them to the device, returning 0 or the
 * system error. On Unix syncFolderOf fsyncs the containing folder so a creation or rename reaches
 * the disk too; on Windows it does nothing, and renameFile instead asks MoveFileExW to write
 * through before it returns.
 */
#include "data/values/DurableFiles.h"

#include "data/values/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvat {

#ifdef Q_OS_WIN

namespace {

const wchar_t* native(const QString& nativePath)
{
    return reinterpret_cast<const wchar_t*>(nativePath.utf16());
}

}  // namespace

int writeDurably(const QString& path, const QByteArray& bytes)
{
    const QString name = QDir::toNativeSeparators(path);
    // Share mode 0 keeps any other handle from opening the file while it is written.
    const HANDLE file =
        ::CreateFileW(native(name), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lastSystemError();
    DWORD written = 0;
    const bool done = ::WriteFile(file, bytes.constData(), DWORD(bytes.size()), &written, nullptr) &&
                      written == DWORD(bytes.size()) && ::FlushFileBuffers(file);
    // The error is read before CloseHandle so that closing cannot replace it.
    const int error = done ? 0 : lastSystemError();
    ::CloseHandle(file);
    return error;
}

void syncFolderOf(const QString&)
{
}

bool renameFile(const QString& from, const QString& to)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString destination = QDir::toNativeSeparators(to);
    return ::MoveFileExW(native(source), native(destination), MOVEFILE_WRITE_THROUGH);
}

void removeFile(const QString& path)
{
    const QString name = QDir::toNativeSeparators(path);
    ::DeleteFileW(native(name));
}

#else

int writeDurably(const QString& path, const QByteArray& bytes)
{
    // Mode 0600, owner read and write, applies only when the file is created.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // When open fails, write and fsync are skipped and errno still holds open's error.
    const bool written =
        fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    // As on Windows, the error is read before close can change errno.
    const int systemError = written ? 0 : lastSystemError();
    if (fd >= 0)
        ::close(fd);
    return systemError;
}

void syncFolderOf(const QString& file)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

bool renameFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void removeFile(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

#endif

}  // namespace korvat
