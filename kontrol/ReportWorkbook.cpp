#include "kontrol/ReportWorkbook.h"

#include "kontrol/Figures.h"
#include "kontrol/KontrolError.h"
#include "kontrol/Options.h"
#include "kontrol/Report.h"
#include "kontrol/Summary.h"
#include "kontrol/VisibleText.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace korvat::kontrol {

namespace {

// Excel's own format codes; a Turkish Excel shows them with its separators
// ("1.234,50").
constexpr const char* kAmountFormat = "#,##0.00";
constexpr const char* kQuantityFormat = "#,##0.00#";
constexpr const char* kCountFormat = "#,##0";
// A price as stored: two decimals at least, four at most.
constexpr const char* kPriceFormat = "#,##0.00##";
// The stock listing's value column.
constexpr int kCardValueColumn = 7;

struct Formats {
    explicit Formats(lxw_workbook* book)
    {
        const auto numeric = [book](const char* code, bool bold = false) {
            lxw_format* format = workbook_add_format(book);
            format_set_num_format(format, code);
            if (bold)
                format_set_bold(format);
            return format;
        };
        title = workbook_add_format(book);
        format_set_bold(title);
        format_set_font_size(title, 14);
        header = workbook_add_format(book);
        format_set_bold(header);
        format_set_bottom(header, LXW_BORDER_THIN);
        format_set_bg_color(header, 0xDDDDDD);
        format_set_text_wrap(header);
        bold = workbook_add_format(book);
        format_set_bold(bold);
        amount = numeric(kAmountFormat);
        quantity = numeric(kQuantityFormat);
        count = numeric(kCountFormat);
        price = numeric(kPriceFormat);
        totalAmount = numeric(kAmountFormat, true);
        totalQuantity = numeric(kQuantityFormat, true);
        date = numeric("dd.mm.yyyy");
        dateTime = numeric("dd.mm.yyyy hh:mm");
        // A box of a few rows to sign in: its top, its sides, its bottom.
        const auto box = [book](bool top, bool bottom, bool bold = false) {
            lxw_format* format = workbook_add_format(book);
            format_set_left(format, LXW_BORDER_THIN);
            format_set_right(format, LXW_BORDER_THIN);
            if (top)
                format_set_top(format, LXW_BORDER_THIN);
            if (bottom)
                format_set_bottom(format, LXW_BORDER_THIN);
            if (bold)
                format_set_bold(format);
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
            return format;
        };
        signatureRole = box(true, false, true);
        signatureTop = box(true, false);
        signatureSide = box(false, false);
        signatureBottom = box(false, true);
    }

    lxw_format* title;
    lxw_format* header;
    lxw_format* bold;
    lxw_format* amount;
    lxw_format* quantity;
    lxw_format* count;
    lxw_format* price;
    lxw_format* totalAmount;
    lxw_format* totalQuantity;
    lxw_format* date;
    lxw_format* dateTime;
    lxw_format* signatureRole;
    lxw_format* signatureTop;
    lxw_format* signatureSide;
    lxw_format* signatureBottom;
};

// A column letter, A to Z and on.
QString columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QLatin1Char(char('A' + (n - 1) % 26)));
    return name;
}

// A cell's text as Excel shows it: Excel reads "_x0041_" as "A", so the
// underscore of such a text is written as "_x005F_" (libxlsxwriter leaves it).
QString excelEscaped(const QString& text)
{
    static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    if (!text.contains(QLatin1String("_x"), Qt::CaseInsensitive))
        return text;
    return QString(text).replace(escape, QStringLiteral("_x005F_\\1"));
}

// Excel holds at most 32,767 characters in a cell, and libxlsxwriter drops a
// longer text without a word: such a text is cut to fit, with "…".
constexpr qsizetype kMostInCell = 32767;

QString cellText(const QString& text)
{
    const QString visible = visibleText(text);
    QString escaped = excelEscaped(visible);
    // The escapes lengthen the text: cut until its escaped form fits.
    qsizetype room = kMostInCell;
    while (escaped.size() > kMostInCell) {
        escaped = excelEscaped(cutText(visible, room));
        room -= escaped.size() - kMostInCell;
    }
    return escaped;
}

