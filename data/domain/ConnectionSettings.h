#pragma once

#include <QString>
#include <QStringList>

namespace korvat {

// A user name and password a database is attached with.
struct DatabaseLogin {
    QString user;
    QString password;

    friend bool operator==(const DatabaseLogin&, const DatabaseLogin&) = default;
};

// How the programs attach a database of the point-of-sale product: as its
// user, with the connection left on character set NONE (texts cross as the
// columns' own bytes), and through this machine's Firebird server where
// that server holds the file open. The window's data module and the check
// both attach this way.
namespace connection_settings {

// The product's user and password: the first login tried for every database.
const DatabaseLogin& defaultLogin();

// A connection's parameters for a login.
QStringList loginParams(const DatabaseLogin& login);

// The connection's parameters: the product's user and password.
const QStringList& userParams();

// The port of this machine's Firebird server: "YerelSunucuPortu" of the
// program's settings file, 3050 when unset or not a port.
int configuredLocalServerPort();

}  // namespace connection_settings

}  // namespace korvat
