/*
 * Runs a select statement over a connection and caches its rows in compact form, fetching from the
 * server cursor only as far as navigation or a caller needs. open prepares the text from
 * selectText, maps fields to output columns, executes, prepares the edit statements and fetches
 * the first row; close releases all of this and returns the set to Inactive. While the set is in
 * Edit or Insert, m_buffer stands in for the current or pending row whenever values are read. The
 * set joins its connection's users when built and, while open, the users of the transaction it
 * opened in. Observers hear of opening, closing, added rows, moves, state changes, edits and
 * destruction.
 */
#include "data/sets/DataSet.h"

#include "data/client/ColumnValue.h"
#include "data/client/Connection.h"
#include "data/client/Transaction.h"
#include "data/values/NameFolding.h"

#include <algorithm>
#include <limits>

namespace korvat {

DataSet::DataSet(QString objectName, Connection& connection, Transaction* transaction,
                 const RegionalSettings& settings)
    : m_objectName(std::move(objectName)),
      m_connection(connection),
      m_transaction(transaction),
      m_settings(settings),
      m_inConnection(connection.users(), *this)
{
}

// Closes first, so an open set tells its observers it closed before they hear it is destroyed.
DataSet::~DataSet()
{
    close();
    notify([](DataSetObserver& o) { o.dataSetDestroyed(); });
}

Transaction& DataSet::transaction() const
{
    // Looked up on each call; open keeps the one it used in m_openTransaction, and serverRowCount
    // and serverTexts run in that one.
    return m_transaction ? *m_transaction : m_connection.transactionForUsers();
}

LayerError DataSet::prefixedError(const QString& message) const
{
    return LayerError(prefixed(m_objectName, message));
}

LayerError DataSet::closedError() const
{
    return prefixedError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Field i takes objectNames[i], or an empty object name when the list is shorter; m_foldedNames
// stays parallel to m_fields so findField can map a match back by position.
void DataSet::setFields(std::vector<FieldDef> defs, const std::vector<QString>& objectNames)
{
    m_fields.clear();
    m_foldedNames.clear();
    m_defs = std::move(defs);
    m_layout = RowLayout(m_defs);
    m_fields.reserve(m_defs.size());
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        m_fields.push_back(std::make_unique<Field>(*this, int(i), m_defs[i],
                                                   i < objectNames.size() ? objectNames[i] : QString()));
        m_foldedNames.push_back(foldName(m_defs[i].name));
    }
}

// Fields are defined from the prepared statement's output before it executes, and defineFields
// gives the output column of each field for fetchOne to read.
void DataSet::open()
{
    if (active())
        return;
    Transaction& inTransaction = transaction();
    if (!inTransaction.inTransaction())
        inTransaction.start();

    Statement select(m_connection, inTransaction);
    select.prepare(selectText().join(QLatin1Char('\n')));
    std::vector<int> columns = defineFields(select.output());
    select.execute();

    m_select.emplace(std::move(select));
    m_openTransaction = &inTransaction;
    m_inOpenTransaction.join(inTransaction.users(), *this);
    m_columnOfField = std::move(columns);
    m_rows.clear();
    m_rowStore.clear();
    m_allFetched = false;
    m_modified = false;
    // A failure while preparing the edit statements or fetching the first row closes the set again
    // before the exception leaves, so it never stays half open.
    try {
        prepareEditStatements();
        m_state = DataSetState::Browse;
        fetchOne(/*announce=*/false);  // the opening itself tells of the first row
    } catch (...) {
        close();
        throw;
    }
    // An empty result leaves no current row (-1) and sets eof at once.
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    notify([](DataSetObserver& o) { o.dataSetOpened(); });
}

// Returns early only when the set is inactive and holds no statement. Rows are cleared and their
// storage released; field definitions survive only where keepsFieldsWhenClosed says so.
void DataSet::close() noexcept
{
    if (m_state == DataSetState::Inactive && !m_select)
        return;
    releaseEditStatements();
    m_select.reset();
    m_inOpenTransaction.leave();
    m_openTransaction = nullptr;
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_rowStore.clear();
    m_buffer.clear();
    m_state = DataSetState::Inactive;
    m_current = -1;
    m_eof = true;
    m_allFetched = true;
    m_modified = false;
    if (!keepsFieldsWhenClosed()) {
        m_fields.clear();
        m_foldedNames.clear();
        m_defs.clear();
        m_layout = RowLayout();
    }
    notify([](DataSetObserver& o) { o.dataSetClosed(); });
}

// Asks the server by wrapping the select text in a count, so it counts rows not fetched yet. The
// result is capped at the largest int: a count of 3,000,000,000 gives 2147483647. A closed set
// gives 0.
int DataSet::serverRowCount() const
{
    if (!active())
        return 0;
    Statement count(m_connection, *m_openTransaction);
    count.prepare(QStringLiteral("select count(*) from (%1)").arg(selectText().join(QLatin1Char('\n'))));
    count.execute();
    const qint64 rows = count.fetch() ? readIntegerColumn(count.output(), 0) : 0;
    count.closeCursor();
    return int(std::min<qint64>(rows, std::numeric_limits<int>::max()));
}

// column goes into the statement text exactly as given. Texts come back unchanged, 32-bit integers
// as decimal text (42 gives "42"), and any other value, null included, as an empty string.
QStringList DataSet::serverTexts(const QString& column) const
{
    if (!active())
        return {};
    Statement values(m_connection, *m_openTransaction);
    values.prepare(QStringLiteral("select %1 from (%2)").arg(column, selectText().join(QLatin1Char('\n'))));
    values.execute();
    QStringList texts;
    const FieldDef asText;
    while (values.fetch()) {
        const FieldValue value = readColumnValue(values.output(), 0, asText);
        if (const QString* text = std::get_if<QString>(&value))
            texts.append(*text);
        else if (const qint32* number = std::get_if<qint32>(&value))
            texts.append(QString::number(*number));
        else
            texts.append(QString());
    }
    values.closeCursor();
    return texts;
}

// At the end of the cursor it closes it and sets m_allFetched, so later calls return false without
// touching the cursor again.
bool DataSet::fetchOne(bool announce)
{
    if (m_allFetched || !m_select)
        return false;
    if (!m_select->fetch()) {
        m_allFetched = true;
        m_select->closeCursor();
        return false;
    }
    // The row is written straight from the descriptor area into its
    // compact form, texts decoded in place.
    m_rowBuilder.begin(m_layout);
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        const ColumnReading column = readColumn(m_select->output(), m_columnOfField[i], m_defs[i]);
        switch (column.kind) {
        case ColumnReading::Kind::Null: m_rowBuilder.addNull(); break;
        case ColumnReading::Kind::Integer: m_rowBuilder.addInteger(column.integer); break;
        case ColumnReading::Kind::Float: m_rowBuilder.addDouble(column.number); break;
        // Texts that are not UTF-8 are decoded through AnsiCodePage into room the builder reserves
        // at the column's byte size.
        case ColumnReading::Kind::Text:
            if (column.characterSet.isUtf8())
                m_rowBuilder.addText(columnText(column, m_defs[i]));
            else
                AnsiCodePage::decodeInto(column.text, m_rowBuilder.addTextRoom(column.text.size()));
            break;
        }
    }
    m_rows.push_back(m_rowBuilder.finish(m_rowStore));
    if (announce) {
        const int row = int(m_rows.size()) - 1;
        notify([row](DataSetObserver& o) { o.rowsAdded(row, row); });
    }
    return true;
}

