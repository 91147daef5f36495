#include "data/client/DatabaseRestore.h"

#include "data/client/Connection.h"
#include "data/client/DatabaseHandles.h"
#include "data/values/Errors.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <array>

namespace korvat {

namespace {

// The most the service is sent at once: the send block's length is 16 bits,
// its item takes three bytes and its end one.
constexpr qint64 kLargestPiece = 32768;

LayerError unexpectedAnswer()
{
    return LayerError(QStringLiteral("The restore service gave an unexpected answer"));
}

}  // namespace

DatabaseRestore::DatabaseRestore(const Connection& connection)
    : m_client(connection.sharedClient()), m_route(ServiceRoute::of(connection))
{
}

namespace {

// What the service said to one query: how many bytes of the backup it
// wants next, and whether it has more to do.
struct ServiceAnswer {
    qint64 wanted = 0;
    bool more = false;
};

ServiceAnswer readAnswer(const std::array<char, 16384>& reply)
{
    ServiceAnswer answer;
    for (std::size_t at = 0; at < reply.size() && reply[at] != isc_info_end;) {
        const char item = reply[at++];
        switch (item) {
        case isc_info_svc_stdin:
            if (at + 4 > reply.size())
                throw unexpectedAnswer();
            answer.wanted = qFromLittleEndian<quint32>(reply.data() + at);
            at += 4;
            answer.more = answer.more || answer.wanted > 0;
            break;
        case isc_info_svc_line: {
            if (at + 2 > reply.size())
                throw unexpectedAnswer();
            const quint16 length = qFromLittleEndian<quint16>(reply.data() + at);
            at += 2 + length;  // the restore's own report; its errors come as the status
            answer.more = answer.more || length > 0;
            break;
        }
        case isc_info_truncated:
        case isc_info_data_not_ready:
        case isc_info_svc_timeout: answer.more = true; break;
        default: throw unexpectedAnswer();
        }
    }
    return answer;
}

// The next piece of the backup as a send item, empty when none is wanted.
QByteArray nextPiece(QIODevice& in, qint64 wanted)
{
    QByteArray send;
    if (wanted <= 0)
        return send;
    QByteArray piece(std::min(wanted, kLargestPiece), Qt::Uninitialized);
    const qint64 read = in.read(piece.data(), piece.size());
    if (read < 0)
        throw LayerError(QStringLiteral("Yedek dosyası okunamadı: %1").arg(in.errorString()));
    piece.truncate(read);
    appendLongItem(send, isc_info_svc_line, piece);
    send.append(char(isc_info_end));
    return send;
}

}  // namespace

void DatabaseRestore::restore(QIODevice& in, const QString& path, const std::function<void()>& afterPiece)
{
    ClientLibrary& client = *m_client;
    ServiceHandle service(m_client);
    StatusVector status;
    m_route.attach(client, service);

    QByteArray request;
    request.append(char(isc_action_svc_restore));
    appendLongItem(request, isc_spb_bkp_file, QByteArrayLiteral("stdin"));  // the stream goes from here
    appendLongItem(request, isc_spb_dbname, encodeDatabaseName(path));
    request.append(char(isc_spb_options));
    const quint32 options = qToLittleEndian(quint32(isc_spb_res_create));  // never over an existing file
    request.append(reinterpret_cast<const char*>(&options), sizeof options);
    client.isc_service_start(status.get(), service.address(), nullptr,
                             static_cast<unsigned short>(request.size()), request.constData());
    client.check(status.get());

    // Each query asks how many bytes the service wants next
    // ([isc_info_svc_stdin][4 bytes]) and for its output line
    // ([isc_info_svc_line][2 bytes][text]); the bytes asked for go with the
    // next query as an isc_info_svc_line send item, an empty one at the end
    // of the file. The service is done when it wants nothing and says nothing.
    const char items[] = {isc_info_svc_stdin, isc_info_svc_line};
    std::array<char, 16384> reply{};
    ServiceAnswer answer;
    do {
        const QByteArray send = nextPiece(in, answer.wanted);
        client.isc_service_query(status.get(), service.address(), nullptr,
                                 static_cast<unsigned short>(send.size()), send.constData(), sizeof items,
                                 items, static_cast<unsigned short>(reply.size()), reply.data());
        client.check(status.get());
        if (!send.isEmpty() && afterPiece)
            afterPiece();
        answer = readAnswer(reply);
    } while (answer.more);
    service.reset();
}

}  // namespace korvat
