#pragma once

#include <QByteArray>
#include <QString>

namespace korvat {

// File operations whose result survives a stop of the computer once they
// return. Failures give an errno number (see SystemError) or false.

// Writes a small file whole and to the disk; 0 when done, else the error.
int writeDurably(const QString& path, const QByteArray& bytes);

// Makes the folder's entries of the file durable (its renames and
// removals). On Windows NTFS writes them through its own journal; nothing
// is to be done there.
void syncFolderOf(const QString& file);

// Renames a file whose new name is free; false with lastSystemError() set.
bool renameFile(const QString& from, const QString& to);

// Removes a file if it is there.
void removeFile(const QString& path);

}  // namespace korvat
