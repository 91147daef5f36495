#pragma once

#include <QObject>

#include <memory>

class QAbstractNativeEventFilter;

// A request from outside to end the program, delivered as a Qt signal on the
// thread that runs the event loop, so that the program can end the way
// closing its window does. On Unix: SIGTERM, SIGINT and SIGHUP; their
// handlers only write the signal's number into a pipe. On Windows: the
// console's control events (Ctrl+C, Ctrl+Break, its window closed, the
// user logging off, the computer shutting down), which arrive on a thread
// of their own and only set an event, and the end of the session that the
// window is told of (WM_QUERYENDSESSION, WM_ENDSESSION). Everything else
// happens when the event loop reads the request.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; once, first thing in the program, before the
    // database client library is loaded.
    static void install();

    // Reports the requests since install(); without install(), none. Needs
    // the application object (the session's end comes through its windows).
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    // SIGTERM, SIGINT or SIGHUP (Windows: SIGINT for Ctrl+C, SIGTERM for the rest).
    void received(int signalNumber);

private:
    void readPending();

    QObject* m_notifier = nullptr;
    std::unique_ptr<QAbstractNativeEventFilter> m_sessionEnd;
};
