#include "data/domain/DatabaseLogins.h"

#include "data/client/Connection.h"
#include "data/values/Errors.h"

#include <QDir>
#include <QFileInfo>

namespace korvat {

QString DatabaseLogins::key(const QString& databaseName)
{
    return isLocalDatabaseName(databaseName) ? QDir::cleanPath(QFileInfo(databaseName).absoluteFilePath())
                                             : databaseName;
}

DatabaseLogin DatabaseLogins::loginFor(const QString& databaseName) const
{
    return m_logins.value(key(databaseName), connection_settings::defaultLogin());
}

void DatabaseLogins::remember(const QString& databaseName, const DatabaseLogin& login)
{
    m_logins.insert(key(databaseName), login);
}

bool DatabaseLogins::attach(Connection& connection, const Ask& ask)
{
    const QString name = connection.databaseName();
    DatabaseLogin login = loginFor(name);
    bool answered = false;
    for (;;) {
        connection.setParams(connection_settings::loginParams(login));
        try {
            connection.open();
            if (answered)
                remember(name, login);
            return true;
        } catch (const LoginRefusedError&) {
            std::optional<DatabaseLogin> answer = ask(name, login, answered);
            if (!answer) {
                connection.setParams(connection_settings::loginParams(loginFor(name)));
                return false;
            }
            login = std::move(*answer);
            answered = true;
        }
    }
}

}  // namespace korvat