// Returns how many rows were really fetched: fewer than count at the end of the cursor, 0 when
// count is 0 or less or the set is closed.
int DataSet::fetchMore(int count)
{
    if (!active())
        return 0;
    int fetched = 0;
    while (fetched < count && fetchOne())
        ++fetched;
    return fetched;
}

void DataSet::fetchAll()
{
    if (!active())
        return;
    while (fetchOne()) {
    }
}

int DataSet::recordCount() const
{
    return active() ? int(m_rows.size()) : 0;
}

int DataSet::rowsShown() const
{
    if (!active())
        return 0;
    // A pending insert is shown as one more row after the cached ones: 10 cached rows in Insert
    // give 11.
    return int(m_rows.size()) + (m_state == DataSetState::Insert ? 1 : 0);
}

// Observers hear only of a real move; setting the same row is a no-op.
void DataSet::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    notify([row](DataSetObserver& o) { o.currentRowChanged(row); });
}

void DataSet::setState(DataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    notify([](DataSetObserver& o) { o.stateChanged(); });
}

// Fetches one row when none is cached yet, then points at it, or at -1 with eof set when the
// result is empty.
void DataSet::first()
{
    if (!active())
        throw closedError();
    checkBrowseMode();
    if (m_rows.empty())
        fetchOne();
    setCurrent(m_rows.empty() ? -1 : 0);
    m_eof = m_rows.empty();
}

