#pragma once

#include "data/client/ClientLibrary.h"
#include "data/client/ServiceRoute.h"

#include <functional>
#include <memory>

class QIODevice;

namespace korvat {

class Connection;

// Firebird's own backup of an attached database, made through the services
// API (the format gbak restores). The backup streams back through the
// service and is written here, so a server's own file permissions never
// matter; the embedded engine's service manager serves a file it opens
// itself, the server's one a file attached through a server.
class DatabaseBackup {
public:
    // The database the connection is attached to, with its user and password.
    explicit DatabaseBackup(Connection& connection);

    // Writes the whole backup to `out` (a file device flushed) and returns
    // true; throws the server's error, or a LayerError when `out` refuses a
    // write. `goOn` runs after each piece of the stream is written; when it
    // answers false the backup is abandoned at once and false returned, with
    // part of it in `out`. The service is then detached without waiting for
    // the engine's side to end: that side only reads the database, and
    // finishes or is shut down on its own.
    bool writeTo(QIODevice& out, const std::function<bool()>& goOn = {});

    // The version of the Firebird whose service made the last backup
    // (ServiceRoute::serverVersion): only its release restores it as it was.
    const QString& serverVersion() const { return m_serverVersion; }

private:
    std::shared_ptr<ClientLibrary> m_client;
    ServiceRoute m_route;
    QString m_serverVersion;
};

}  // namespace korvat
