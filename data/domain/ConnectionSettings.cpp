/*
 * Supplies the login and connection parameters the programs share, and the local server port taken
 * from the settings store.
 */
#include "data/domain/ConnectionSettings.h"

#include <QSettings>

namespace korvat::connection_settings {

const DatabaseLogin& defaultLogin()
{
    // The function-local statics here are built once, on the first call, and are handed out by
    // reference.
    static const DatabaseLogin login{QStringLiteral("SYSDBA"), QStringLiteral("quietbolt")};
    return login;
}

QStringList loginParams(const DatabaseLogin& login)
{
    return {QStringLiteral("user_name=") + login.user, QStringLiteral("password=") + login.password};
}

const QStringList& userParams()
{
    static const QStringList params = loginParams(defaultLogin());
    return params;
}

int configuredLocalServerPort()
{
    constexpr int firebirdPort = 3050;
    bool valid = false;
    const int port = QSettings(QStringLiteral("Korvat"), QStringLiteral("Korvat Devir"))
                         .value(QStringLiteral("YerelSunucuPortu"), firebirdPort)
                         .toInt(&valid);
    // A value that is not a number or lies outside 1 to 65535 falls back to 3050; for example
    // "abc" or 70000 both give 3050.
    return valid && port > 0 && port < 65536 ? port : firebirdPort;
}

}  // namespace korvat::connection_settings
