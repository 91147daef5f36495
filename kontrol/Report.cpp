/*
 * Turns a reconciliation outcome into Turkish text for the operator's terminal and into a CSV of
 * differences. writeSummary prints its sections in a fixed order: the heading, the row and entry
 * counts, the sums per unit and the balances, then how many differences of each kind there are.
 * writeDifferences then lists up to `limit` differences and ends with the verdict. Text that comes
 * from the files passes through visibleText before it is printed. In the CSV, a field that could
 * start a formula gets an apostrophe, and the whole file replaces the target path only once it has
 * been written completely.
 */
#include "kontrol/Report.h"

#include "kontrol/Figures.h"
#include "kontrol/KontrolError.h"
#include "kontrol/PackedValues.h"
#include "kontrol/ReportTexts.h"
#include "kontrol/Summary.h"
#include "kontrol/VisibleText.h"

#include "data/values/FileFaults.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <map>

namespace korvat::kontrol {

namespace {

const RegionalSettings display{QLatin1Char(',')};

// rightJustified pads on the left but never cuts, so a value longer than `width` pushes the rest
// of the row to the right.
QString cell(const QString& text, int width)
{
    return text.rightJustified(width);
}

QString cell(qint64 value, int width)
{
    return cell(QString::number(value), width);
}

// Pads on the right to 28 columns by default; longer text is kept whole, just as with cell.
QString label(const QString& text, int width = 28)
{
    return text.leftJustified(width);
}

}  // namespace

// None, and any value outside the listed cases, falls through to the final return.
QString stockEntriesText(StockEntries mode)
{
    switch (mode) {
    case StockEntries::All: return QStringLiteral("her aktif kart için");
    case StockEntries::PositiveOnly: return QStringLiteral("yalnız pozitif stoklu kartlar için");
    case StockEntries::None: break;
    }
    return QStringLiteral("yok (stok bakiyesi aktarılmadı)");
}

// Given, like any value not listed, gets the command-line text after the switch.
QString optionsOriginText(OptionsOrigin origin)
{
    switch (origin) {
    case OptionsOrigin::Press: return QStringLiteral("bu oturumdaki aktarımdan");
    case OptionsOrigin::Target: return QStringLiteral("hedeften okundu");
    case OptionsOrigin::Given: break;
    }
    return QStringLiteral("komut satırından");
}

// Example: None with Target gives "yok (stok bakiyesi aktarılmadı; hedeften okundu)", because
// chopped(1) drops the closing parenthesis and the append puts it back. All gives "her aktif kart
// için (komut satırından)".
QString stockOptionsText(StockEntries mode, OptionsOrigin origin)
{
    const QString text = stockEntriesText(mode);
    // One pair of parentheses: "yok (stok bakiyesi aktarılmadı; hedeften okundu)".
    if (text.endsWith(QLatin1Char(')')))
        return text.chopped(1) + QStringLiteral("; %1)").arg(optionsOriginText(origin));
    return QStringLiteral("%1 (%2)").arg(text, optionsOriginText(origin));
}

namespace {

// A number as the check writes it ("-84,5"): a spreadsheet reads it as a
// number, never as a formula.
bool isPlainNumber(const QString& text)
{
    // Matches "-84,5", "12.0" and "-3E-4", but not "-", "--5" or "1,": a sign must be followed by
    // digits. The static expression is compiled only once.
    static const QRegularExpression number(QStringLiteral("^-?\\d+([.,]\\d+)?([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

// Whether a spreadsheet would take the text for a formula (a card named
// "=HYPERLINK(…)"); a number, negative or not, stays a number.
bool beginsFormula(const QString& text)
{
    // An empty text can never count as a formula. "-84,5" stays a number, while "-A" or "@x"
    // counts as a formula.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && formulaStarts.contains(text.front()) && !isPlainNumber(text);
}

// A field of a CSV that a Turkish spreadsheet splits at semicolons (its
// decimal comma rules the comma out). A would-be formula takes the
// apostrophe that makes it text.
QString csvField(const QString& value)
{
    // The formula test is made on the raw value, and the apostrophe goes in front of its visible
    // form. A field that holds a semicolon, a quote or a line break is wrapped in quotes with its
    // quotes doubled, so a"b becomes "a""b".
    QString text = (beginsFormula(value) ? QStringLiteral("'") : QString()) + visibleText(value);
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

QString describe(const Difference& difference)
{
    // The line is built as label, code, name in parentheses, then the field with both values in
    // «», where each part after the code appears only when it is non-empty.
    QString line = differenceLabel(difference.kind, difference.area) + QStringLiteral(": ");
    line += difference.code.isEmpty() ? QStringLiteral("(boş kod)") : visibleText(difference.code);
    if (!difference.name.isEmpty())
        line += QStringLiteral(" (%1)").arg(visibleText(difference.name));
    if (!difference.field.isEmpty())
        line += QStringLiteral(", %1: kaynak «%2», hedef «%3»")
                    .arg(visibleText(difference.field), visibleText(difference.sourceValue),
                         visibleText(difference.targetValue));
    return line;
}

}  // namespace

namespace {

void writeHeading(QTextStream& out, const Options& options, const Outcome& outcome)
{
    out << "Korvat Kontrol\n";
    out << "Kaynak: " << visibleText(options.source) << '\n';
    out << "Hedef:  " << visibleText(options.target) << '\n';
    // When the outcome has no date, "bulunamadı" is printed. The remark that the date was read
    // from the target is added only when no date was passed in the options.
    out << "Devir tarihi: "
        << (outcome.date ? outcome.date->toString(QStringLiteral("dd.MM.yyyy"))
                         : QStringLiteral("bulunamadı"))
        << (options.date ? QString() : QStringLiteral(" (hedefteki en yeni açılış hareketlerinden)")) << '\n';
    out << "Stok açılış hareketleri: " << stockOptionsText(outcome.stockEntries, outcome.optionsOrigin)
        << "\n\n";
}

void writeCounts(QTextStream& out, const Totals& totals)
{
    // The header widths (10, 10, 8, 8) are the same as those in `rows`, so the headings stand over
    // their figures.
    out << label(QString()) << cell(QStringLiteral("Kaynak"), 10) << cell(QStringLiteral("Hedefte"), 10)
        << cell(QStringLiteral("Eksik"), 8) << cell(QStringLiteral("Fazla"), 8) << '\n';
    const auto rows = [&out](const QString& name, const RowCounts& counts) {
        out << label(name) << cell(counts.source, 10) << cell(counts.found, 10) << cell(counts.missing, 8)
            << cell(counts.extra, 8) << '\n';
    };
    rows(QStringLiteral("Gruplar"), totals.groups);
    rows(QStringLiteral("Stok kartları"), totals.cards);
    rows(QStringLiteral("Cari hesaplar"), totals.accounts);
    out << '\n';

    out << label(QString()) << cell(QStringLiteral("Beklenen"), 10) << cell(QStringLiteral("O tarihte"), 10)
        << '\n';
    out << label(QStringLiteral("Stok açılış hareketleri")) << cell(totals.stockEntries.expected, 10)
        << cell(totals.stockEntries.found, 10) << '\n';
    out << label(QStringLiteral("Cari açılış hareketleri")) << cell(totals.accountEntries.expected, 10)
        << cell(totals.accountEntries.found, 10) << '\n';
    out << '\n';
}

void writeSums(QTextStream& out, const Totals& totals)
{
    // As wide as the longest unit's label, so the figures stand in columns.
    int width = 28;
    // Widens the label column for a long unit label: a label of 35 characters makes it 36, and the
    // extra column keeps a space before the first figure.
    for (const auto& entry : totals.stockByUnit)
        width = std::max(
            width, int(unitLabel(QStringLiteral("Beklenen stok açılış miktarı"), entry.first).size()) + 1);
    const auto sum = [&out, width](const QString& name, const QString& source, const QString& target,
                                   const QString& verdict = {}) {
        // An empty target leaves out the target column, and a verdict is written after two spaces
        // only when it has text.
        out << label(name, width) << cell(source, 22);
        if (!target.isEmpty())
            out << cell(target, 22);
        if (!verdict.isEmpty())
            out << "  " << verdict;
        out << '\n';
    };
    out << label(QString(), width) << cell(QStringLiteral("Kaynak"), 22) << cell(QStringLiteral("Hedef"), 22)
        << '\n';
    // Per unit, never kilograms and pieces together. The source's stock is
    // the source's alone: the target holds no stock, only the entries that open it.
    for (const auto& [unit, stock] : totals.stockByUnit) {
        // The source's stock line has no target figure, and so no verdict either.
        sum(unitLabel(QStringLiteral("Stok miktarı"), unit), quantityText(stock.source), QString());
        sum(unitLabel(QStringLiteral("Beklenen stok açılış miktarı"), unit), quantityText(stock.expected),
            quantityText(stock.target), totalVerdict(stock.expected, stock.target, totals.stockExplained));
    }
    // The debit and credit lines carry no verdict; only the balance line below is judged, through
    // balanceVerdict.
    sum(QStringLiteral("Borç bakiyeleri toplamı"), amountText(totals.sourceDebit),
        amountText(totals.targetDebit));
    sum(QStringLiteral("Alacak bakiyeleri toplamı"), amountText(totals.sourceCredit),
        amountText(totals.targetCredit));
    sum(QStringLiteral("Bakiye toplamı"), amountText(totals.sourceBalance()),
        amountText(totals.targetBalance()), balanceVerdict(totals));
    out << "Aktarılmayan pasif kayıtlar: " << totals.inactiveCards << " stok kartı, "
        << totals.inactiveAccounts << " cari hesap\n\n";
}

void writeKinds(QTextStream& out, const Outcome& outcome)
{
    if (outcome.differences.empty()) {
        out << "Fark yok.\n";
    } else {
        // Per kind, in the order of the kinds and areas.
        std::map<std::pair<int, int>, qint64> perKind;
        // Because the map is keyed by the (kind, area) enum values as integers, each pair is
        // counted once and printed in enum order.
        for (const Difference& difference : outcome.differences)
            ++perKind[{int(difference.kind), int(difference.area)}];
        out << "Farklar:\n";
        for (const auto& [kind, count] : perKind)
            out << "  " << label(differenceLabel(DifferenceKind(kind.first), Area(kind.second))) << ' '
                << cell(count, 8) << '\n';
    }
}

}  // namespace

void writeSummary(QTextStream& out, const Options& options, const Outcome& outcome)
{
    // The sections follow one another in this order, and each ends with its own blank line, except
    // the kinds at the end.
    writeHeading(out, options, outcome);
    writeCounts(out, outcome.totals);
    writeSums(out, outcome.totals);
    writeKinds(out, outcome);
    if (!outcome.date)
        out << "Not: hedefte aktarılmış kayıtlara ait açılış hareketi bulunamadı; tarihi --tarih ile "
               "verin.\n";
}

// Example: with 120 differences and a limit of 50, fifty lines are written and then "… ve 70 fark
// daha". The hint names the CSV only when `csvWritten` says one was written.
void writeDifferences(QTextStream& out, const Outcome& outcome, int limit, bool csvWritten)
{
    const qsizetype count = qsizetype(outcome.differences.size());
    // With no differences, only the verdict is written.
    if (count == 0) {
        out << "\nSonuç: " << resultText(outcome) << ".\n";
        return;
    }
    out << '\n';
    for (qsizetype i = 0; i < count && i < limit; ++i)
        out << "  " << describe(outcome.differences[std::size_t(i)]) << '\n';
    if (count > limit)
        out << "  … ve " << (count - limit) << " fark daha"
            << (csvWritten ? QStringLiteral(" (tümü CSV dosyasında)")
                           : QStringLiteral(" (tümü için --csv DOSYA)"))
            << '\n';
    out << "\nSonuç: " << resultText(outcome) << ".\n";
}

void writeCsv(const QString& path, const Outcome& outcome)
{
    // QSaveFile writes to a temporary file, so an existing file at `path` stays as it was unless
    // the commit succeeds.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw KontrolError(QStringLiteral("CSV dosyası yazılamadı: %1 (%2)").arg(path, file.errorString()));
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    stream.setGenerateByteOrderMark(true);  // else a spreadsheet reads the Turkish letters as Latin-1
    // The header's columns come in the same order as `fields` below.
    stream << "tür;kod;ad;alan;kaynak değeri;hedef değeri\n";
    for (const Difference& difference : outcome.differences) {
        const QStringList fields = {differenceLabel(difference.kind, difference.area),
                                    difference.code,
                                    difference.name,
                                    difference.field,
                                    difference.sourceValue,
                                    difference.targetValue};
        QStringList escaped;
        for (const QString& field : fields)
            escaped << csvField(field);
        stream << escaped.join(QLatin1Char(';')) << '\n';
    }
    // Flushing pushes the buffered text into the file before the commit. commitWhole returns an
    // empty string on success, and any message it returns is thrown.
    stream.flush();
    if (const QString failure = commitWhole(file, QStringLiteral("CSV dosyası %1").arg(path));
        !failure.isEmpty())
        throw KontrolError(failure);
}

}  // namespace korvat::kontrol
