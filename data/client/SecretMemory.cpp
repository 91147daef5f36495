#include "data/client/SecretMemory.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace korvat {

namespace {

#ifdef Q_OS_WIN
// A crash ends the process on the spot: Windows Error Reporting, which
// writes the crash dumps (and its LocalDumps), is reached only through the
// default handler of an exception nobody caught.
LONG WINAPI endWithoutReport(EXCEPTION_POINTERS*)
{
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
#endif

void clear(void* data, std::size_t size) noexcept
{
#ifdef Q_OS_WIN
    ::SecureZeroMemory(data, size);
#else
    ::explicit_bzero(data, size);
#endif
}

}  // namespace

void keepCoreDumpsFreeOfSecrets() noexcept
{
#ifdef Q_OS_WIN
    // No fault box that would hold the process for a debugger, no report
    // and no dump written at a crash; should the error reporting run all
    // the same (a hang report, say), it is asked to leave the heap out,
    // where the password lies. What Windows leaves open is a debugger or
    // dump tool of this user's or an administrator's attaching to the
    // running process, which no program can refuse.
    ::SetErrorMode(::GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    ::SetUnhandledExceptionFilter(endWithoutReport);
    if (const HMODULE reporting = ::LoadLibraryW(L"wer.dll")) {
        using SetFlags = HRESULT(WINAPI*)(DWORD);
        constexpr DWORD noHeap = 1;  // WER_FAULT_REPORTING_FLAG_NOHEAP
        if (const auto setFlags = reinterpret_cast<SetFlags>(
                reinterpret_cast<void*>(::GetProcAddress(reporting, "WerSetFlags"))))
            setFlags(noHeap);
    }
#else
    // No kind of mapping is dumped. Written first: once the process is not
    // dumpable, its /proc files belong to root and an ordinary user may no
    // longer write this one.
    if (const int filter = ::open("/proc/self/coredump_filter", O_WRONLY | O_CLOEXEC); filter >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(filter, "0", 1);
        ::close(filter);
    }
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void forgetSecret(QString& text) noexcept
{
    if (text.isDetached())
        clear(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text = QString();
}

void forgetSecret(QByteArray& bytes) noexcept
{
    if (bytes.isDetached())
        clear(bytes.data(), std::size_t(bytes.size()));
    bytes = QByteArray();
}

}  // namespace korvat