// Moves within the cached rows or fetches one more; at the end it sets eof and leaves the current
// row where it was.
void DataSet::next()
{
    if (!active())
        throw closedError();
    checkBrowseMode();
    if (m_current + 1 < int(m_rows.size()) || fetchOne()) {
        setCurrent(m_current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
}

// Fetches until the wanted row is cached or the cursor ends, then clamps: with 5 rows in all,
// moveTo(9) lands on row 4 and moveTo(-3) on row 0. An empty set keeps its current row.
void DataSet::moveTo(int row)
{
    if (!active())
        throw closedError();
    if (row == m_current)
        return;
    checkBrowseMode();
    while (row >= int(m_rows.size()) && fetchOne()) {
    }
    if (m_rows.empty())
        return;
    setCurrent(std::clamp(row, 0, int(m_rows.size()) - 1));
    m_eof = false;
}

void DataSet::checkBrowseMode()
{
}

// Compares case-folded names, so a different spelling of case still matches; with duplicate names
// the first field wins.
Field* DataSet::findField(QStringView name) const
{
    const auto found = std::find_if(m_foldedNames.begin(), m_foldedNames.end(),
                                    [name](const QString& folded) { return equalsFolded(name, folded); });
    return found == m_foldedNames.end() ? nullptr : m_fields[found - m_foldedNames.begin()].get();
}

Field& DataSet::fieldByName(QStringView name) const
{
    if (Field* field = findField(name))
        return *field;
    throw prefixedError(QStringLiteral("Field '%1' not found").arg(name));
}

// Values past the layout's field count are dropped.
RowData DataSet::rowFromValues(const std::vector<FieldValue>& values)
{
    m_rowBuilder.begin(m_layout);
    for (std::size_t i = 0; i < values.size() && int(i) < m_layout.fieldCount(); ++i)
        m_rowBuilder.addValue(values[i]);
    return m_rowBuilder.finish(m_rowStore);
}

// row must be a cached row index; m_rows is indexed without a check.
std::vector<FieldValue> DataSet::valuesOf(int row) const
{
    std::vector<FieldValue> values;
    values.reserve(m_defs.size());
    for (int i = 0; i < int(m_defs.size()); ++i)
        values.push_back(m_rows[row].value(m_layout, i));
    return values;
}

// 10 cached rows in Insert: row 10 reads the pending value from m_buffer. In Edit, the current row
// reads m_buffer instead of its cached copy.
FieldValue DataSet::valueAt(int row, int field) const
{
    if (!active() || field < 0 || field >= int(m_defs.size()))
        return std::monostate{};
    // A pending new row stands after the last row; a changed row is the current one.
    if ((m_state == DataSetState::Insert && row == int(m_rows.size())) ||
        (m_state == DataSetState::Edit && row == m_current))
        return m_buffer[field];
    if (row < 0 || row >= int(m_rows.size()))
        return std::monostate{};
    return m_rows[row].value(m_layout, field);
}

FieldValue DataSet::currentValue(int field) const
{
    return valueAt(m_current, field);
}

// field must be a valid index into m_buffer. The change stays in the buffer and only sets
// m_modified; observers are told of the current row.
void DataSet::setCurrentValue(int field, const FieldValue& value)
{
    if (!canModify())
        throw prefixedError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_state != DataSetState::Insert && m_state != DataSetState::Edit)
        throw prefixedError(QStringLiteral("Dataset not in edit or insert mode"));
    m_buffer[field] = value;
    m_modified = true;
    const int row = m_current;
    notify([row](DataSetObserver& o) { o.rowChanged(row); });
}

// Adding an observer already present does nothing; removeObserver removes every entry of it.
void DataSet::addObserver(DataSetObserver* observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void DataSet::removeObserver(DataSetObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

}  // namespace korvat
