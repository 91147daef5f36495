#pragma once

#include <QString>
#include <optional>

class QSaveFile;

namespace korvat {

// What can be wrong with a file that the operator chose or that the program
// writes, each told in Turkish with what to do about it.
enum class FileFault {
    Missing,
    NotADatabase,
    NoPermission,
    InUse,
    DiskFull
};

// The fault that an error number of the system (errno) means, if it is one of these.
std::optional<FileFault> fileFaultOfSystemError(int code);
// The same for an error code of Windows (GetLastError), which an engine on
// Windows reports: this program's own there, or a Windows server's.
std::optional<FileFault> fileFaultOfWindowsError(long code);

// The Turkish line that names the file, says what is wrong and what to do.
QString fileFaultLine(FileFault fault, const QString& path);

// The system's own text for an error number ("No space left on device").
QString systemErrorText(int code);

// Why a file the program writes into `folder` could not be written: "<what>
// yazılamadı: " with the full disk's line and the system's text on the next
// line, or with the system's text alone. `systemError` is errno taken right
// after the failed call, 0 when it tells nothing; a disk without free space
// counts as full all the same. `deviceText` is the device's own text, used
// only when the system said nothing, as Qt's may then read "Unknown error".
QString writeFailure(const QString& what, const QString& folder, int systemError, const QString& deviceText);

// The same for a backup file ("Yedek dosyası yazılamadı: ...").
QString backupWriteFailure(const QString& folder, int systemError, const QString& deviceText);

// Commits a file written whole; empty when it was, otherwise why not, as
// writeFailure tells it. A QSaveFile's own commit does not fail for the
// bytes its last flush could not write, and would leave a cut file.
QString commitWhole(QSaveFile& file, const QString& what);

// True when the disk that holds `folder` has no free space left for this user.
bool diskIsFull(const QString& folder);

}  // namespace korvat
