#pragma once

#include <QString>

#include <optional>

namespace korvat {

// A file's identity on its disk, whatever names it has: the device and
// inode on Unix, the volume's serial number and the file's index on
// Windows. A file keeps it when it is renamed.
struct FileId {
    quint64 volume = 0;
    quint64 index = 0;
    bool operator==(const FileId&) const = default;
};

// The identity of the file a path names; with Links::Followed that of the
// file its symbolic links lead to, with Links::Kept that of the link itself.
// Nothing where the path names nothing (or nothing the system shows).
enum class Links {
    Followed,
    Kept
};
std::optional<FileId> fileIdOf(const QString& path, Links links);

}  // namespace korvat
