/*
 * Reports the process's resident memory, its peak, and its processor time, reading Linux's
 * /proc/self/status and getrusage.
 */
#include "bench/ProcessMemory.h"

#include <sys/resource.h>

#include <QFile>

namespace bench {

namespace {

// Returns the named field's kilobyte figure in bytes, for example "VmRSS: 2048 kB" gives 2097152,
// or -1 when the file cannot be opened or the field is absent.
qint64 statusField(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

}  // namespace

qint64 residentBytes()
{
    return statusField("VmRSS");
}

qint64 peakResidentBytes()
{
    return statusField("VmHWM");
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // User time plus system time, in seconds.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace bench
