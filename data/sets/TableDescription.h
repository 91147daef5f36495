#pragma once

// How a data set knows a table: its columns, key and generator, and the
// statements an editable data set runs over it. The point-of-sale tables
// themselves are described in data/domain/Schema.

#include "data/values/FieldDef.h"

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace korvat::schema {

// One column of a master table, in table order.
struct Column {
    const char* name;
    FieldKind kind;
    int size;  // characters, for strings
};

// A master table of the point-of-sale database: its columns, key and generator.
struct MasterTable {
    const char* name;
    std::span<const Column> columns;
    const char* keyColumn;
    const char* generator;
};

// The fixed field list of a source query over the table: one field per
// column, the key required and marked as the key, origins "TABLE.COLUMN".
std::vector<FieldDef> queryFieldDefs(const MasterTable& table);

// The five statements of an editable data set over a table, line by line.
struct EditStatements {
    QStringList select;
    QStringList insert;
    QStringList modify;
    QStringList remove;
    QStringList refresh;
};

}  // namespace korvat::schema
