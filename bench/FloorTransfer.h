#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

namespace bench {

struct FloorTiming {
    double stockSeconds = 0;
    double accountSeconds = 0;
    int cards = 0;
    int accounts = 0;
};

// The least that the stock and account transfers must ask of the client
// library, with nothing of the data layer or the window: one select per
// source table walked row by row, one execution of the master table's
// insert (prepared once) per row, a commit after each table. Values go from
// the source's output buffers straight into the insert's parameters.
//
// The two floors differ in the generator's and the entry's statements:
// - the same-statement floor makes them as the transfers once did, per row
//   one generator statement prepared, executed, fetched and dropped, and
//   the opening entry prepared and executed;
// - the lean copy, as general copy tools do, prepares each once per table
//   and per row executes the generator's (its value taken with the
//   execution) and the entry's once.
class FloorTransfer {
public:
    enum class Kind {
        SameStatements,
        Lean
    };
    // Database names as the client attaches them (plain path or remote name).
    FloorTransfer(Kind kind, const QString& source, const QString& target, const QDateTime& transferDateTime);

    // Attaches both databases; kept apart so that it stays out of the timing.
    void attach();
    FloorTiming run();

private:
    Kind m_kind;
    QString m_source;
    QString m_target;
    QDateTime m_transferDateTime;
    struct Attachments;
    std::shared_ptr<Attachments> m_attachments;
};

}  // namespace bench
