#pragma once

#include "kontrol/DatabaseReader.h"

#include "data/client/Transaction.h"

namespace korvat::kontrol {

// A database that a program already holds attached, read by a check in a
// read-only snapshot transaction of its own: rows that the program's own
// transactions have not committed yet are not seen. The transaction is
// rolled back when the reader goes.
class AttachedSnapshot : public DatabaseReader {
public:
    // Throws KontrolError when the transaction cannot start.
    AttachedSnapshot(Connection& connection, QString role);
    AttachedSnapshot(const AttachedSnapshot&) = delete;
    AttachedSnapshot& operator=(const AttachedSnapshot&) = delete;

    const QString& role() const override { return m_role; }
    void select(const QString& table, const QString& sql, const RowReader& row) override;

private:
    Connection& m_connection;
    QString m_role;
    Transaction m_transaction;
};

}  // namespace korvat::kontrol