// One sheet written row by row (the workbook keeps a single row in memory),
// its columns sized to what they hold once it is done.
class Sheet {
public:
    Sheet(lxw_workbook* book, const char* name) : m_sheet(workbook_add_worksheet(book, name))
    {
        // A4, as wide as the page, as long as it takes.
        constexpr uint8_t a4 = 9;
        worksheet_set_paper(m_sheet, a4);
        worksheet_fit_to_pages(m_sheet, 1, 0);
    }
    ~Sheet() { fitColumns(); }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    int row() const { return m_row; }
    void next(int rows = 1) { m_row += rows; }
    // The current row made taller: room for a signature.
    void tall() { worksheet_set_row(m_sheet, lxw_row_t(m_row), 24, nullptr); }

    // A bordered cell with nothing in it (a box's side to sign within).
    void blank(int column, lxw_format* format)
    {
        worksheet_write_blank(m_sheet, m_row, lxw_col_t(column), format);
    }

    // Room for a column of at least `width` characters.
    void atLeast(int column, qsizetype width) { widen(column, width); }

    void text(int column, const QString& text, lxw_format* format = nullptr)
    {
        if (text.isEmpty())
            return;
        const QString shown = cellText(text);
        worksheet_write_string(m_sheet, m_row, lxw_col_t(column), shown.toUtf8().constData(), format);
        widen(column, shown.size());
    }

    void number(int column, double value, lxw_format* format)
    {
        worksheet_write_number(m_sheet, m_row, lxw_col_t(column), value, format);
        widen(column, shownWidth(value));
    }

    // A sum written as a number, or said to be too large where it is not exact.
    void sum(int column, const ExactSum& sum, lxw_format* format)
    {
        if (sum.exact())
            number(column, sum.value(), format);
        else
            text(column, tooLargeText());
    }

    // A SUBTOTAL of the rows `first` to `last` (0-based) of the column, which
    // a filter keeps right and which a grand total over the rows leaves out.
    void subtotal(int column, int first, int last, const ExactSum& sum, lxw_format* format)
    {
        if (sum.exact())
            subtotal(column, first, last, sum.value(), format);
        else
            text(column, tooLargeText());
    }
    void subtotal(int column, int first, int last, double value, lxw_format* format)
    {
        const QString range =
            QStringLiteral("%1%2:%1%3").arg(columnName(column)).arg(first + 1).arg(last + 1);
        worksheet_write_formula_num(m_sheet, m_row, lxw_col_t(column),
                                    QStringLiteral("=SUBTOTAL(9,%1)").arg(range).toUtf8().constData(), format,
                                    value);
        widen(column, shownWidth(value));
    }

    void dateTime(int column, const QDateTime& when, lxw_format* format)
    {
        lxw_datetime cell{when.date().year(), when.date().month(),  when.date().day(),
                          when.time().hour(), when.time().minute(), double(when.time().second())};
        worksheet_write_datetime(m_sheet, m_row, lxw_col_t(column), &cell, format);
        widen(column, 16);
    }

    // A table's header on the current row, frozen, with filters down to the
    // table's last row (set by `filterTo`).
    void header(const QStringList& titles, lxw_format* format)
    {
        m_header = m_row;
        m_columns = int(titles.size());
        for (int column = 0; column < m_columns; ++column)
            text(column, titles[column], format);
        worksheet_freeze_panes(m_sheet, lxw_row_t(m_row + 1), 0);
        // On paper too, the titles above every page's rows.
        worksheet_repeat_rows(m_sheet, lxw_row_t(m_row), lxw_row_t(m_row));
        next();
    }

    void filterTo(int lastRow)
    {
        worksheet_autofilter(m_sheet, lxw_row_t(m_header), 0, lxw_row_t(std::max(lastRow, m_header)),
                             lxw_col_t(m_columns - 1));
    }

private:
    static qsizetype shownWidth(double value)
    {
        // The digits, a separator every three, two decimals.
        const qsizetype digits = QString::number(std::fabs(value), 'f', 0).size();
        return digits + digits / 3 + 4;
    }

    void widen(int column, qsizetype width)
    {
        if (column >= int(m_widths.size()))
            m_widths.resize(std::size_t(column + 1), 0);
        m_widths[std::size_t(column)] = std::max(m_widths[std::size_t(column)], width);
    }

