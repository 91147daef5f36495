/*
 * Sets, and rolls back to, a named savepoint by running its SQL through a new Statement. The
 * transaction's pending-writes flag is kept as it stood before the savepoint.
 */
#include "data/client/Savepoint.h"

#include "data/client/Statement.h"
#include "data/client/Transaction.h"

namespace korvat {

Savepoint::Savepoint(Connection& connection, Transaction& transaction, QString name)
    : m_connection(connection),
      m_transaction(transaction),
      m_name(std::move(name)),
      m_pendingBefore(transaction.hasPendingWrites())
{
    run(QStringLiteral("savepoint %1").arg(m_name));
    // The flag is put back after the statement, so it reflects only rows written.
    m_transaction.setPendingWrites(m_pendingBefore);  // a savepoint writes no row
}

void Savepoint::rollBack()
{
    run(QStringLiteral("rollback to savepoint %1").arg(m_name));
    // After the undo, only the writes from before the savepoint remain pending.
    m_transaction.setPendingWrites(m_pendingBefore);
}

void Savepoint::run(const QString& sql)
{
    Statement statement(m_connection, m_transaction);
    statement.prepare(sql);
    statement.execute();
}

}  // namespace korvat
