#pragma once

#include <QString>

#include <optional>

namespace korvat {
class Connection;
class DatabaseCopy;
}  // namespace korvat

// True when the connection is attached and its database name is exactly the
// text shown for it.
bool isAttachedAs(const korvat::Connection& connection, const QString& shownPath);
// The same for a connection that may read a private copy of the shown file:
// attached to `copy`, it counts as attached as the file the copy was taken of.
bool isAttachedAs(const korvat::Connection& connection, const QString& shownPath,
                  const std::optional<korvat::DatabaseCopy>& copy);

// The rule Korvat_Kontrol refuses one file as source and target by: true
// when two paths name one and the same existing local file.
bool isSameFile(const QString& first, const QString& second);
