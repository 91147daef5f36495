#pragma once

#include "data/client/ClientLibrary.h"
#include "data/client/ServiceRoute.h"

#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace korvat {

class Connection;

// Firebird's own restore of a backup into a new database file, through the
// services API by the route a connection reached its database: the
// embedded engine's service manager for a file it opened itself, the
// server's one for a file attached through a server. The backup is read
// here and streamed to the service as it asks for it, so the server never
// needs to read the folder the backup lies in.
class DatabaseRestore {
public:
    // The route, user and password of the database the connection is attached to.
    explicit DatabaseRestore(const Connection& connection);

    // Restores the backup that `in` reads into the new file `path` (named as
    // the route's engine sees it), which must not exist. Throws the server's
    // error, or a LayerError when `in` fails; the new file may be left half
    // made. `afterPiece` runs after each piece of the backup is sent.
    void restore(QIODevice& in, const QString& path, const std::function<void()>& afterPiece = {});

    // The name a connection attaches a file of that engine by.
    QString databaseName(const QString& path) const { return m_route.databaseName(path); }
    const ServiceRoute& route() const { return m_route; }

private:
    std::shared_ptr<ClientLibrary> m_client;
    ServiceRoute m_route;
};

}  // namespace korvat