    void fitColumns()
    {
        double total = 0;
        for (std::size_t column = 0; column < m_widths.size(); ++column) {
            const double width = double(std::clamp<qsizetype>(m_widths[column] + 2, 8, 60));
            worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
            total += width;
        }
        // An A4 page upright holds some 90 characters at Excel's own font:
        // wider columns go on a page laid on its side rather than shrunk.
        constexpr double portraitWidth = 90;
        if (total > portraitWidth)
            worksheet_set_landscape(m_sheet);
    }

    lxw_worksheet* m_sheet;
    int m_row = 0;
    int m_header = 0;
    int m_columns = 0;
    std::vector<qsizetype> m_widths;
};

void writeSummarySheet(lxw_workbook* book, const Formats& formats, const ReportHead& head,
                       const Outcome& outcome)
{
    Sheet sheet(book, "Özet");
    const Totals& totals = outcome.totals;
    sheet.text(0, reportTitle(), formats.title);
    if (isDraft(outcome))
        sheet.text(2, draftText(), formats.title);
    sheet.next(2);
    const auto field = [&](const QString& label, const QString& value) {
        sheet.text(0, label, formats.bold);
        sheet.text(1, value);
        sheet.next();
    };
    for (const HeadLine& line : headLines(head, outcome)) {
        if (!line.when) {
            field(line.label, line.value);
            continue;
        }
        sheet.text(0, line.label, formats.bold);
        sheet.dateTime(1, *line.when, line.dateOnly ? formats.date : formats.dateTime);
        sheet.next();
    }
    for (const HeadLine& line : listingHeadLines(outcome))
        field(line.label, line.value);
    sheet.next();

    const QStringList columns = {QString(), QStringLiteral("Kaynak"), QStringLiteral("Hedef"),
                                 QStringLiteral("Fark"), QStringLiteral("Sonuç")};
    for (int column = 0; column < int(columns.size()); ++column)
        sheet.text(column, columns[column], formats.header);
    sheet.next();
    const auto counts = [&](const QString& label, qint64 source, qint64 target) {
        sheet.text(0, label);
        sheet.number(1, double(source), formats.count);
        sheet.number(2, double(target), formats.count);
        sheet.number(3, double(target - source), formats.count);
        sheet.next();
    };
    const auto inTarget = [](const RowCounts& rows) { return rows.found + rows.extra; };
    counts(QStringLiteral("Gruplar"), totals.groups.source, inTarget(totals.groups));
    counts(QStringLiteral("Stok kartları"), totals.cards.source, inTarget(totals.cards));
    counts(QStringLiteral("Cari hesaplar"), totals.accounts.source, inTarget(totals.accounts));
    counts(QStringLiteral("Stok açılış hareketleri"), totals.stockEntries.written, totals.stockEntries.found);
    counts(QStringLiteral("Cari açılış hareketleri"), totals.accountEntries.written,
           totals.accountEntries.found);
    const auto sums = [&](const QString& label, const ExactSum& source, const ExactSum& target,
                          lxw_format* format, const QString& verdict) {
        sheet.text(0, label);
        sheet.sum(1, source, format);
        sheet.sum(2, target, format);
        sheet.sum(3, target - source, format);
        sheet.text(4, verdict);
        sheet.next();
    };
    // Kilograms, pieces and litres are never added together.
    for (const auto& [unit, stock] : totals.stockByUnit) {
        sheet.text(0, unitLabel(QStringLiteral("Stok miktarı"), unit));
        sheet.sum(1, stock.source, formats.quantity);
        sheet.next();
        sums(unitLabel(QStringLiteral("Beklenen stok açılış miktarı"), unit), stock.expected, stock.target,
             formats.quantity, totalVerdict(stock.expected, stock.target, totals.stockExplained));
    }
    sums(QStringLiteral("Stok değeri (miktar × açılış fiyatı)"), outcome.listing.sourceValue,
         outcome.listing.targetValue, formats.amount, QString());
    sums(QStringLiteral("Borç bakiyeleri toplamı"), totals.sourceDebit, totals.targetDebit, formats.amount,
         QString());
    sums(QStringLiteral("Alacak bakiyeleri toplamı"), totals.sourceCredit, totals.targetCredit,
         formats.amount, QString());
    sums(QStringLiteral("Bakiye toplamı"), totals.sourceBalance(), totals.targetBalance(), formats.amount,
         balanceVerdict(totals));
    sheet.next();
    field(QStringLiteral("Aktarılmayan pasif kayıtlar"), inactiveText(totals));
    field(QStringLiteral("Sonuç"), resultText(outcome));

    // The report is filed signed: who prepared it, who checked it, who
    // approved it; a draft says why it is not to be signed yet.
    sheet.next();
    if (isDraft(outcome)) {
        sheet.text(0, signatureWarning(outcome), formats.bold);
        sheet.next();
    }
    const QStringList signatures = signatureColumns();
    for (int column = 0; column < int(signatures.size()); ++column)
        sheet.text(column, signatures[column], formats.header);
    sheet.next();
    // A bordered box of a few rows for each role, wide enough for a name and a signature.
    constexpr int boxRows = 3;
    const int boxColumns = int(signatures.size());
    for (int column = 1; column < boxColumns; ++column)
        sheet.atLeast(column, 24);
    for (const QString& role : signatureRoles()) {
        for (int line = 0; line < boxRows; ++line) {
            sheet.tall();
            const bool top = line == 0, bottom = line == boxRows - 1;
            lxw_format* side = top      ? formats.signatureTop
                               : bottom ? formats.signatureBottom
                                        : formats.signatureSide;
            if (top)
                sheet.text(0, role, formats.signatureRole);
            else
                sheet.blank(0, side);
            for (int column = 1; column < boxColumns; ++column)
                sheet.blank(column, side);
            sheet.next();
        }
    }
}

