#include "kontrol/PasswordFile.h"

#include "data/values/LocalPaths.h"

#include <QByteArray>
#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvat::kontrol {

namespace {

// The longest password file read: a password is one short line, and a
// device such as /dev/zero never ends.
constexpr qsizetype kPasswordFileLimit = 4096;

#ifdef Q_OS_WIN

// The file's first `limit` bytes; nothing when it could not be read.
std::optional<QByteArray> readAtMost(const QString& path, qsizetype limit, QString&)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

#else

// A file descriptor closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : m_descriptor(descriptor) { }
    ~OpenFile()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

// The file's first `limit` bytes; nothing when it could not be read, or
// with `refusal` set when it is no file or others may read it.
std::optional<QByteArray> readAtMost(const QString& path, qsizetype limit, QString& refusal)
{
    // Without waiting, should the name have become a FIFO since.
    const OpenFile file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status { };
    if (file.descriptor() < 0 || ::fstat(file.descriptor(), &status) != 0)
        return std::nullopt;
    if (!S_ISREG(status.st_mode)) {
        refusal = QStringLiteral("Şifre dosyası okunmadı: %1 bir dosya değil").arg(path);
        return std::nullopt;
    }
    if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        refusal = QStringLiteral("Şifre dosyasını başkaları da okuyabiliyor: %1; yalnız sahibi okuyabilmeli "
                                 "(chmod 600)")
                      .arg(path);
        return std::nullopt;
    }
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got =
            ::read(file.descriptor(), bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

#endif

}  // namespace

PasswordFile readPasswordFile(const QString& path)
{
    const PathKind kind = pathKind(path);
    if (kind != PathKind::File && kind != PathKind::Missing && kind != PathKind::Unknown)
        return {std::nullopt, QStringLiteral("Şifre dosyası okunmadı: %1").arg(notAFile(path, kind))};
    QString refusal;
    const std::optional<QByteArray> read = readAtMost(path, kPasswordFileLimit + 1, refusal);
    if (!read)
        return {std::nullopt, refusal};
    const QByteArray& bytes = *read;
    const qsizetype filled = bytes.size();
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0 ? filled > kPasswordFileLimit : end > kPasswordFileLimit)
        return {std::nullopt, QStringLiteral("Şifre dosyasının ilk satırı %1 bayttan uzun: %2; şifre "
                                             "dosyanın ilk satırı olmalı")
                                  .arg(kPasswordFileLimit)
                                  .arg(path)};
    QString line = QString::fromUtf8(bytes.left(end < 0 ? filled : end));
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return {line, QString()};
}

}  // namespace korvat::kontrol
