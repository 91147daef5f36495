/*
 * Turns a check's differences into per-area work and counts the differences left to the operator
 * by reason. The constructor makes two passes. The first collects every code the target holds
 * twice, so that each difference of that code is left, whatever order it comes in. The second
 * routes each difference into rowsToCarry, rowsWithEntry, entriesToWrite or entriesToCorrect, or
 * counts it under a LeftReason. The count methods sum the three areas, question renders the
 * confirmation text from them, and MendingResult::text renders the outcome.
 */
#include "carryover/MendingPlan.h"

#include <QStringList>

namespace korvat::carryover {

using kontrol::Difference;
using kontrol::DifferenceKind;

QString leftReasonText(LeftReason reason)
{
    switch (reason) {
    case LeftReason::DoubledCode: return QStringLiteral("hedefte aynı kodla birden çok kayıt");
    case LeftReason::NoCode: return QStringLiteral("kodu olmayan kayıt");
    case LeftReason::FieldsDiffer: return QStringLiteral("alanları kaynaktan farklı kayıt");
    case LeftReason::UnclearEntry: return QStringLiteral("aynı gün birden çok açılış hareketi olan kayıt");
    case LeftReason::EntryOnWrongRow: return QStringLiteral("açılış hareketi başka kayda yazılmış");
    case LeftReason::ExtraEntry: return QStringLiteral("fazla açılış hareketi");
    case LeftReason::TotalDiffers: return QStringLiteral("toplam farkı");
    }
    // Reached only for a value outside the enum, and then the text is empty.
    return QString();
}

MendingPlan::MendingPlan(const std::vector<Difference>& differences, const CarriedWithEntry& withEntry)
    : m_withEntry(withEntry)
{
    // A code the target holds twice is the operator's to sort out: which of
    // the rows and entries is the carried one, nothing tells.
    for (const Difference& d : differences)
        if (d.kind == DifferenceKind::CarriedTwice)
            m_doubled[std::size_t(d.area)].insert(d.code);
    // This pass needs m_doubled complete: a Missing seen before its CarriedTwice would otherwise
    // be planned.
    for (const Difference& d : differences)
        plan(d);
}

void MendingPlan::plan(const Difference& d)
{
    // Total and extra-entry differences are counted without any row tracking, so each one counts
    // even when codes repeat. An empty code is checked before the doubled set.
    if (d.kind == DifferenceKind::TotalDiffers)
        leave(LeftReason::TotalDiffers);
    else if (d.kind == DifferenceKind::StrayEntry || d.kind == DifferenceKind::UnexpectedEntry)
        leave(LeftReason::ExtraEntry);
    else if (d.code.isEmpty())
        leave(LeftReason::NoCode);
    else if (m_doubled[std::size_t(d.area)].contains(d.code))
        leaveRow(d, LeftReason::DoubledCode);
    else
        planRow(d);
}

void MendingPlan::planRow(const Difference& d)
{
    AreaMending& plan = m_areas[std::size_t(d.area)];
    switch (d.kind) {
    case DifferenceKind::Missing:
        plan.rowsToCarry.insert(d.code);
        // Groups never get an entry, and an empty callback means no row does. With Mending's
        // callback, the first card asked reads the whole card query.
        if (d.area != Area::Groups && m_withEntry && m_withEntry(d.area, d.code))
            plan.rowsWithEntry.insert(d.code);
        break;
    case DifferenceKind::MissingEntry:
        // Without the target row's key there is no row to write the entry on.
        if (d.targetKey)
            plan.entriesToWrite.insert(d.code, *d.targetKey);
        else
            leaveRow(d, LeftReason::EntryOnWrongRow);
        break;
    case DifferenceKind::EntryDiffers:
    case DifferenceKind::WrongBalance:
        // Only the row's one entry of the date is its opening entry beyond
        // doubt, and only its amounts and type are set again.
        if (!d.targetKey || !entryFieldNamed(d.field))
            leaveRow(d, LeftReason::FieldsDiffer);
        else if (d.entriesOnDate != 1)
            leaveRow(d, LeftReason::UnclearEntry);
        else
            plan.entriesToCorrect.insert(d.code, *d.targetKey);
        break;
    case DifferenceKind::EntryOnWrongRow: leaveRow(d, LeftReason::EntryOnWrongRow); break;
    default: leaveRow(d, LeftReason::FieldsDiffer); break;
    }
}

void MendingPlan::leaveRow(const Difference& d, LeftReason reason)
{
    // A row that differs in several ways is left once, for its first reason.
    QSet<QString>& left = m_leftCodes[std::size_t(d.area)];
    // A code with both a FieldsDiffer and an EntryDiffers is counted once, under whichever came
    // first.
    if (left.contains(d.code))
        return;
    left.insert(d.code);
    leave(reason);
}

// The sets hold codes, so each code counts at most once per area.
int MendingPlan::rowsToCarry() const
{
    int count = 0;
    for (const AreaMending& area : m_areas)
        count += int(area.rowsToCarry.size());
    return count;
}

int MendingPlan::rowsWithEntry() const
{
    int count = 0;
    for (const AreaMending& area : m_areas)
        count += int(area.rowsWithEntry.size());
    return count;
}

int MendingPlan::entriesToWrite() const
{
    int count = 0;
    for (const AreaMending& area : m_areas)
        count += int(area.entriesToWrite.size());
    return count;
}

int MendingPlan::entriesToCorrect() const
{
    int count = 0;
    for (const AreaMending& area : m_areas)
        count += int(area.entriesToCorrect.size());
    return count;
}

// Includes the reasons not tied to a row, such as TotalDiffers and ExtraEntry.
int MendingPlan::leftCount() const
{
    int count = 0;
    for (const auto& [reason, number] : m_left)
        count += number;
    return count;
}

QString MendingPlan::question(const QLocale& locale) const
{
    QStringList lines = {
        QStringLiteral("Farklar giderilsin mi?"),
        QStringLiteral("Hedefe aktarılacak kayıt: %1 (açılış hareketiyle birlikte: %2)")
            .arg(locale.toString(rowsToCarry()), locale.toString(rowsWithEntry())),
        QStringLiteral("Yazılacak eksik açılış hareketi: %1").arg(locale.toString(entriesToWrite())),
        // A card's entry holds a quantity, an account's an amount.
        QStringLiteral("Kaynaktaki miktara ya da bakiyeye göre düzeltilecek açılış hareketi: %1")
            .arg(locale.toString(entriesToCorrect())),
    };
    if (leftCount() > 0) {
        lines << QStringLiteral("Dokunulmayacak, elle bakılacak fark: %1").arg(locale.toString(leftCount()));
        // std::map keeps its keys ordered, so reasons are listed in enum order.
        for (const auto& [reason, number] : m_left)
            lines << QStringLiteral("  %1: %2").arg(leftReasonText(reason), locale.toString(number));
    }
    // This line is added whether or not anything is left.
    lines << QStringLiteral("Hiçbir kayıt silinmez.");
    return lines.join(QLatin1Char('\n'));
}

// The three counts are formatted with the given locale.
QString MendingResult::text(const QLocale& locale) const
{
    return QStringLiteral("Farklar giderildi: %1 kayıt aktarıldı, %2 açılış hareketi yazıldı, "
                          "%3 açılış hareketi düzeltildi.")
        .arg(locale.toString(rowsCarried), locale.toString(entriesWritten),
             locale.toString(entriesCorrected));
}

}  // namespace korvat::carryover
