#pragma once

#include "data/domain/ConnectionSettings.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace korvat {

class Connection;

// The logins the operator gave in this session, by database: kept in memory
// only and forgotten when the program ends, never written anywhere, their
// passwords kept out of core dumps. Every database is first tried with the
// product's own login.
class DatabaseLogins {
public:
    DatabaseLogins() = default;
    DatabaseLogins(const DatabaseLogins&) = delete;
    DatabaseLogins& operator=(const DatabaseLogins&) = delete;
    // The passwords' characters are overwritten.
    ~DatabaseLogins();

    // Asked when the server refuses `refused` for `databaseName`;
    // `answerRefused` tells that it was the operator's own answer. Another
    // login to try, or nothing to give up.
    using Ask = std::function<std::optional<DatabaseLogin>(const QString& databaseName,
                                                           const DatabaseLogin& refused, bool answerRefused)>;

    // The login to try first: the one remembered for the database, or the product's.
    DatabaseLogin loginFor(const QString& databaseName) const;
    void remember(const QString& databaseName, const DatabaseLogin& login);

    // Attaches the detached connection by its database name with loginFor()
    // it; while the server refuses a login, asks for another and tries that,
    // remembering the one taken. False when the operator gave up: the
    // connection stays detached. Every other failure leaves as it came.
    // Whatever else the connection opens later (a backup's service, a
    // restored file) goes with the login it was attached with.
    bool attach(Connection& connection, const Ask& ask);

private:
    // The same file by every spelling of its path; a server's name as it is.
    static QString key(const QString& databaseName);

    QHash<QString, DatabaseLogin> m_logins;
};

}  // namespace korvat
