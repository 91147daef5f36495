#include "data/values/LocalPaths.h"

#include "data/values/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace korvat {

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kLinkLimit = 40;

QString kindText(PathKind kind)
{
    switch (kind) {
    case PathKind::Folder: return QStringLiteral("bir klasör");
    case PathKind::Device: return QStringLiteral("bir aygıt");
    case PathKind::Fifo: return QStringLiteral("bir FIFO (adlandırılmış boru)");
    case PathKind::Socket: return QStringLiteral("bir soket");
    case PathKind::Missing:
    case PathKind::File:
    case PathKind::Unknown: break;
    }
    return QStringLiteral("özel bir dosya");
}

// A kind that nothing is read from or written to as a file.
bool isSpecial(PathKind kind)
{
    return kind != PathKind::Missing && kind != PathKind::File && kind != PathKind::Unknown;
}

}  // namespace

PathKind pathKind(const QString& path)
{
#ifdef Q_OS_WIN
    // The system's device names (NUL, CON, COM1 …, with any extension, in
    // any folder) and the device namespace name no file.
    static const QRegularExpression deviceName(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\.\\")) ||
        deviceName.match(QFileInfo(path).fileName()).hasMatch())
        return PathKind::Device;
    const DWORD attributes = ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(native.utf16()));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::Missing
                                                                              : PathKind::Unknown;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
#else
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? PathKind::Missing : PathKind::Unknown;
    if (S_ISREG(status.st_mode))
        return PathKind::File;
    if (S_ISDIR(status.st_mode))
        return PathKind::Folder;
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return PathKind::Device;
    if (S_ISFIFO(status.st_mode))
        return PathKind::Fifo;
    if (S_ISSOCK(status.st_mode))
        return PathKind::Socket;
    return PathKind::Unknown;
#endif
}

QString notAFile(const QString& path, PathKind kind)
{
    return QStringLiteral("%1 bir dosya değil, %2").arg(path, kindText(kind));
}

QString databaseFileRefusal(const QString& path)
{
    const PathKind kind = pathKind(path);
    if (!isSpecial(kind))
        return {};
    return notAFile(path, kind) + QStringLiteral(". Doğru .FDB dosyasını seçin.");
}

WritePlace writePlace(const QString& chosen)
{
    // Followed one link at a time rather than resolved whole: a link to a
    // file not written yet leads to where it will be.
    QString path = chosen;
    for (int links = 0; QFileInfo(path).isSymLink(); ++links) {
        if (links == kLinkLimit)
            return {chosen,
                    QStringLiteral("%1 hiçbir dosyaya varmayan bir sembolik bağ zinciri").arg(chosen)};
        path = QFileInfo(path).symLinkTarget();
    }
    const PathKind kind = pathKind(path);
    if (isSpecial(kind))
        return {path, notAFile(chosen, kind)};
    return {path, QString()};
}

bool isSameFile(const QString& first, const QString& second)
{
    const std::optional<FileId> a = fileIdOf(first, Links::Followed);
    return a && a == fileIdOf(second, Links::Followed);
}

bool isLocalDatabaseName(const QString& name)
{
#ifdef Q_OS_WIN
    // "C:\..." is a path of this computer; "\\server\share\..." is another
    // computer's, as is "server:path" or "server/port:path".
    if (name.startsWith(QLatin1String("\\\\")) || name.startsWith(QLatin1String("//")))
        return false;
    const bool driveLetter =
        name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter() && name[0].unicode() < 0x80;
    return driveLetter || !name.contains(QLatin1Char(':'));
#else
    return name.startsWith(QLatin1Char('/')) || !name.contains(QLatin1Char(':'));
#endif
}

QString withFileRenamed(QString text, const QString& from, const QString& to)
{
    text.replace(from, to);
#ifdef Q_OS_WIN
    text.replace(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), Qt::CaseInsensitive);
#endif
    return text;
}

}  // namespace korvat