// A card's row, its value rounded to the kuruş as the PDF prints it and
// added to each sum; the price as stored.
void writeCard(Sheet& sheet, const Formats& formats, const CardLine& card,
               std::initializer_list<ExactSum*> sums)
{
    sheet.text(0, card.code);
    sheet.text(1, card.name);
    sheet.text(2, card.group);
    sheet.text(3, card.unit);
    sheet.text(4, priceBasisText(card.basis));
    sheet.number(5, card.quantity, formats.quantity);
    if (card.price) {
        const std::optional<Millionths> value = lineValue(card.quantity, *card.price);
        sheet.number(6, *card.price, formats.price);
        if (value)
            sheet.number(kCardValueColumn, double(*value) / 1e6, formats.amount);
        else
            sheet.text(kCardValueColumn, tooLargeText());
        for (ExactSum* sum : sums)
            sum->add(value);
    }
    sheet.next();
}

// Every subtotal and total sums the rows above it as they are written;
// cards with negative stock come apart, and the total is given without
// them and with them.
void writeStockSheet(lxw_workbook* book, const Formats& formats, const Outcome& outcome)
{
    const Listing& listing = outcome.listing;
    Sheet sheet(book, "Stok Açılış");
    sheet.header(stockListingColumns(), formats.header);
    if (const std::optional<QString> missing = noOpeningStockText(outcome)) {
        sheet.text(1, *missing + QLatin1Char('.'), formats.bold);
        return;
    }
    std::vector<const CardLine*> opened, negative;
    for (const CardLine& card : listing.cards)
        (hasNegativeStock(card) ? negative : opened).push_back(&card);
    const int firstRow = sheet.row();
    ExactSum total, withoutNegative;
    for (std::size_t at = 0; at < opened.size();) {
        const QString& group = opened[at]->group;
        const int groupFirst = sheet.row();
        ExactSum groupValue;
        for (; at < opened.size() && opened[at]->group == group; ++at)
            writeCard(sheet, formats, *opened[at], {&groupValue, &withoutNegative, &total});
        sheet.text(1, QStringLiteral("Ara toplam"), formats.bold);
        sheet.text(2, group, formats.bold);
        sheet.subtotal(kCardValueColumn, groupFirst, sheet.row() - 1, groupValue, formats.totalAmount);
        sheet.next();
    }
    const int openedLast = sheet.row() - 1;
    if (!negative.empty()) {
        sheet.text(1, QStringLiteral("Eksi stoklu kartlar"), formats.bold);
        sheet.next();
        const int negativeFirst = sheet.row();
        ExactSum negativeValue;
        for (const CardLine* card : negative)
            writeCard(sheet, formats, *card, {&negativeValue, &total});
        sheet.text(1, QStringLiteral("Ara toplam"), formats.bold);
        sheet.text(2, QStringLiteral("Eksi stoklu kartlar"), formats.bold);
        sheet.subtotal(kCardValueColumn, negativeFirst, sheet.row() - 1, negativeValue, formats.totalAmount);
        sheet.next();
    }
    sheet.filterTo(sheet.row() - 1);
    const int last = sheet.row() - 1;
    if (!negative.empty()) {
        sheet.text(1, QStringLiteral("Eksi stoklar hariç toplam"), formats.bold);
        if (openedLast >= firstRow)
            sheet.subtotal(kCardValueColumn, firstRow, openedLast, withoutNegative, formats.totalAmount);
        else
            sheet.number(kCardValueColumn, 0, formats.totalAmount);
        sheet.next();
    }
    sheet.text(1, QStringLiteral("Genel toplam"), formats.bold);
    if (last >= firstRow)
        sheet.subtotal(kCardValueColumn, firstRow, last, total, formats.totalAmount);
    else
        sheet.number(kCardValueColumn, 0, formats.totalAmount);
}

