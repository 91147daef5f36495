/*
 * Builds a source query's field list from a static table description, one FieldDef per column,
 * with the key column marked and required.
 */
#include "data/sets/TableDescription.h"

namespace korvat::schema {

std::vector<FieldDef> queryFieldDefs(const MasterTable& table)
{
    std::vector<FieldDef> defs;
    defs.reserve(table.columns.size());
    for (const Column& column : table.columns) {
        FieldDef def;
        def.name = QString::fromLatin1(column.name);
        def.kind = column.kind;
        def.size = column.size;
        // qstrcmp compares the two C strings by content, so the key matches by equal text, not by
        // being the same pointer.
        def.key = qstrcmp(column.name, table.keyColumn) == 0;
        def.required = def.key;
        def.origin = QString::fromLatin1(table.name) + QLatin1Char('.') + def.name;
        defs.push_back(def);
    }
    return defs;
}

}  // namespace korvat::schema
