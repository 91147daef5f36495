#pragma once

#include <QString>

namespace korvat {

// What a path on this machine names, its symbolic links followed. Told
// without opening it: opening a FIFO waits for a writer, and a device may
// act on being opened.
enum class PathKind {
    Missing,
    File,
    Folder,
    Device,
    Fifo,
    Socket,
    Unknown  // the system would not say (a folder on the way that may not be searched)
};

PathKind pathKind(const QString& path);

// "/dev/full bir dosya değil, bir aygıt": the operator's words for a path
// that names something other than a file.
QString notAFile(const QString& path, PathKind kind);

// Empty when a database path the engine opens itself (not a server's name)
// may be attached: it names a regular file, or nothing the system shows
// (the engine then says why). Otherwise the operator's line, in Turkish.
QString databaseFileRefusal(const QString& path);

// Where a file written under a chosen name lands.
struct WritePlace {
    // The file that the chosen name's symbolic links lead to, so that the
    // content goes there and a link stays a link; the chosen name itself
    // when it is no link.
    QString path;
    // Why nothing may be written there ("... bir dosya değil, bir klasör");
    // empty when it may.
    QString refusal;
};
WritePlace writePlace(const QString& chosen);

// True when two paths name one and the same existing local file: two
// spellings of one path, a symbolic or a hard link. Paths that cannot be
// resolved (a file that is not there, a server's name) are not the same.
bool isSameFile(const QString& first, const QString& second);

// True for a file name the engine opens itself (or the client hands to this
// computer's server), false for a server's "host:path" or "host/port:path"
// and, on Windows, for another computer's share (\\server\share\...).
bool isLocalDatabaseName(const QString& name);

// `text` with every naming of the local file `from` given as `to`. On
// Windows the engine spells a file in its own way (backslashes, often upper
// case) and case does not tell files apart: those namings count too, and
// become `to` with backslashes.
QString withFileRenamed(QString text, const QString& from, const QString& to);

}  // namespace korvat
