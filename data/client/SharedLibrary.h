#pragma once

#include <QString>

namespace korvat {

// A shared library loaded into the process: dlopen on Unix, LoadLibraryW on
// Windows. It is never unloaded: the client library may run threads of its
// own until the program ends.
class SharedLibrary {
public:
    // Loads the file; false when the system would not. A path on Windows
    // lets the library's own dependencies be found beside it.
    bool load(const QString& fileName);
    bool isLoaded() const { return m_handle != nullptr; }

    // The address of an exported function, null when the library lacks it.
    void* symbol(const char* name) const;

    // The system's words for why the last load failed.
    const QString& errorText() const { return m_errorText; }

    // The folder of the file a function of a loaded library lives in, its
    // links resolved; empty when the system does not say.
    static QString folderOf(const void* function);

private:
    void* m_handle = nullptr;
    QString m_errorText;
};

}  // namespace korvat
