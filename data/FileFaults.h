#pragma once

#include <QString>
#include <optional>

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

// The Turkish line that names the file, says what is wrong and what to do.
QString fileFaultLine(FileFault fault, const QString& path);

// The system's own text for an error number ("No space left on device").
QString systemErrorText(int code);

// Why a backup file in `folder` could not be written: "Yedek dosyası
// yazılamadı: " with the full disk's line and the system's text on the next
// line, or with the system's text alone. `systemError` is errno taken right
// after the failed call, 0 when it tells nothing; a disk without free space
// counts as full all the same. `deviceText` is the device's own text, used
// only when the system said nothing, as Qt's may then read "Unknown error".
QString backupWriteFailure(const QString& folder, int systemError, const QString& deviceText);

// True when the disk that holds `folder` has no free space left for this user.
bool diskIsFull(const QString& folder);

}  // namespace korvat
