#pragma once

#include "data/sets/TableDescription.h"

#include <QString>
#include <QStringList>
#include <span>

namespace korvat::schema {

// The tables of the point-of-sale database and the statements the data
// module's data sets and queries run over them.

extern const MasterTable grubu;  // T_GRUBU, product groups
extern const MasterTable stok;   // T_STOK, stock cards
extern const MasterTable cari;   // T_CARI, current accounts

EditStatements grubuStatements();
EditStatements stokStatements();
EditStatements cariStatements();

// The select statements of the three source queries, line by line.
QStringList grubuQuery();
QStringList stokQuery();
QStringList cariQuery();

}  // namespace korvat::schema
