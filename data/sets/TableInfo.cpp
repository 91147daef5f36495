/*
 * Reads, and keeps for the run, which columns of a table are computed or defaulted and which make
 * up its primary key, keyed by database name and table. lookup answers from the map when it can.
 * Otherwise it starts its own read-only, read-committed, nowait transaction, runs the two
 * system-table queries through runForTable, fills a TableInfo, commits and stores it. forget drops
 * one entry so the next lookup reads the system tables again.
 */
#include "data/sets/TableInfo.h"

#include "data/client/ColumnValue.h"
#include "data/client/Connection.h"
#include "data/client/Statement.h"
#include "data/client/Transaction.h"
#include "data/values/SqlParameterScanner.h"

namespace korvat {

namespace {

// Its rows are the columns whose domain has computed BLR or that have a default on the domain or
// on the column itself; column 0 is the computed BLR and column 3 the column name.
const QString fieldsStatement = QStringLiteral(
    "Select F.RDB$COMPUTED_BLR, F.RDB$DEFAULT_VALUE, R.RDB$DEFAULT_VALUE, R.RDB$FIELD_NAME from "
    "RDB$RELATION_FIELDS R, RDB$FIELDS F where R.RDB$RELATION_NAME = :RELATION and "
    "R.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME and ((not F.RDB$COMPUTED_BLR is NULL) or      (not "
    "(F.RDB$DEFAULT_VALUE is NULL and R.RDB$DEFAULT_VALUE is NULL))) ");

const QString primaryKeyStatement = QStringLiteral(
    "SELECT RDB$FIELD_NAME, RDB$FIELD_POSITION FROM RDB$RELATION_CONSTRAINTS RR JOIN "
    "RDB$INDEX_SEGMENTS RI ON      RR.RDB$INDEX_NAME = RI.RDB$INDEX_NAME WHERE RDB$RELATION_NAME "
    "= :relation_name AND       RDB$CONSTRAINT_TYPE = 'PRIMARY KEY ' ORDER BY RDB$FIELD_POSITION ");

// Runs one of the two statements with the table's name as its parameter and
// calls back for each row.
template <typename OnRow>
void runForTable(Connection& connection, Transaction& transaction, const QString& text, const QString& table,
                 OnRow onRow)
{
    Statement statement(connection, transaction);
    // Both texts have one named parameter, so the table name is bound as input 0 of the text the
    // scanner gives the server.
    statement.prepare(scanParameters(text).serverText);
    bindFieldValue(statement.input(), 0, table);
    statement.execute();
    while (statement.fetch())
        onRow(statement.output());
}

QString trimmedText(const SqlDescriptorArea& area, int index)
{
    FieldDef def;
    const FieldValue value = readColumnValue(area, index, def);
    // A value that is not text, such as a NULL, gives an empty string; names are trimmed of the
    // blanks a fixed-length column carries.
    const QString* text = std::get_if<QString>(&value);
    return text ? text->trimmed() : QString();
}

}  // namespace

void TableInfoCache::forget(const Connection& connection, const QString& table)
{
    m_tables.erase(std::make_pair(connection.databaseName(), table));
}

const TableInfo& TableInfoCache::lookup(Connection& connection, const QString& table)
{
    const auto key = std::make_pair(connection.databaseName(), table);
    // A hit returns a reference into the std::map, which stays valid until forget erases that
    // entry.
    if (auto found = m_tables.find(key); found != m_tables.end())
        return found->second;

    Transaction transaction(QStringLiteral("TableInfoTransaction"), connection.sharedClient());
    transaction.setParams({QStringLiteral("read"), QStringLiteral("read_committed"),
                           QStringLiteral("rec_version"), QStringLiteral("nowait")});
    transaction.addDatabase(&connection);
    transaction.start();

    TableInfo info;
    runForTable(connection, transaction, fieldsStatement, table, [&](SqlDescriptorArea& row) {
        const QString column = trimmedText(row, 3);
        // A column with computed BLR counts only as computed, even when it also has a default.
        if (!row.isNull(0))
            info.computedColumns.insert(column);
        else
            info.defaultedColumns.insert(column);
    });
    // The ORDER BY keeps primaryKey in the key's column order.
    runForTable(connection, transaction, primaryKeyStatement, table,
                [&](SqlDescriptorArea& row) { info.primaryKey << trimmedText(row, 0); });
    transaction.commit();

    // The reference returned is to the map's copy, not to the local info.
    return m_tables.emplace(key, std::move(info)).first->second;
}

}  // namespace korvat
