/*
 * Lets a data set's rows be inserted, changed and deleted on the server through four statements
 * (insert, modify, delete, refresh) given as text with named parameters. The constructor scans
 * each statement once into server text and parameter names. Fields are described from the select's
 * columns and cached table info, and each statement's parameters are matched to fields by name
 * when it first runs, a match kept until the fields are redefined or the statements released.
 * append and edit fill an edit buffer in Insert or Edit state; post runs the matching statement
 * and stores the row, cancel drops it, and observers hear of each change.
 */
#include "data/sets/EditableDataSet.h"

#include "data/client/ColumnValue.h"
#include "data/client/Connection.h"
#include "data/client/Transaction.h"
#include "data/values/FieldText.h"
#include "data/values/SqlParameterScanner.h"

namespace korvat {

namespace {

// The server's reserved words that could be mistaken for a generator's name.
const QSet<QString> reservedWords = {
    QStringLiteral("ADD"),       QStringLiteral("ALL"),       QStringLiteral("ALTER"),
    QStringLiteral("AND"),       QStringLiteral("ANY"),       QStringLiteral("AS"),
    QStringLiteral("AVG"),       QStringLiteral("BEGIN"),     QStringLiteral("BETWEEN"),
    QStringLiteral("BY"),        QStringLiteral("CASE"),      QStringLiteral("CAST"),
    QStringLiteral("CHAR"),      QStringLiteral("CHECK"),     QStringLiteral("COLUMN"),
    QStringLiteral("COMMIT"),    QStringLiteral("COUNT"),     QStringLiteral("CREATE"),
    QStringLiteral("CURRENT"),   QStringLiteral("DATE"),      QStringLiteral("DECLARE"),
    QStringLiteral("DEFAULT"),   QStringLiteral("DELETE"),    QStringLiteral("DISTINCT"),
    QStringLiteral("DOUBLE"),    QStringLiteral("DROP"),      QStringLiteral("ELSE"),
    QStringLiteral("END"),       QStringLiteral("EXISTS"),    QStringLiteral("FLOAT"),
    QStringLiteral("FOR"),       QStringLiteral("FROM"),      QStringLiteral("FULL"),
    QStringLiteral("FUNCTION"),  QStringLiteral("GEN_ID"),    QStringLiteral("GRANT"),
    QStringLiteral("GROUP"),     QStringLiteral("HAVING"),    QStringLiteral("IN"),
    QStringLiteral("INDEX"),     QStringLiteral("INNER"),     QStringLiteral("INSERT"),
    QStringLiteral("INTEGER"),   QStringLiteral("INTO"),      QStringLiteral("IS"),
    QStringLiteral("JOIN"),      QStringLiteral("KEY"),       QStringLiteral("LEFT"),
    QStringLiteral("LIKE"),      QStringLiteral("MAX"),       QStringLiteral("MIN"),
    QStringLiteral("NOT"),       QStringLiteral("NULL"),      QStringLiteral("ON"),
    QStringLiteral("OR"),        QStringLiteral("ORDER"),     QStringLiteral("OUTER"),
    QStringLiteral("PRIMARY"),   QStringLiteral("PROCEDURE"), QStringLiteral("REFERENCES"),
    QStringLiteral("RIGHT"),     QStringLiteral("ROLLBACK"),  QStringLiteral("SELECT"),
    QStringLiteral("SET"),       QStringLiteral("SMALLINT"),  QStringLiteral("SUM"),
    QStringLiteral("TABLE"),     QStringLiteral("THEN"),      QStringLiteral("TIME"),
    QStringLiteral("TIMESTAMP"), QStringLiteral("TO"),        QStringLiteral("TRIGGER"),
    QStringLiteral("UNION"),     QStringLiteral("UNIQUE"),    QStringLiteral("UPDATE"),
    QStringLiteral("USER"),      QStringLiteral("VALUES"),    QStringLiteral("VARCHAR"),
    QStringLiteral("VIEW"),      QStringLiteral("WHEN"),      QStringLiteral("WHERE"),
    QStringLiteral("WITH"),
};

// A parameter's field: "OLD_" or "NEW_" before a name is not part of it.
QStringView fieldNameOfParameter(const QString& parameter, bool* old)
{
    *old = parameter.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
    // Both prefixes are four characters, so mid(4) strips either one, while old is set only for
    // "OLD_": "OLD_ID" gives "ID" with old true, "NEW_ID" gives "ID" with old false.
    if (*old || parameter.startsWith(QLatin1String("NEW_"), Qt::CaseInsensitive))
        return QStringView(parameter).mid(4);
    // A name without either prefix is its own field name; the view points into parameter's
    // characters, so parameter must outlive it.
    return parameter;
}

}  // namespace

// A name already in upper case, without spaces and not a reserved word goes as it is; any other is
// quoted from dialect 3 on, with inner quotes doubled, so "My Gen" becomes "\"My Gen\"".
QString generatorNameInStatement(const QString& name, int dialect)
{
    const bool plain =
        name == name.toUpper() && !name.contains(QLatin1Char(' ')) && !reservedWords.contains(name);
    if (plain)
        return name;
    if (dialect >= 3)
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    // Below dialect 3 there is no quoting, so the name is only trimmed and upper-cased: " gen_a "
    // becomes "GEN_A".
    return name.trimmed().toUpper();
}

// Nothing is prepared here; each statement's lines are joined and scanned once, and its parameter
// names keep the order the server numbers them in.
EditableDataSet::EditableDataSet(QString objectName, Connection& connection, Transaction& transaction,
                                 const RegionalSettings& settings, TableInfoCache& tableInfo,
                                 Settings definition)
    : DataSet(std::move(objectName), connection, &transaction, settings),
      m_tableInfoCache(tableInfo),
      m_definition(std::move(definition))
{
    m_insert.lines = m_definition.statements.insert;
    m_modify.lines = m_definition.statements.modify;
    m_delete.lines = m_definition.statements.remove;
    m_refresh.lines = m_definition.statements.refresh;
    for (EditStatement* edit : {&m_insert, &m_modify, &m_delete, &m_refresh}) {
        const ScannedStatement scanned = scanParameters(edit->lines.join(QLatin1Char('\n')));
        edit->serverText = scanned.serverText;
        edit->parameters = scanned.parameterNames;
    }
}

// Closing here rather than in the base destructor runs while this class's overrides are still the
// ones virtual calls reach.
EditableDataSet::~EditableDataSet()
{
    close();
}

// Builds one field per output column, using the cached table info for the definition's table to
// mark computed, defaulted and key columns.
EditableDataSet::DescribedFields EditableDataSet::describeFields(SqlDescriptorArea& output)
{
    const TableInfo& info = m_tableInfoCache.lookup(connection(), m_definition.tableName);
    DescribedFields described;
    for (int c = 0; c < output.count(); ++c) {
        const XSQLVAR& column = output.var(c);
        FieldDef def;
        def.name = columnName(column);
        def.kind = fieldKindOfColumn(column);
        const short type = baseType(column);
        if (def.kind == FieldKind::String)
            def.size = (type == SQL_TEXT || type == SQL_VARYING) ? columnCharacters(column) : 0;
        def.fixedLength = type == SQL_TEXT;
        const QString table = columnTable(column);
        const bool computed = info.computedColumns.contains(def.name);
        const bool defaulted = info.defaultedColumns.contains(def.name);
        // Set when any column is computed or defaulted, since the server then fills values the
        // insert did not send.
        described.refreshAfterInsert = described.refreshAfterInsert || computed || defaulted;
        def.readOnly = computed;
        // A column of no table (an expression) is never required; otherwise the low bit of sqltype
        // clear marks a column that takes no NULL.
        def.required = !computed && !defaulted && !table.isEmpty() && (column.sqltype & 1) == 0;
        def.key = info.primaryKey.contains(def.name);
        // Gives "TABLE.COLUMN", or empty for a column of no table.
        def.origin = table.isEmpty() ? QString() : table + QLatin1Char('.') + def.name;
        described.defs.push_back(def);
        // Fields follow the columns one to one, so field i reads column i.
        described.columns.push_back(c);
    }
    return described;
}

std::vector<int> EditableDataSet::defineFields(SqlDescriptorArea& output)
{
    DescribedFields described = describeFields(output);
    m_refreshAfterInsert = described.refreshAfterInsert;
    setFields(std::move(described.defs));
    // The buffer is reset and the cached parameter matches cleared because both refer to the
    // fields just replaced.
    editBuffer().assign(std::size_t(fieldCount()), std::monostate{});
    for (EditStatement* edit : {&m_insert, &m_modify, &m_delete, &m_refresh})
        edit->parameterFields.clear();
    return described.columns;
}

// For a table whose structure may have changed: leaves any insert or edit, forgets the cached
// table info and prepares the select afresh to compare its fields with the current ones. If they
// differ the data set is reopened; otherwise only the edit statements are dropped, to be prepared
// again against the table.
void EditableDataSet::catchUpWithTable()
{
    if (!active())
        return;
    checkBrowseMode();
    m_tableInfoCache.forget(connection(), m_definition.tableName);
    Statement select(connection(), transaction());
    select.prepare(selectText().join(QLatin1Char('\n')));
    if (describeFields(select.output()).defs != fieldDefs()) {
        close();
        open();
        return;
    }
    releaseEditStatements();
}

// A prepared statement is reused; if prepare throws, edit.statement keeps what it had.
void EditableDataSet::prepare(EditStatement& edit)
{
    if (edit.statement && edit.statement->isPrepared())
        return;
    Statement statement(connection(), transaction());
    statement.prepare(edit.serverText);
    edit.statement.emplace(std::move(statement));
}

void EditableDataSet::prepareEditStatements()
{
    // A statement the server refuses now (a column the table lacks) is
    // prepared again at its first use, which then raises the server's error.
    for (EditStatement* edit : {&m_insert, &m_modify, &m_delete, &m_refresh}) {
        try {
            prepare(*edit);
        } catch (const ServerError&) {
            // Left empty so that prepare tries again at the statement's first use.
            edit->statement.reset();
        }
    }
}

void EditableDataSet::releaseEditStatements() noexcept
{
    for (EditStatement* edit : {&m_insert, &m_modify, &m_delete, &m_refresh}) {
        edit->statement.reset();
        edit->parameterFields.clear();
    }
    // Only its handle goes: a lost connection closes the data set while a
    // key is being drawn, and the statement is still in use then.
    if (m_generator)
        m_generator->unprepare();
}

// Matches the first count parameters to their fields with an old-value flag and caches the result;
// the cache is reused only while its size equals count, which is why defineFields and
// releaseEditStatements clear it. A parameter naming no field throws and leaves the cache
// unchanged.
const std::vector<std::pair<const Field*, bool>>& EditableDataSet::parameterFields(EditStatement& edit,
                                                                                   int count)
{
    if (int(edit.parameterFields.size()) == count)
        return edit.parameterFields;
    std::vector<std::pair<const Field*, bool>> found;
    for (int p = 0; p < count; ++p) {
        bool old = false;
        const QStringView name = fieldNameOfParameter(edit.parameters[p], &old);
        const Field* field = findField(name);
        if (!field)
            throw prefixedError(QStringLiteral("Field '%1' not found").arg(name));
        found.emplace_back(field, old);
    }
    edit.parameterFields = std::move(found);
    return edit.parameterFields;
}

void EditableDataSet::run(EditStatement& edit, const std::vector<FieldValue>& values,
                          const std::vector<FieldValue>* oldValues)
{
    prepare(edit);
    Statement& statement = *edit.statement;
    SqlDescriptorArea& input = statement.input();
    // Only parameters both scanned and known to the server are bound; any extras on either side
    // are ignored.
    const int count = std::min(int(edit.parameters.size()), input.count());
    const std::vector<std::pair<const Field*, bool>>& fields = parameterFields(edit, count);
    for (int p = 0; p < count; ++p) {
        const auto [field, old] = fields[p];
        // An OLD_ parameter takes the row as it was when oldValues is given: with "WHERE ID =
        // :OLD_ID", a changed ID still finds the stored row.
        const FieldValue& value = (old && oldValues ? *oldValues : values)[field->index()];
        // A text longer than its sized field throws before the statement executes.
        if (const auto* text = std::get_if<QString>(&value);
            text && field->size() > 0 && text->size() > field->size())
            throw stringTooLongError(text->size(), field->size());
        bindFieldValue(input, p, value);
    }
    statement.execute();
}

// Fetches every row first so the pending row stands after the true last one: with 5 rows it
// becomes row 5, announced as added, then made current. State changes before the notice so
// observers see Insert.
void EditableDataSet::append()
{
    if (!active())
        throw closedError();
    checkBrowseMode();
    fetchAll();
    editBuffer().assign(std::size_t(fieldCount()), std::monostate{});
    setModified(false);
    const int pending = int(rows().size());
    setState(DataSetState::Insert);
    notify([pending](DataSetObserver& o) { o.rowsAdded(pending, pending); });
    setCurrent(pending);
    setEof(false);
}

void EditableDataSet::edit()
{
    if (!active())
        throw closedError();
    if (state() == DataSetState::Insert || state() == DataSetState::Edit)
        return;
    // With no rows there is nothing to edit, so a new row is started instead.
    if (rows().empty()) {
        append();
        return;
    }
    // The row as stored is kept for OLD_ parameters and copied into the buffer, which the fields
    // then change.
    m_oldValues = valuesOf(currentRow());
    editBuffer() = m_oldValues;
    setModified(false);
    setState(DataSetState::Edit);
}

void EditableDataSet::checkBrowseMode()
{
    if (state() != DataSetState::Insert && state() != DataSetState::Edit)
        return;
    if (modified())
        post();
    else
        cancel();
}

// Dropping a pending row makes the last stored row current (with 5 rows, row 4) or -1 when there
// are none; dropping an edit has the grid redraw the row from its stored values. In Browse nothing
// happens.
void EditableDataSet::cancel()
{
    if (state() == DataSetState::Insert) {
        const int pending = int(rows().size());
        setState(DataSetState::Browse);
        setModified(false);
        notify([pending](DataSetObserver& o) { o.rowsRemoved(pending, pending); });
        setCurrent(rows().empty() ? -1 : pending - 1);
    } else if (state() == DataSetState::Edit) {
        setState(DataSetState::Browse);
        setModified(false);
        const int row = currentRow();
        notify([row](DataSetObserver& o) { o.rowChanged(row); });
    }
}

// An active data set in Browse has nothing to post and nothing happens.
void EditableDataSet::post()
{
    if (state() == DataSetState::Insert)
        postInsert();
    else if (state() == DataSetState::Edit)
        postEdit();
    else if (!active())
        throw closedError();
}

// Draws a key only when the definition names a key field that exists and is still null; a key the
// user typed is kept.
void EditableDataSet::drawKey()
{
    Field* key = findField(m_definition.keyField);
    if (!key || !key->isNull())
        return;
    // The generator statement must run in the data set's transaction, so it is made anew when that
    // changes.
    if (!m_generator || &m_generator->transaction() != &transaction())
        m_generator.emplace(connection(), transaction());
    Statement& generator = *m_generator;
    const int dialect = connection().sqlDialect();
    // The text depends on the dialect's quoting, so a changed dialect rebuilds it and drops the
    // old preparation.
    if (m_generatorText.isEmpty() || m_generatorTextDialect != dialect) {
        m_generatorText = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                              .arg(generatorNameInStatement(m_definition.generator, dialect))
                              .arg(1);
        m_generatorTextDialect = dialect;
        generator.forgetPreparation();
    }
    // Prepared once while the data set stays open: each key then costs one
    // execution that brings its value with it, and the server is still asked
    // for every row at the moment it is posted.
    if (!generator.isPrepared())
        generator.prepare(m_generatorText);
    if (!generator.executeSingleton())
        throw prefixedError(QStringLiteral("Generator %1 gave no value").arg(m_definition.generator));
    key->setAsInteger(readIntegerColumn(generator.output(), 0));
}

// Read-only (computed) fields are exempt because the server fills them.
void EditableDataSet::checkRequired() const
{
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (f.required() && !f.readOnly() && f.isNull())
            throw LayerError(QStringLiteral("Field '%1' must have a value").arg(f.fieldName()));
    }
}

