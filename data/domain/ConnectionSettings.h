#pragma once

#include <QStringList>

namespace korvat {

// How the programs attach a database of the point-of-sale product: as its
// user, with the connection left on character set NONE (texts cross as the
// columns' own bytes), and through this machine's Firebird server where
// that server holds the file open. The window's data module and the check
// both attach this way.
namespace connection_settings {

// The connection's parameters: the product's user and password.
const QStringList& userParams();

// The port of this machine's Firebird server: "YerelSunucuPortu" of the
// program's settings file, 3050 when unset or not a port.
int configuredLocalServerPort();

}  // namespace connection_settings

}  // namespace korvat
