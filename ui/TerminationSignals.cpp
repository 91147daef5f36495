#include "ui/TerminationSignals.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <csignal>

#ifdef Q_OS_WIN
#include <QWinEventNotifier>

#include <atomic>
#include <windows.h>
#else
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN

// Set by the console's handler, read by the event loop.
HANDLE requestEvent = nullptr;
std::atomic<int> requestedSignal = 0;

BOOL WINAPI onConsoleControl(DWORD type)
{
    requestedSignal = type == CTRL_C_EVENT ? SIGINT : SIGTERM;
    ::SetEvent(requestEvent);
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT)
        return TRUE;
    // The console closes, the user logs off or the computer shuts down: the
    // system ends the process as soon as this returns, so it does not
    // return. The program ends itself meanwhile (its exit ends this thread
    // too), until the system's patience runs out.
    ::Sleep(INFINITE);
    return TRUE;
}

// The session ends: asked first (WM_QUERYENDSESSION), which is granted and
// starts the program's end; then told (WM_ENDSESSION), after which Windows
// may end the process at any moment. What the program has not committed by
// then, the server rolls back with the lost attachment.
class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(TerminationSignals& owner) : m_owner(owner) { }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            requestEnd();
            *result = TRUE;
            return true;
        }
        if (msg->message == WM_ENDSESSION) {
            if (msg->wParam)
                requestEnd();
            *result = 0;
            return true;
        }
        return false;
    }

private:
    void requestEnd()
    {
        if (m_requested)
            return;
        m_requested = true;
        emit m_owner.received(SIGTERM);
    }

    TerminationSignals& m_owner;
    bool m_requested = false;
};

#else

// A signal handler can reach nothing but static data: the pipe that carries
// the signal to the event loop.
int signalPipe[2] = {-1, -1};

extern "C" void writeSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds an unread request to end: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

#endif

}  // namespace

#ifdef Q_OS_WIN

void TerminationSignals::install()
{
    if (requestEvent)
        return;
    requestEvent = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (requestEvent)
        ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (!requestEvent)
        return;
    auto* notifier = new QWinEventNotifier(requestEvent, this);
    connect(notifier, &QWinEventNotifier::activated, this, &TerminationSignals::readPending);
    m_notifier = notifier;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        m_sessionEnd = std::make_unique<SessionEndFilter>(*this);
        application->installNativeEventFilter(m_sessionEnd.get());
    }
}

TerminationSignals::~TerminationSignals()
{
    if (m_sessionEnd && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_sessionEnd.get());
}

void TerminationSignals::readPending()
{
    // The event resets itself when it wakes the notifier.
    if (const int signalNumber = requestedSignal.exchange(0); signalNumber != 0)
        emit received(signalNumber);
}

#else

void TerminationSignals::install()
{
    if (signalPipe[0] >= 0)
        return;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the signals keep their default action: the program still ends
    struct sigaction action = {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (signalPipe[0] < 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    m_notifier = notifier;
}

TerminationSignals::~TerminationSignals() = default;

void TerminationSignals::readPending()
{
    unsigned char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit received(byte);
}

#endif
