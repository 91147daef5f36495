#include "data/client/SecretMemory.h"

#include <fcntl.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace korvat {

void keepCoreDumpsFreeOfSecrets() noexcept
{
    // No kind of mapping is dumped. Written first: once the process is not
    // dumpable, its /proc files belong to root and an ordinary user may no
    // longer write this one.
    if (const int filter = ::open("/proc/self/coredump_filter", O_WRONLY | O_CLOEXEC); filter >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(filter, "0", 1);
        ::close(filter);
    }
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void forgetSecret(QString& text) noexcept
{
    if (text.isDetached())
        ::explicit_bzero(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text = QString();
}

void forgetSecret(QByteArray& bytes) noexcept
{
    if (bytes.isDetached())
        ::explicit_bzero(bytes.data(), std::size_t(bytes.size()));
    bytes = QByteArray();
}

}  // namespace korvat
