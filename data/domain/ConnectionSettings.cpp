#include "data/domain/ConnectionSettings.h"

#include <QSettings>

namespace korvat::connection_settings {

const QStringList& userParams()
{
    static const QStringList params = {QStringLiteral("user_name=SYSDBA"),
                                       QStringLiteral("password=quietbolt")};
    return params;
}

int configuredLocalServerPort()
{
    constexpr int firebirdPort = 3050;
    bool valid = false;
    const int port = QSettings(QStringLiteral("Korvat"), QStringLiteral("Korvat Devir"))
                         .value(QStringLiteral("YerelSunucuPortu"), firebirdPort)
                         .toInt(&valid);
    return valid && port > 0 && port < 65536 ? port : firebirdPort;
}

}  // namespace korvat::connection_settings
