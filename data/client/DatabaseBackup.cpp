#include "data/client/DatabaseBackup.h"

#include "data/client/Connection.h"
#include "data/client/DatabaseHandles.h"
#include "data/values/Errors.h"
#include "data/values/FileFaults.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QtEndian>

#include <array>
#include <cerrno>

namespace korvat {

namespace {

// Qt reads "Unknown error" for a write the disk had no room for: the
// system's error number and the disk itself tell why.
LayerError writeFailed(const QIODevice& out, int systemError)
{
    const auto* file = qobject_cast<const QFileDevice*>(&out);
    const QString folder = file ? QFileInfo(file->fileName()).absolutePath() : QString();
    if (folder.isEmpty())
        return LayerError(QStringLiteral("Yedek dosyası yazılamadı: %1").arg(out.errorString()));
    return LayerError(backupWriteFailure(folder, systemError, out.errorString()));
}

}  // namespace

DatabaseBackup::DatabaseBackup(Connection& connection)
    : m_client(connection.sharedClient()), m_route(ServiceRoute::of(connection))
{
}

bool DatabaseBackup::writeTo(QIODevice& out, const std::function<bool()>& goOn)
{
    ClientLibrary& client = *m_client;
    ServiceHandle service(m_client);
    StatusVector status;

    m_route.attach(client, service);
    m_serverVersion = serverVersionOf(client, service);

    QByteArray request;
    request.append(char(isc_action_svc_backup));
    appendLongItem(request, isc_spb_dbname, encodeDatabaseName(m_route.databasePath));
    appendLongItem(request, isc_spb_bkp_file, QByteArrayLiteral("stdout"));  // the stream comes back here
    client.isc_service_start(status.get(), service.address(), nullptr,
                             static_cast<unsigned short>(request.size()), request.constData());
    client.check(status.get());

    // Each answer: [isc_info_svc_to_eof][length, 2 bytes][bytes], then
    // isc_info_end or isc_info_truncated; an empty piece ends the stream.
    const char items[] = {isc_info_svc_to_eof};
    std::array<char, 65000> reply{};
    for (;;) {
        client.isc_service_query(status.get(), service.address(), nullptr, 0, nullptr, sizeof items, items,
                                 static_cast<unsigned short>(reply.size()), reply.data());
        client.check(status.get());
        if (reply[0] != isc_info_svc_to_eof)
            throw LayerError(QStringLiteral("The backup service gave an unexpected answer"));
        const quint16 length = qFromLittleEndian<quint16>(reply.data() + 1);
        if (length > reply.size() - 3)
            throw LayerError(QStringLiteral("The backup service gave an unexpected answer"));
        if (length == 0 && reply[3] != isc_info_truncated)
            break;
        errno = 0;
        if (out.write(reply.data() + 3, length) != length)
            throw writeFailed(out, errno);
        // Abandoned, the service is detached as the handle goes: detaching
        // returns at once, the engine's side discarding what it still reads.
        if (goOn && !goOn())
            return false;
    }
    // The last bytes may still wait in the device's buffer, and a failed
    // flush at a QSaveFile's commit does not fail the commit: flushed here,
    // a disk with no room for them fails the backup.
    if (auto* file = qobject_cast<QFileDevice*>(&out)) {
        errno = 0;
        if (!file->flush())
            throw writeFailed(out, errno);
    }
    service.reset();
    return true;
}

}  // namespace korvat
