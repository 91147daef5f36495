/*
 * Works out from a connection how to reach the services manager for its database. of() reads the
 * user and password from the connection's parameters and splits the attached name into a service
 * name and a database path. attach() opens a service handle with these. serverVersionOf() asks an
 * attached service for its version text, and firebirdRelease() takes the release number from that
 * text.
 */
#include "data/client/ServiceRoute.h"

#include "data/client/Connection.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

namespace korvat {

namespace {

QString parameter(const QStringList& lines, QLatin1StringView name)
{
    // The name matches in any case but must be followed directly by '='. So "password=x" matches,
    // while "password =x" does not. The first match wins, and no match gives an empty text.
    for (const QString& line : lines)
        if (line.startsWith(name, Qt::CaseInsensitive) && line.size() > name.size() &&
            line[name.size()] == u'=')
            return line.mid(name.size() + 1);
    return QString();
}

}  // namespace

void appendShortItem(QByteArray& block, char item, const QByteArray& value)
{
    block.append(item);
    // The length takes a single byte.
    block.append(char(value.size()));
    block.append(value);
}

void appendLongItem(QByteArray& block, char item, const QByteArray& value)
{
    block.append(item);
    // The length is two bytes, little-endian: a 300-byte value is written as 2C 01.
    const quint16 length = qToLittleEndian(quint16(value.size()));
    block.append(reinterpret_cast<const char*>(&length), sizeof length);
    block.append(value);
}

ServiceRoute ServiceRoute::of(const Connection& connection)
{
    ServiceRoute route;
    route.user = parameter(connection.params(), QLatin1StringView("user_name"));
    route.password = parameter(connection.params(), QLatin1StringView("password"));
    // "host/port:path" through that server, a plain path through the engine
    // that opened it: the embedded one, or the local server it was reached by.
    const QString attached = connection.attachedName();
    // For "server/3050:/data/a.fdb" the service becomes "server/3050:service_mgr" and the path
    // "/data/a.fdb". A name accepted by isLocalDatabaseName is never split at a colon.
    const qsizetype colon = isLocalDatabaseName(attached) ? -1 : attached.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        route.serviceName = QStringLiteral("service_mgr");
        // A relative local name is resolved against the process's current directory.
        route.databasePath = QFileInfo(attached).absoluteFilePath();
    } else {
        route.serviceName = attached.left(colon) + QStringLiteral(":service_mgr");
        route.databasePath = attached.mid(colon + 1);
    }
    return route;
}

QString ServiceRoute::databaseName(const QString& path) const
{
    const qsizetype colon = serviceName.indexOf(QLatin1Char(':'));
    // With the service "host:service_mgr", the path "/x.fdb" gives "host:/x.fdb". A local route
    // returns the path unchanged.
    return colon < 0 ? path : serviceName.left(colon + 1) + path;
}

void ServiceRoute::attach(ClientLibrary& client, ServiceHandle& service) const
{
    StatusVector status;
    QByteArray block;
    block.append(char(isc_spb_version));
    block.append(char(isc_spb_current_version));
    appendShortItem(block, isc_spb_user_name, user.toUtf8());
    appendShortItem(block, isc_spb_password, password.toUtf8());
    const QByteArray name = serviceName.toUtf8();
    client.isc_service_attach(status.get(), static_cast<unsigned short>(name.size()), name.constData(),
                              service.address(), static_cast<unsigned short>(block.size()),
                              block.constData());
    // On failure, the handle is forgotten before the status is checked, so it never tries to
    // detach a service that was not attached.
    if (status.failed()) {
        service.forget();
        client.check(status.get());
    }
}

QString ServiceRoute::serverVersion(const std::shared_ptr<ClientLibrary>& client) const
{
    // The handle is local to this call and ends with it.
    ServiceHandle service(client);
    attach(*client, service);
    return serverVersionOf(*client, service);
}

QString serverVersionOf(ClientLibrary& client, ServiceHandle& service)
{
    // The answer: [isc_info_svc_server_version][length, 2 bytes][text].
    const char items[] = {isc_info_svc_server_version};
    char reply[256] = {};
    StatusVector status;
    client.isc_service_query(status.get(), service.address(), nullptr, 0, nullptr, sizeof items, items,
                             sizeof reply, reply);
    client.check(status.get());
    // An unexpected item, or a length that would run past the buffer, gives an empty text rather
    // than an error.
    if (reply[0] != isc_info_svc_server_version)
        return QString();
    const quint16 length = qFromLittleEndian<quint16>(reply + 1);
    if (length > sizeof reply - 3)
        return QString();
    return QString::fromLatin1(reply + 3, length);
}

QString firebirdRelease(const QString& serverVersion)
{
    // For example, "WI-V3.0.10.33601 Firebird 3.0" gives "3.0". A text without a match gives an
    // empty string.
    static const QRegularExpression release(QStringLiteral("V(\\d+\\.\\d+)\\."));
    return release.match(serverVersion).captured(1);
}

}  // namespace korvat
