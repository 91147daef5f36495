/*
 * Names each field kind for type mismatch messages.
 */
#include "data/values/FieldDef.h"

namespace korvat {

QString fieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt: return QStringLiteral("Smallint");
    case FieldKind::Integer: return QStringLiteral("Integer");
    case FieldKind::Float: return QStringLiteral("Float");
    case FieldKind::String: return QStringLiteral("String");
    }
    // Reached only by a value outside the four enumerators, which gets an empty name.
    return QString();
}

}  // namespace korvat
