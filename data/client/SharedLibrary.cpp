/*
 * Loads a shared library and looks up its exported functions through the system's own loader, with
 * each member written once per platform and chosen at compile time. load keeps the handle and the
 * system's error text for the members that follow, and symbol answers null until a load has
 * succeeded. folderOf needs no loaded instance: it asks the system which loaded file holds a given
 * address.
 */
#include "data/client/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace korvat {

#ifdef Q_OS_WIN

bool SharedLibrary::load(const QString& fileName)
{
    const QString native = QDir::toNativeSeparators(fileName);
    // With a folder in the name, the library's own DLLs (its runtime, its
    // plugins) are looked for in that folder first, not in the program's.
    const DWORD flags = QFileInfo(fileName).isAbsolute() ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
    // No "insert the disk" box of the system's when a drive is not ready.
    const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_handle = ::LoadLibraryExW(reinterpret_cast<const wchar_t*>(native.utf16()), nullptr, flags);
    // Read right after the load, before another system call can change the thread's last error.
    const DWORD error = ::GetLastError();
    ::SetErrorMode(previousMode);
    m_errorText = m_handle ? QString() : qt_error_string(int(error));
    return m_handle != nullptr;
}

void* SharedLibrary::symbol(const char* name) const
{
    return m_handle ? reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(m_handle), name))
                    : nullptr;
}

QString SharedLibrary::folderOf(const void* function)
{
    HMODULE module = nullptr;
    // UNCHANGED_REFCOUNT: the lookup takes no reference on the module, so nothing has to be
    // released afterwards.
    if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCWSTR>(function), &module))
        return {};
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameW(module, path, DWORD(std::size(path)));
    // A length that fills the whole buffer means the path was cut short, so it is not used.
    if (length == 0 || length >= std::size(path))
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).canonicalPath();
}

#else

bool SharedLibrary::load(const QString& fileName)
{
    // RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here
    // rather than at its first call; RTLD_LOCAL keeps its symbols out of later loads' lookups.
    m_handle = ::dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    m_errorText = m_handle ? QString() : QString::fromLocal8Bit(::dlerror());
    return m_handle != nullptr;
}

void* SharedLibrary::symbol(const char* name) const
{
    return m_handle ? ::dlsym(m_handle, name) : nullptr;
}

QString SharedLibrary::folderOf(const void* function)
{
    Dl_info info{};
    if (!::dladdr(function, &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}

#endif

}  // namespace korvat
