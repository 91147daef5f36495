#pragma once

#include "kontrol/DatabaseReader.h"

namespace korvat::kontrol {

// A database read in a transaction the program already holds: what it has
// written there and not yet committed is seen, as the press about to write
// next to it must see it.
class TransactionReader : public DatabaseReader {
public:
    TransactionReader(Connection& connection, Transaction& transaction, QString role)
        : m_connection(connection), m_transaction(transaction), m_role(std::move(role))
    {
    }

    const QString& role() const override { return m_role; }
    void select(const QString& table, const QString& sql, const RowReader& row) override;

private:
    Connection& m_connection;
    Transaction& m_transaction;
    QString m_role;
};

}  // namespace korvat::kontrol