void EditableDataSet::postInsert()
{
    // The key is drawn before the required check so a required key left null passes once drawn. If
    // the insert fails, the row stays pending with its buffer and the data set stays in Insert.
    drawKey();
    checkRequired();
    run(m_insert, editBuffer(), nullptr);

    // The row is stored: it keeps its place after the last row.
    rows().push_back(rowFromValues(editBuffer()));
    const int row = int(rows().size()) - 1;
    setModified(false);
    setState(DataSetState::Browse);
    // Reads back values the server computed or defaulted.
    if (m_refreshAfterInsert)
        refreshRow(row);
    // rowChanged rather than rowsAdded, because append already announced the row.
    notify([row](DataSetObserver& o) { o.rowChanged(row); });
}

void EditableDataSet::postEdit()
{
    checkRequired();
    // A failed update throws before the stored row changes, leaving the data set in Edit.
    run(m_modify, editBuffer(), &m_oldValues);
    const int row = currentRow();
    rows()[row] = rowFromValues(editBuffer());
    setModified(false);
    setState(DataSetState::Browse);
    notify([row](DataSetObserver& o) { o.rowChanged(row); });
}

// Runs the refresh with the row's stored values and overwrites each field whose name matches an
// output column with the first row fetched; columns naming no field are skipped, and no row leaves
// the stored row as it was. The cursor is closed either way so the next run can open it.
void EditableDataSet::refreshRow(int row)
{
    std::vector<FieldValue> values = valuesOf(row);
    run(m_refresh, values, nullptr);
    Statement& statement = *m_refresh.statement;
    if (statement.fetch()) {
        SqlDescriptorArea& output = statement.output();
        for (int c = 0; c < output.count(); ++c)
            if (Field* f = findField(columnName(output.var(c))))
                values[f->index()] = readColumnValue(output, c, f->def());
        rows()[row] = rowFromValues(values);
    }
    statement.closeCursor();
}

void EditableDataSet::deleteCurrent()
{
    if (!active())
        throw closedError();
    // A pending row was never stored, so dropping it is all a delete does.
    if (state() == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state() == DataSetState::Edit)
        cancel();
    const int row = currentRow();
    // With no current row there is nothing to delete.
    if (row < 0 || row >= int(rows().size()))
        return;
    const std::vector<FieldValue> values = valuesOf(row);
    // The stored values serve for both plain and OLD_ parameters.
    run(m_delete, values, &values);
    rows().erase(rows().begin() + row);
    notify([row](DataSetObserver& o) { o.rowsRemoved(row, row); });
    // The row that follows takes the deleted one's place.
    const int next = std::min(row, int(rows().size()) - 1);
    if (next == currentRow())
        notify([next](DataSetObserver& o) { o.currentRowChanged(next); });
    setCurrent(next);
}

}  // namespace korvat
