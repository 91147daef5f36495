/*
 * A read-only data set with no transaction of its own whose field list is fixed at construction
 * from a table description, each field object named after the query and the column. At each
 * opening its field definitions are matched by column name against the select's result, so a
 * result may carry extra columns or columns in another order, but each defined field must find a
 * column of a fitting kind.
 */
#include "data/sets/Query.h"

#include "data/client/ColumnValue.h"

namespace korvat {

Query::Query(QString objectName, Connection& connection, const RegionalSettings& settings,
             const schema::MasterTable& table, QStringList selectLines)
    : DataSet(std::move(objectName), connection, nullptr, settings), m_selectLines(std::move(selectLines))
{
    std::vector<FieldDef> defs = schema::queryFieldDefs(table);
    std::vector<QString> objectNames;
    objectNames.reserve(defs.size());
    for (const FieldDef& def : defs)
        objectNames.push_back(this->objectName() + def.name);
    setFields(std::move(defs), objectNames);
}

Field& Query::fieldObject(const QString& name) const
{
    // A linear search comparing object names exactly, case included.
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).objectName() == name)
            return field(i);
    throw prefixedError(QStringLiteral("Field '%1' not found").arg(name));
}

std::vector<int> Query::defineFields(SqlDescriptorArea& output)
{
    // Each field object is bound to the result column of its name; columns
    // without a field object are not reachable.
    std::vector<int> columns;
    columns.reserve(fieldDefs().size());
    // Element i of the result is the result column for field i; with duplicate column names the
    // first one wins.
    for (const FieldDef& def : fieldDefs()) {
        int found = -1;
        for (int c = 0; c < output.count() && found < 0; ++c)
            if (columnName(output.var(c)) == def.name)
                found = c;
        if (found < 0)
            throw prefixedError(QStringLiteral("Field '%1' not found").arg(def.name));
        // A column found by name but of an unfitting kind fails the opening with the expected and
        // actual kinds.
        if (!columnFitsKind(output.var(found), def.kind))
            throw prefixedError(
                QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                    .arg(def.name, fieldKindName(def.kind), columnKindName(output.var(found))));
        columns.push_back(found);
    }
    return columns;
}

}  // namespace korvat
