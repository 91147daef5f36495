/*
 * Keeps the session's logins in a hash keyed by database and runs the attach loop. The remembered
 * login, or else the product's, is tried first. Each refusal calls the caller's Ask, until some
 * login opens the connection or the operator gives up. Passwords that are replaced, refused or
 * still held at destruction are wiped with forgetSecret.
 */
#include "data/domain/DatabaseLogins.h"

#include "data/client/Connection.h"
#include "data/client/SecretMemory.h"
#include "data/values/Errors.h"

#include <QDir>
#include <QFileInfo>

namespace korvat {

DatabaseLogins::~DatabaseLogins()
{
    for (DatabaseLogin& login : m_logins)
        forgetSecret(login.password);
}

QString DatabaseLogins::key(const QString& databaseName)
{
    // A local path is made absolute and cleaned, so "./a/../x.fdb" and its full spelling share one
    // entry.
    return isLocalDatabaseName(databaseName) ? QDir::cleanPath(QFileInfo(databaseName).absoluteFilePath())
                                             : databaseName;
}

DatabaseLogin DatabaseLogins::loginFor(const QString& databaseName) const
{
    return m_logins.value(key(databaseName), connection_settings::defaultLogin());
}

void DatabaseLogins::remember(const QString& databaseName, const DatabaseLogin& login)
{
    const QString name = key(databaseName);
    // The old password is wiped before insert overwrites the entry.
    if (const auto replaced = m_logins.find(name); replaced != m_logins.end())
        forgetSecret(replaced->password);
    m_logins.insert(name, login);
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
            // Only a login the operator typed is remembered; success with the first login tried
            // adds nothing.
            if (answered)
                remember(name, login);
            return true;
        } catch (const LoginRefusedError&) {
            // What the operator types is a secret from the moment the dialog opens.
            keepCoreDumpsFreeOfSecrets();
            std::optional<DatabaseLogin> answer = ask(name, login, answered);
            // Here answered still describes the login just refused, so the remembered or product
            // login is never wiped, only one the operator typed.
            if (answered)
                forgetSecret(login.password);  // refused: of no use any more
            if (!answer) {
                // Sets the connection's parameters back to the login loginFor gives, so the
                // connection does not keep the wiped password.
                connection.setParams(connection_settings::loginParams(loginFor(name)));
                return false;
            }
            login = std::move(*answer);
            answered = true;
        }
    }
}

}  // namespace korvat
