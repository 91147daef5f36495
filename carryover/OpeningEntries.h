#pragma once

#include "data/domain/CarryOver.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class Tdm;

namespace korvat {
class FreeStatement;
}

namespace korvat::carryover {

// What the opening entries of one carry-over follow: which cards get one,
// the day of the stock entries (at midnight) and the whole date and time of
// the account entries.
struct EntryOptions {
    StockEntries stockEntries = StockEntries::None;
    QDate day;
    QDateTime accountTime;
};

// Writes and corrects the opening entries of the target through the data
// module's free statement `qry`, from the source's current card or account:
// the only place the statements of opening entries are built. An entry is
// found again for a correction by its own marks, so a movement the
// point-of-sale product wrote on the same day is never touched.
class OpeningEntries {
public:
    OpeningEntries(Tdm& dataModule, EntryOptions options);

    const EntryOptions& options() const { return m_options; }

    // The opening stock entry of the target card `stokId`; false when the
    // card gets none under the options.
    bool writeStock(const QString& stokId);
    // Sets the card's opening entry's quantity and price again.
    void correctStock(const QString& stokId);

    void writeAccount(const QString& cariId);
    // Sets the account's opening entry's amounts and type again.
    void correctAccount(const QString& cariId);

    // Whether the source's current card gets an entry under the options.
    bool currentCardGetsEntry() const;

private:
    // The free statement, closed, with its text set to these two lines.
    korvat::FreeStatement& statement(const QString& first, const QString& second);
    void setStockAmounts();
    void setAccountAmounts();

    Tdm& m_dm;
    EntryOptions m_options;
    QDateTime m_stockTime;  // made once: a local date-time reads the time zone
};

}  // namespace korvat::carryover
