#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace korvat {

// What the client library needs of the process before it is loaded.

// The embedded engine keeps its lock files in a shared folder (/tmp/firebird
// unless FIREBIRD_LOCK names another). When that folder exists but this user
// may not write it (say, root created it first), the engine cannot open any
// database; then a private folder of this user's is used instead.
// Returns the folder chosen, or an empty text when the default is usable or
// FIREBIRD_LOCK was already set.
QString chooseEmbeddedLockFolder(const QString& defaultFolder, const QString& privateFolder);

// Prepares the process for the client library: a writable lock folder, and a
// C-library locale of plain case rules in UTF-8 (see ProcessLocale.h), in
// which the library reads its configuration and the file names the layer
// passes in UTF-8.
void prepareClientEnvironment();

// The Firebird 4 client and newer open files of ODS 13 and later only; the
// point-of-sale databases are ODS 12, which only the Firebird 3 engine
// (Engine12) opens. Where that engine is installed beside such a client,
// the client is given a configuration folder of this user's that adds
// Engine12 to its providers (see ClientEnvironment.cpp). Called once the
// library is loaded, before its first call: the library reads its
// configuration at first use. `clientVersion` is the library's version text
// (isc_get_client_version), `libraryFolder` the folder it was loaded from.
void offerOlderEngine(const QByteArray& clientVersion, const QString& libraryFolder);

// The files of that configuration folder, by name, and the links in it to
// the system's folders (name, target). Empty when nothing is to be arranged.
struct OlderEngineConfiguration {
    QList<std::pair<QString, QByteArray>> files;
    QList<std::pair<QString, QString>> links;
};
OlderEngineConfiguration olderEngineConfiguration(const QByteArray& clientVersion,
                                                  const QString& libraryFolder,
                                                  const QString& systemConfigRoot);

}  // namespace korvat
