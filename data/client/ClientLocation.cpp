/*
 * Lists the places where the client library file is looked for, in order. On Windows, a bare file
 * name is tried in the program's folder, then the installed Firebird's folder from the registry,
 * then the folder named by FIREBIRD; each is kept only if the file exists there and is not already
 * listed. The bare name itself comes last. A name with a folder in it, or any name on other
 * systems, is tried only as given.
 */
#include "data/client/ClientLocation.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvat {

namespace {

#ifdef Q_OS_WIN
// The folder of the running program, also before (or without) a QCoreApplication.
QString programFolder()
{
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    // Zero means failure, and a length that fills the buffer means the path was cut short; either
    // gives empty text.
    if (length == 0 || length >= std::size(path))
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
}
#endif

}  // namespace

QString installedFirebirdFolder()
{
#ifdef Q_OS_WIN
    wchar_t folder[MAX_PATH * 2] = {};
    // RegGetValueW takes this size in bytes, not characters.
    DWORD size = sizeof folder;
    // The 64-bit view: the program is 64-bit and needs a 64-bit client.
    if (::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances",
                       L"DefaultInstance", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, folder,
                       &size) != ERROR_SUCCESS)
        return {};
    return QDir::fromNativeSeparators(QString::fromWCharArray(folder));
#else
    return {};
#endif
}

QStringList clientLibraryCandidates(const QString& fileName)
{
#ifdef Q_OS_WIN
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return {fileName};
    QStringList candidates;
    const auto addIn = [&](const QString& folder) {
        if (folder.isEmpty())
            return;
        const QString candidate = QDir(folder).absoluteFilePath(fileName);
        if (QFileInfo::exists(candidate) && !candidates.contains(candidate))
            candidates.append(candidate);
    };
    addIn(programFolder());
    addIn(installedFirebirdFolder());
    addIn(qEnvironmentVariable("FIREBIRD"));
    // Kept even when no folder above had the file, so the name as given is tried last.
    candidates.append(fileName);
    return candidates;
#else
    return {fileName};
#endif
}

}  // namespace korvat
