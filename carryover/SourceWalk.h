#pragma once

#include <QString>
#include <functional>

class TransferProgress;
class TransferScope;

namespace korvat {
class DataSet;
class Field;
}  // namespace korvat

namespace korvat::carryover {

// Walks `source` from its current row to its end, or to a stop asked on the
// way, doing `carry` for each row `wanted` says of its code, under the line
// that names the row in an error ("Stok kartı K15 aktarılamadı:"). The
// caller commits a walk that was not stopped before it tells anything, so
// that no message stands for rows a later failure could still take away.
void walkSource(DataSet& source, Field& code, const QString& rowKind, TransferScope& scope,
                TransferProgress& progress, const std::function<bool(const QString& code)>& wanted,
                const std::function<void()>& carry);

}  // namespace korvat::carryover
