#pragma once

#include "data/client/SqlDescriptorArea.h"

#include <QString>
#include <functional>

namespace korvat {
class Connection;
class Transaction;
}  // namespace korvat

namespace korvat::kontrol {

using RowReader = std::function<void(const SqlDescriptorArea&)>;

// A database a check reads, in one read-only snapshot, never writing.
class DatabaseReader {
public:
    virtual ~DatabaseReader() = default;

    // "Kaynak" or "Hedef", for messages.
    virtual const QString& role() const = 0;

    // Runs a select over `table`, handing every fetched row to `row`. A table
    // or column the database lacks, like any failure, throws KontrolError.
    virtual void select(const QString& table, const QString& sql, const RowReader& row) = 0;

protected:
    // The select on a connection in a transaction, failures told in Turkish
    // under `role` and `name`; `shownName` turns the engine's words about the
    // attached file into words about `name`.
    // Whether a lost connection leaves as the ConnectionLostError it is
    // (for a program that offers to attach again) or told like any failure.
    enum class LostConnection { Told, KeepsItsKind };
    static void selectRows(Connection& connection, Transaction& transaction, const QString& role,
                           const QString& name, const QString& table, const QString& sql,
                           const RowReader& row, const std::function<QString(QString)>& shownName,
                           LostConnection lost = LostConnection::Told);
};

}  // namespace korvat::kontrol
