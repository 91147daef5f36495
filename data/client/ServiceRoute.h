#pragma once

#include "data/client/ClientLibrary.h"
#include "data/client/DatabaseHandles.h"

#include <QByteArray>
#include <QString>

namespace korvat {

class Connection;

// The service manager that serves a connection's database, by the route the
// connection reached it: the embedded engine's for a file it opened itself,
// the server's own for a file attached through a server. Backups and
// restores go this way, so they see the files the database's engine sees.
struct ServiceRoute {
    // The route of the database the connection is attached to, with its user and password.
    static ServiceRoute of(const Connection& connection);

    // The name another file of the same engine is attached by: the path
    // alone, or "host/port:path" through the same server.
    QString databaseName(const QString& path) const;

    // Attaches `service` to the service manager; throws the server's error.
    void attach(ClientLibrary& client, ServiceHandle& service) const;

    // The version of the Firebird that serves this route, as its service
    // manager tells it ("LI-V3.0.12.33787 Firebird 3.0"); throws the server's error.
    QString serverVersion(const std::shared_ptr<ClientLibrary>& client) const;

    QString serviceName;   // "service_mgr", or "host/port:service_mgr"
    QString databasePath;  // the file, as that engine names it
    QString user;
    QString password;
};

// The version of an attached service's Firebird (isc_info_svc_server_version).
QString serverVersionOf(ClientLibrary& client, ServiceHandle& service);

// The release of Firebird a server version names, "3.0" of
// "LI-V3.0.12.33787 Firebird 3.0"; empty when it names none. A backup's
// format and the structure of the files it restores go with the release.
QString firebirdRelease(const QString& serverVersion);

// Items of a service parameter block: a byte of length, or two.
void appendShortItem(QByteArray& block, char item, const QByteArray& value);
void appendLongItem(QByteArray& block, char item, const QByteArray& value);

}  // namespace korvat
