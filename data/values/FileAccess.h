#pragma once

#include <QString>

namespace korvat {

// Holds a file open for reading so that no engine opens it for writing
// meanwhile: a shared lock (flock) on Unix, where an engine that has the
// file open holds an exclusive one; on Windows the file opened with
// reading the only access it shares, which an engine holding it for
// writing refuses, and which refuses such an engine in turn.
class ReadHold {
public:
    explicit ReadHold(const QString& path);
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

    // The errno number when the file could not be opened at all, 0 when it was.
    int openError() const { return m_openError; }
    // False when an engine holds the file open: read it through its server.
    bool held() const { return m_held; }

private:
    qintptr m_handle = -1;
    int m_openError = 0;
    bool m_held = false;
};

// True when the operator may only read the local file `path`: it exists, may
// be read, and may not be written, by its permissions or its disk (on
// Windows its read-only attribute or its ACL). A file that no one may write
// by its mode counts as read-only also for the superuser, who could.
bool isReadOnlyFile(const QString& path);

}  // namespace korvat
