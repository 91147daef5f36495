#pragma once

#include <QString>
#include <QStringList>

namespace korvat {

// Where the Firebird client library is looked for, in order. A name with a
// folder is taken as it is. A bare name is the system's business on Unix
// (its library path); on Windows it is looked for beside the program first
// (the release ships its own client there), then in the installed
// Firebird's folder (the registry's default instance, or the folder that
// FIREBIRD names), and last wherever the system's search finds it.
QStringList clientLibraryCandidates(const QString& fileName);

// The installed Firebird's folder as Windows' registry names it (the
// server's default instance); empty elsewhere or where none is installed.
QString installedFirebirdFolder();

}  // namespace korvat
