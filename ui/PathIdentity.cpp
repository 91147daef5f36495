/*
 * Decides whether the window's shown path is the file a connection is attached to, letting a
 * private copy stand for the file it was taken of, and hands the same-file test to
 * korvat::isSameFile.
 */
#include "ui/PathIdentity.h"

#include "data/client/Connection.h"
#include "data/domain/DatabaseCopy.h"
#include "data/values/LocalPaths.h"

bool isAttachedAs(const korvat::Connection& connection, const QString& shownPath)
{
    return connection.connected() && connection.databaseName() == shownPath;
}

bool isAttachedAs(const korvat::Connection& connection, const QString& shownPath,
                  const std::optional<korvat::DatabaseCopy>& copy)
{
    // The copy's original name is compared only when the connection is attached under this copy's
    // attach name; in every other case the plain name comparison decides.
    if (copy && copy->isCopy() && connection.databaseName() == copy->attachName())
        return connection.connected() && copy->originalName() == shownPath;
    return isAttachedAs(connection, shownPath);
}

bool isSameFile(const QString& first, const QString& second)
{
    return korvat::isSameFile(first, second);
}
