/*
 * Carries out a mending plan area by area, in the order groups, cards, accounts. For each area it
 * builds one source description and walks the source query once through walkSource. Each planned
 * code is handled only at its first source row, in one of three ways: the row is carried with
 * RowCopy (for cards and accounts, with its opening entry), a missing entry is written on the
 * target key the plan holds, or an existing entry is corrected. The card codes that get an entry
 * are read once and cached for the plan's callback. All writes are committed retaining at the end
 * unless a stop was asked.
 */
#include "carryover/Mending.h"

#include "carryover/RowCopy.h"
#include "carryover/SourceWalk.h"
#include "carryover/TransferProgress.h"
#include "carryover/TransferScope.h"
#include "data/domain/u_dm.h"

namespace korvat::carryover {

namespace {

// What differs between the kinds of rows as mending walks them.
struct AreaSource {
    DataSet& source;
    EditableDataSet& target;
    Field& code;
    std::span<const CopiedColumn> columns;
    QString rowKind;
};

// The switch only breaks for Accounts, so the final return serves accounts and any value outside
// the enum alike.
AreaSource sourceOf(Tdm& dm, Area area)
{
    switch (area) {
    case Area::Groups:
        return {dm.qryGrubu, dm.Q_Grubu, dm.qryGrubuGRUBU, groupColumns(), QStringLiteral("Grup")};
    case Area::Cards:
        return {dm.qryStok, dm.Q_Stok, dm.qryStokSTOK_KODU, cardColumns(), QStringLiteral("Stok kartı")};
    case Area::Accounts: break;
    }
    return {dm.qryCari, dm.Q_Cari, dm.qryCariCARI_KODU, accountColumns(), QStringLiteral("Cari hesap")};
}

}  // namespace

Mending::Mending(Tdm& dataModule, const EntryOptions& options)
    : m_dm(dataModule), m_entries(dataModule, options)
{
}

MendingPlan::CarriedWithEntry Mending::carriedWithEntry()
{
    // The lambda captures this, so the Mending must outlive any plan that keeps it. Groups never
    // get an entry and accounts always do.
    return [this](Area area, const QString& code) {
        if (area == Area::Accounts)
            return true;
        if (area != Area::Cards)
            return false;
        // The card query is walked to its end only at the first card asked about, and later calls
        // read the cache. The query is left at eof, which is why mendArea calls first() before it
        // walks.
        if (!m_cardsRead) {
            m_cardsRead = true;
            for (m_dm.qryStok.first(); !m_dm.qryStok.eof(); m_dm.qryStok.next())
                if (m_entries.currentCardGetsEntry())
                    m_cardsWithEntry.insert(matchingCode(m_dm.qryStokSTOK_KODU.asString()));
        }
        return m_cardsWithEntry.contains(code);
    };
}

MendingResult Mending::apply(const MendingPlan& plan, TransferScope& scope, TransferProgress& progress)
{
    MendingResult result;
    // An area with nothing planned is skipped, and no later area starts once a stop has been
    // asked.
    for (const Area area : {Area::Groups, Area::Cards, Area::Accounts})
        if (!plan.area(area).empty() && !progress.stopRequested())
            mendArea(area, plan.area(area), scope, progress, result);
    // A stopped mending is not committed here. commitRetaining keeps the transaction open for
    // later work.
    if (!progress.stopRequested())
        m_dm.IBTransaction1.commitRetaining();
    return result;
}

void Mending::mendArea(Area area, const AreaMending& plan, TransferScope& scope, TransferProgress& progress,
                       MendingResult& result)
{
    AreaSource kind = sourceOf(m_dm, area);
    RowCopy rows(kind.source, kind.target, kind.columns);
    // Each code is mended once, for the first source row of it.
    QSet<QString> done;
    // Reads the named key field of the target's current row, just after carryRow has posted it.
    const auto targetKey = [&](const char16_t* keyField) {
        return kind.target.fieldByName(keyField).asString();
    };
    kind.source.first();
    walkSource(
        kind.source, kind.code, kind.rowKind, scope, progress,
        [&](const QString& code) {
            // Codes are normalised with matchingCode before the plan is asked. The done set turns
            // away a second source row with the same code.
            const QString matched = matchingCode(code);
            return plan.wants(matched) && !done.contains(matched);
        },
        [&] {
            const QString code = matchingCode(kind.code.asString());
            done.insert(code);
            if (plan.rowsToCarry.contains(code)) {
                carryRow(rows, progress);
                ++result.rowsCarried;
                // writeStock returns false when the card's stock gets no entry under the options,
                // and then nothing is counted. An account's entry is always counted.
                if (area == Area::Cards && plan.rowsWithEntry.contains(code) &&
                    m_entries.writeStock(targetKey(u"stok_id")))
                    ++result.entriesWritten;
                if (area == Area::Accounts && plan.rowsWithEntry.contains(code)) {
                    m_entries.writeAccount(targetKey(u"cari_id"));
                    ++result.entriesWritten;
                }
                return;
            }
            // A code that is not in rowsToCarry passed wants(), so it is in entriesToWrite or else
            // in entriesToCorrect.
            const auto write = plan.entriesToWrite.constFind(code);
            if (write != plan.entriesToWrite.cend()) {
                const QString key = QString::number(*write);
                if (area == Area::Accounts)
                    m_entries.writeAccount(key);
                // For accounts the || stops before writeStock runs. For cards the entry counts
                // only if writeStock actually wrote one.
                if (area == Area::Accounts || m_entries.writeStock(key))
                    ++result.entriesWritten;
            } else {
                const QString key = QString::number(plan.entriesToCorrect.value(code));
                if (area == Area::Cards)
                    m_entries.correctStock(key);
                else
                    m_entries.correctAccount(key);
                ++result.entriesCorrected;
            }
            // Only entry steps advance here, because carryRow advances for carried rows. Together
            // they match the plan's steps().
            progress.advance();
        });
}

}  // namespace korvat::carryover
