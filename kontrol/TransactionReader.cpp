/*
 * Reads through selectRows on the held connection and transaction, under the connection's database
 * name; error messages pass unchanged and a lost connection keeps its kind.
 */
#include "kontrol/TransactionReader.h"

#include "data/client/Connection.h"

namespace korvat::kontrol {

void TransactionReader::select(const QString& table, const QString& sql, const RowReader& row)
{
    selectRows(
        m_connection, m_transaction, m_role, m_connection.databaseName(), table, sql, row,
        [](QString message) { return message; }, LostConnection::KeepsItsKind);
}

}  // namespace korvat::kontrol
