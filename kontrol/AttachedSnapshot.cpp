/*
 * Opens a read-only, no-wait snapshot transaction on a database that a program already holds
 * attached, and turns a failure to start it into a KontrolError naming the role and the database.
 * Reads go through selectRows with this connection, transaction and role, so every table is read
 * from the same snapshot.
 */
#include "kontrol/AttachedSnapshot.h"

#include "kontrol/KontrolError.h"

#include "data/client/Connection.h"
#include "data/values/Errors.h"

namespace korvat::kontrol {

AttachedSnapshot::AttachedSnapshot(Connection& connection, QString role)
    : m_connection(connection),
      m_role(std::move(role)),
      m_transaction(QStringLiteral("Kontrol") + m_role + QStringLiteral("Okuma"), connection.sharedClient())
{
    // One snapshot for every table, read-only, never waiting on a lock.
    m_transaction.setParams(
        {QStringLiteral("concurrency"), QStringLiteral("nowait"), QStringLiteral("read")});
    // Ending without a commit rolls back; the snapshot only reads, so nothing is lost.
    m_transaction.setDefaultAction(TransactionAction::Rollback);
    m_transaction.addDatabase(&m_connection);
    try {
        m_transaction.start();
    } catch (const DataError& error) {
        // The engine's message goes on its own line under the role and database name.
        throw KontrolError(QStringLiteral("%1 veritabanı okunamadı: %2\n%3")
                               .arg(m_role, m_connection.databaseName(), error.message()));
    }
}

void AttachedSnapshot::select(const QString& table, const QString& sql, const RowReader& row)
{
    // The last argument hands each message back unchanged.
    selectRows(m_connection, m_transaction, m_role, m_connection.databaseName(), table, sql, row,
               [](QString message) { return message; });
}

}  // namespace korvat::kontrol