void writeAccountSheet(lxw_workbook* book, const Formats& formats, const Listing& listing)
{
    Sheet sheet(book, "Cari Açılış");
    sheet.header(accountListingColumns(), formats.header);
    const int firstRow = sheet.row();
    ExactSum debit, credit;
    for (const AccountLine& account : listing.accounts) {
        sheet.text(0, account.code);
        sheet.text(1, account.name);
        if (account.debit) {
            sheet.number(2, *account.debit, formats.amount);
            debit.add(*account.debit);
        }
        if (account.credit) {
            sheet.number(3, *account.credit, formats.amount);
            credit.add(*account.credit);
        }
        sheet.next();
    }
    sheet.filterTo(sheet.row() - 1);
    sheet.text(1, QStringLiteral("Genel toplam"), formats.bold);
    const int lastRow = std::max(firstRow, sheet.row() - 1);
    sheet.subtotal(2, firstRow, lastRow, debit.value(), formats.totalAmount);
    sheet.subtotal(3, firstRow, lastRow, credit.value(), formats.totalAmount);
}

// Each kind's rows together and then its subtotal of the differences,
// named by what it adds (a quantity or an amount of money); the subtotal row
// names its kind, so filtering by kind keeps it. No grand total: stock
// quantities and amounts of money do not add up. A check without
// differences says so in a sentence.
void writeDifferenceSheet(lxw_workbook* book, const Formats& formats, const Outcome& outcome,
                          const QString& currency)
{
    Sheet sheet(book, "Farklar");
    if (outcome.differences.empty()) {
        sheet.text(0, noDifferenceText(), formats.bold);
        return;
    }
    sheet.header(differenceColumns(), formats.header);
    constexpr int amountColumn = 6;
    for (const DifferenceGroup& group : differencesByKind(outcome.differences)) {
        const int groupFirst = sheet.row();
        double amounts = 0;
        bool anyAmount = false;
        for (const Difference* difference : group.rows) {
            lxw_format* format = differenceMeasure(*difference) == DifferenceMeasure::Quantity
                                     ? formats.quantity
                                     : formats.amount;
            sheet.text(0, group.label);
            sheet.text(1, difference->code);
            sheet.text(2, difference->name);
            sheet.text(3, fieldLabel(difference->area, difference->field));
            const auto value = [&](int column, const QString& text) {
                if (const std::optional<double> number = numberIn(text))
                    sheet.number(column, *number, format);
                else
                    sheet.text(column, text);
            };
            value(4, difference->sourceValue);
            value(5, difference->targetValue);
            if (const std::optional<double> amount = differenceAmount(*difference)) {
                sheet.number(amountColumn, *amount, format);
                amounts += *amount;
                anyAmount = true;
            }
            sheet.next();
        }
        const std::optional<DifferenceMeasure> measure = differenceSumMeasure(group.rows);
        sheet.text(0, group.label, formats.bold);
        sheet.text(1, QStringLiteral("Ara toplam"), formats.bold);
        sheet.text(2, QStringLiteral("%1 fark").arg(group.rows.size()), formats.bold);
        if (measure)
            sheet.text(3, differenceSumLabel(*measure, currency), formats.bold);
        if (anyAmount && !measure)
            sheet.text(amountColumn, QStringLiteral("toplanmaz"), formats.bold);
        else
            sheet.subtotal(amountColumn, groupFirst, sheet.row() - 1, amounts,
                           measure == DifferenceMeasure::Quantity ? formats.totalQuantity
                                                                  : formats.totalAmount);
        sheet.next();
    }
    sheet.filterTo(sheet.row() - 1);
}

