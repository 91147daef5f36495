/*
 * Runs one statement through the client library's DSQL calls, in the order prepare, describe, then
 * execute and fetch, or a singleton execute. prepare allocates the handle once and keeps it across
 * texts, fills the output area in the same call and then describes the input area. Whether a text
 * is a select is taken from the connection's memory of texts, or asked of the server once. Calls
 * tied to the transaction report errors through the transaction's check, and the others through
 * the connection's. The cursor flag decides whether a new execute or prepare first closes the
 * cursor.
 */
#include "data/client/Statement.h"

#include "data/client/Connection.h"
#include "data/client/Transaction.h"

#include <algorithm>

namespace korvat {

Statement::Statement(Connection& connection, Transaction& transaction)
    : m_connection(connection), m_transaction(transaction), m_handle(connection.sharedClient())
{
}

void Statement::prepare(const QString& serverText)
{
    forgetPreparation();
    ClientLibrary& client = m_connection.client();
    StatusVector status;
    // A handle kept from an earlier text is prepared again as it is.
    if (!m_handle.isSet()) {
        // Allocated only when there is no handle: on first use, after unprepare, or after a failed
        // prepare.
        client.isc_dsql_alloc_statement2(status.get(), m_connection.handle(), m_handle.address());
        m_connection.check(status.get());
    }

    const QByteArray text = m_connection.encodeStatementText(serverText);
    // Room kept from an earlier text saves describing a wide result twice.
    m_output.reset(std::max(16, m_output.capacity()));
    client.isc_dsql_prepare(status.get(), m_transaction.handle(), m_handle.address(),
                            static_cast<unsigned short>(text.size()), text.constData(),
                            static_cast<unsigned short>(m_connection.sqlDialect()), m_output.get());
    if (status.failed()) {
        // A failed prepare drops the handle, so the next prepare allocates a fresh one.
        m_handle.reset();
        m_transaction.check(status.get());
    }
    // Parameters are question marks: a text without one has none to describe.
    describe(text.contains('?'));
    m_select = readIsSelect(text);
    m_prepared = true;
}

void Statement::describe(bool mayHaveParameters)
{
    ClientLibrary& client = m_connection.client();
    StatusVector status;
    const unsigned short dialect = static_cast<unsigned short>(m_connection.sqlDialect());
    // True only when the prepare reported more columns than the area held; for example, with 20
    // columns and 16 slots the area is rebuilt for 20 and described again.
    if (m_output.growToDescribed()) {
        client.isc_dsql_describe(status.get(), m_handle.address(), dialect, m_output.get());
        m_connection.check(status.get());
    }
    m_output.allocateDescribedBuffers();

    // Room for the usual number of parameters, kept from one text to the next.
    m_input.reset(mayHaveParameters ? std::max(16, m_input.capacity()) : 1);
    if (!mayHaveParameters)
        return;
    client.isc_dsql_describe_bind(status.get(), m_handle.address(), dialect, m_input.get());
    m_connection.check(status.get());
    // Same growth as for the output: 20 parameters found with 16 slots rebuild the area for 20,
    // which is then described again.
    if (m_input.growToDescribed()) {
        client.isc_dsql_describe_bind(status.get(), m_handle.address(), dialect, m_input.get());
        m_connection.check(status.get());
    }
    m_input.keepDescribedCharacterSets();
}

bool Statement::readIsSelect(const QByteArray& text)
{
    // Every select has a column; a statement without one needs no asking.
    if (m_output.count() == 0)
        return false;
    StatementTypes& known = m_connection.statementTypes();
    if (const std::optional<bool> select = known.isSelect(text))
        return *select;
    const char items[] = {isc_info_sql_stmt_type};
    char reply[16] = {};
    StatusVector status;
    m_connection.client().isc_dsql_sql_info(status.get(), m_handle.address(), short(sizeof items), items,
                                            short(sizeof reply), reply);
    m_connection.check(status.get());
    const std::optional<qint64> type =
        ClientLibrary::infoValue(QByteArrayView(reply, sizeof reply), isc_info_sql_stmt_type);
    // A reply without the item is taken as a select, so its cursor is opened for fetching.
    if (!type)
        return true;
    const bool select = *type == isc_info_sql_stmt_select || *type == isc_info_sql_stmt_select_for_upd;
    // Only the server's own answer is remembered, not the fallback above.
    known.remember(text, select);
    return select;
}

void Statement::execute()
{
    closeCursor();
    StatusVector status;
    m_connection.client().isc_dsql_execute(status.get(), m_transaction.handle(), m_handle.address(),
                                           static_cast<unsigned short>(m_connection.sqlDialect()),
                                           m_input.count() > 0 ? m_input.get() : nullptr);
    m_transaction.check(status.get());
    // A select leaves its cursor open for fetch; any other statement marks the transaction as
    // holding writes not yet committed.
    m_cursorOpen = m_select;
    if (!m_select)
        m_transaction.setPendingWrites(true);
}

bool Statement::executeSingleton()
{
    closeCursor();
    StatusVector status;
    const ISC_STATUS result = m_connection.client().isc_dsql_execute2(
        status.get(), m_transaction.handle(), m_handle.address(),
        static_cast<unsigned short>(m_connection.sqlDialect()), m_input.count() > 0 ? m_input.get() : nullptr,
        m_output.get());
    // The client's end-of-data result: there is no row, and nothing in the status to check.
    if (result == 100)
        return false;
    m_transaction.check(status.get());
    return true;
}

bool Statement::fetch()
{
    StatusVector status;
    const ISC_STATUS result = m_connection.client().isc_dsql_fetch(
        status.get(), m_handle.address(), static_cast<unsigned short>(m_connection.sqlDialect()),
        m_output.get());
    // The same end-of-data result: the cursor has no more rows.
    if (result == 100)
        return false;
    m_transaction.check(status.get());
    return true;
}

void Statement::closeCursor() noexcept
{
    if (!m_cursorOpen)
        return;
    // The flag goes down first, and the close's status is not checked, so this noexcept member
    // cannot throw.
    m_cursorOpen = false;
    if (!m_handle.isSet())
        return;
    StatusVector status;
    m_connection.client().isc_dsql_free_statement(status.get(), m_handle.address(), DSQL_close);
}

void Statement::forgetPreparation() noexcept
{
    closeCursor();
    m_prepared = false;
    m_select = false;
}

void Statement::unprepare() noexcept
{
    // Unlike forgetPreparation, no cursor close is sent before the handle goes.
    m_cursorOpen = false;
    m_prepared = false;
    m_select = false;
    m_handle.reset();
}

}  // namespace korvat
