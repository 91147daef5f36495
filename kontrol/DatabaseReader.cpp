/*
 * Runs a DatabaseReader select on a given connection and transaction, handing each fetched row to
 * the caller. The engine's failures become KontrolError messages in Turkish that name the role,
 * table and database.
 */
#include "kontrol/DatabaseReader.h"

#include "kontrol/KontrolError.h"

#include "data/client/Statement.h"
#include "data/values/Errors.h"

namespace korvat::kontrol {

namespace {

// The engine's SQL codes that this code treats as a table, or a column, that the select names but
// the database lacks.
constexpr long unknownTableSqlCode = -204;
constexpr long unknownColumnSqlCode = -206;

}  // namespace

void DatabaseReader::selectRows(Connection& connection, Transaction& transaction, const QString& role,
                                const QString& name, const QString& table, const QString& sql,
                                const RowReader& row, const std::function<QString(QString)>& shownName,
                                LostConnection lost)
{
    try {
        Statement statement(connection, transaction);
        statement.prepare(sql);
        statement.execute();
        while (statement.fetch())
            row(statement.output());
        statement.closeCursor();
    } catch (const ServerError& error) {
        // A lost connection leaves as itself only when the caller asked for that; otherwise it
        // falls through to the code checks below like any other server error.
        if (lost == LostConnection::KeepsItsKind && dynamic_cast<const ConnectionLostError*>(&error))
            throw;
        if (error.sqlCode() == unknownTableSqlCode || error.sqlCode() == unknownColumnSqlCode)
            throw KontrolError(
                QStringLiteral("%1 veritabanında %2 tablosu ya da gereken bir sütunu yok: %3\n%4")
                    .arg(role, table, name, shownName(error.message())));
        throw KontrolError(QStringLiteral("%1 veritabanından %2 okunamadı: %3\n%4")
                               .arg(role, table, name, shownName(error.message())));
    } catch (const DataError& error) {
        throw KontrolError(QStringLiteral("%1 veritabanından %2 okunamadı: %3\n%4")
                               .arg(role, table, name, shownName(error.message())));
    }
}

}  // namespace korvat::kontrol
