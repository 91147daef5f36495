#include "data/values/LocalPaths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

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
    struct stat a { };
    struct stat b { };
    if (::stat(QFile::encodeName(first).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(second).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace korvat