void writeLeftBehindSheet(lxw_workbook* book, const Formats& formats, const Listing& listing)
{
    Sheet sheet(book, "Pasif Kayıtlar");
    sheet.header(leftBehindColumns(), formats.header);
    constexpr int valueColumn = 5;
    const int firstRow = sheet.row();
    for (const LeftBehindLine& row : listing.leftBehind) {
        const bool card = row.area == Area::Cards;
        sheet.text(0, leftBehindKind(row.area));
        sheet.text(1, row.code);
        sheet.text(2, row.name);
        sheet.number(3, row.amount, card ? formats.quantity : formats.amount);
        if (card && row.price)
            sheet.number(4, *row.price, formats.price);
        if (const std::optional<Millionths> value = leftBehindValue(row); !card || row.price) {
            if (value)
                sheet.number(valueColumn, double(*value) / 1e6, formats.amount);
            else
                sheet.text(valueColumn, tooLargeText());
        }
        sheet.next();
    }
    sheet.filterTo(sheet.row() - 1);
    // What the new year does not open, in money.
    sheet.text(2, QStringLiteral("Toplam"), formats.bold);
    const ExactSum total = leftBehindTotals(listing).all;
    if (sheet.row() > firstRow)
        sheet.subtotal(valueColumn, firstRow, sheet.row() - 1, total, formats.totalAmount);
    else
        sheet.sum(valueColumn, total, formats.totalAmount);
}

// A header's or footer's text: Excel reads "&" as the start of a code.
QString printText(const QString& text)
{
    return visibleText(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Every sheet's header names the company and the report (and marks a
// draft on every page), its footer the page and the report's date; the
// company's name cut with "…" to keep within Excel's 255 characters of a header.
void setUpPrinting(lxw_workbook* book, const ReportHead& head, const Outcome& outcome)
{
    QString centre = QStringLiteral("&C") + printText(reportTitle());
    if (isDraft(outcome))
        centre += QStringLiteral("&R") + printText(draftText());
    const QString name = visibleText(head.company);
    QString company = name;
    const auto header = [&] { return (QStringLiteral("&L") + printText(company) + centre).toUtf8(); };
    for (qsizetype most = 100; header().size() > LXW_HEADER_FOOTER_MAX && most > 1; most -= 10)
        company = cutText(name, most);
    const QByteArray footer =
        (QStringLiteral("&LSayfa &P / &N&R") + head.made.toString(QStringLiteral("dd.MM.yyyy"))).toUtf8();
    lxw_worksheet* sheet = nullptr;
    LXW_FOREACH_WORKSHEET(sheet, book)
    {
        worksheet_set_header(sheet, header().constData());
        worksheet_set_footer(sheet, footer.constData());
    }
}

}  // namespace

void writeWorkbook(const QString& path, const ReportHead& head, const Outcome& outcome)
{
    // Written beside the file and put in its place whole, so a failed write
    // leaves an earlier report as it was.
    const QString partial = path + QStringLiteral(".yaziliyor");
    const QByteArray partialName = QFile::encodeName(partial);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(partialName.constData(), &options);
    if (!book)
        throw KontrolError(QStringLiteral("Excel dosyası yazılamadı: %1").arg(path));
    {
        const Formats formats(book);
        writeSummarySheet(book, formats, head, outcome);
        writeStockSheet(book, formats, outcome);
        writeAccountSheet(book, formats, outcome.listing);
        writeDifferenceSheet(book, formats, outcome, head.details.currency);
        writeLeftBehindSheet(book, formats, outcome.listing);
        setUpPrinting(book, head, outcome);
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        throw KontrolError(QStringLiteral("Excel dosyası yazılamadı: %1 (%2)")
                               .arg(path, QString::fromUtf8(lxw_strerror(closed))));
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw KontrolError(QStringLiteral("Excel dosyası yazılamadı: %1").arg(path));
    }
}

}  // namespace korvat::kontrol
