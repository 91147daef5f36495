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

// True when two paths name one and the same existing local file: two
// spellings of one path, a symbolic or a hard link. Paths that cannot be
// resolved (a file that is not there, a server's name) are not the same.
bool isSameFile(const QString& first, const QString& second);
