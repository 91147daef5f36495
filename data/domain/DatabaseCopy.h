#pragma once

#include "data/values/FileAccess.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace korvat {

// The name a reader attaches for a database file. The engine stamps a file's
// header at every attach, even for reading only; so a file that must not be
// written is read from a private copy, and the operator's file is never
// touched. A file that a server holds open is no quiet file to copy: it is
// attached by its name (the connection then goes through the server), as is
// a server's name.
class DatabaseCopy {
public:
    enum class Reader {
        // Korvat_Kontrol: every local file is copied.
        Check,
        // The window's source: only a file the operator may not write; one
        // that is missing or unreadable is attached by its name, for the
        // engine to say what is wrong with it.
        Source,
    };

    // Throws LayerError when a file that is to be copied is missing,
    // unreadable or no file, or when the temporary folder's disk has no room
    // for its copy.
    DatabaseCopy(const QString& databaseName, Reader reader);

    const QString& originalName() const { return m_originalName; }
    const QString& attachName() const { return m_attachName; }
    bool isCopy() const { return m_isCopy; }

    // Once attached, the engine holds the copy open: its name goes at once,
    // so a program ended by a crash or Ctrl+C leaves no copy behind, and the
    // copy's room is given back when it is detached. On Windows the name
    // stays until this object ends, which must be after the detach.
    void removeName();

    // A message of the engine's about the copy, naming the original instead.
    QString withOriginalName(QString message) const;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_originalName;
    QString m_attachName;
    bool m_isCopy = false;
};

}  // namespace korvat
