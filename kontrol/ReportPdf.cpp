#include "kontrol/ReportPdf.h"

#include "kontrol/Figures.h"
#include "kontrol/KontrolError.h"
#include "kontrol/ReportFont.h"
#include "kontrol/Summary.h"
#include "kontrol/VisibleText.h"

#include "data/values/FileFaults.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTextLayout>

#include <array>
#include <map>
#include <optional>

namespace korvat::kontrol {

namespace {

constexpr int kResolution = 72;  // painter units are points
constexpr qreal kLine = 10.5;    // a line of the body
constexpr qreal kPad = 4;        // between a cell's text and the next cell
constexpr int kMostLines = 3;    // a cell wraps onto at most this many lines
constexpr qreal kSignatureRow = 30;

enum class Align {
    Left,
    Right
};

struct Column {
    qreal share;  // of the page's width
    Align align = Align::Left;
};

enum class RowStyle {
    Plain,
    Subtotal,
    Total
};

// The glyphs of one font by character, for texts drawn without shaping:
// a report of a large carry-over draws hundreds of thousands of short
// Latin texts, which need neither kerning nor ligatures. A text with a
// character the font lacks goes through the painter's own text drawing,
// which falls back to another font.
class FontGlyphs {
public:
    FontGlyphs(const QFont& font, QPaintDevice* device)
        : m_metrics(font, device), m_raw(QRawFont::fromFont(font))
    {
    }

    // The text's width as add() lays it; nullopt where a character has no glyph.
    std::optional<qreal> width(const QString& text)
    {
        qreal width = 0;
        for (const QChar c : text) {
            const Glyph& glyph = of(c);
            if (glyph.index == 0)
                return std::nullopt;
            width += glyph.advance;
        }
        return width;
    }
    qreal exactWidth(const QString& text) const { return m_metrics.horizontalAdvance(text); }

    // Keeps the text, its baseline starting at `origin`, for the next
    // flush(): a row's cells go out as one run, which the PDF writes with
    // one text object rather than one a cell.
    void add(const QPointF& origin, const QString& text)
    {
        qreal x = origin.x();
        for (const QChar c : text) {
            const Glyph& glyph = of(c);
            m_pendingGlyphs << glyph.index;
            m_pendingPositions << QPointF(x, origin.y());
            x += glyph.advance;
        }
    }
    void flush(QPainter& painter)
    {
        if (m_pendingGlyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setGlyphIndexes(m_pendingGlyphs);
        run.setPositions(m_pendingPositions);
        painter.drawGlyphRun(QPointF(0, 0), run);
        m_pendingGlyphs.clear();
        m_pendingPositions.clear();
    }

    // The baseline that centres a line of the font in a box of `height`.
    qreal baseline(qreal top, qreal height) const
    {
        return top + (height + m_metrics.ascent() - m_metrics.descent()) / 2;
    }

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
    };
    const Glyph& of(QChar c)
    {
        // Latin letters, Turkish ones among them, straight from a table.
        const char16_t code = c.unicode();
        if (code < kLatin && m_latinKnown[code])
            return m_latin[code];
        auto known = m_glyphs.constFind(code);
        if (known != m_glyphs.cend())
            return *known;
        Glyph glyph;
        if (!c.isSurrogate()) {
            const QList<quint32> indexes = m_raw.glyphIndexesForString(QString(c));
            if (indexes.size() == 1 && indexes[0] != 0) {
                glyph.index = indexes[0];
                glyph.advance = m_raw.advancesForGlyphIndexes(indexes).value(0).x();
            }
        }
        if (code < kLatin) {
            m_latinKnown[code] = true;
            return m_latin[code] = glyph;
        }
        return *m_glyphs.insert(code, glyph);
    }

    static constexpr char16_t kLatin = 0x180;
    std::array<Glyph, kLatin> m_latin{};
    std::array<bool, kLatin> m_latinKnown{};

    QFontMetricsF m_metrics;
    QRawFont m_raw;
    QHash<char16_t, Glyph> m_glyphs;
    QList<quint32> m_pendingGlyphs;
    QList<QPointF> m_pendingPositions;
};

// Every page's foot: the company, then the report's title and period, and
// on the right "Sayfa n / N".
struct Footer {
    QString company;
    QString rest;   // " · Devir Raporu · 2026 → 2027"
    QString draft;  // above the foot of every page of a draft, else empty
};

// The report laid out page by page. Run once without a painter to count the
// pages, then with one to paint them: both runs break pages alike.
class Pages {
public:
    Pages(QPdfWriter& writer, QPainter* painter, int total, Footer footer, const QString& family)
        : m_writer(writer), m_painter(painter), m_total(total), m_footer(std::move(footer))
    {
        QRectF area = writer.pageLayout().paintRect(QPageLayout::Point);
        m_width = area.width();
        m_bottom = area.height() - 2 * kLine;
        m_pageHeight = area.height();
        const auto font = [&family](int pixels, bool bold) {
            QFont font(family);
            font.setPixelSize(pixels);
            font.setBold(bold);
            return font;
        };
        m_body = font(8, false);
        m_bold = font(8, true);
        m_heading = font(11, true);
        m_title = font(15, true);
    }

    int page() const { return m_page; }
    void tellPages(PdfProgress progress) { m_progress = std::move(progress); }

    void title(const QString& text)
    {
        draw(m_title, QRectF(0, m_y, m_width, 20), Align::Left, text);
        m_y += 26;
    }

    // A section's title, kept on one page with what follows it.
    void heading(const QString& text, qreal keepWith = 3 * kLine)
    {
        m_y += kLine / 2;
        ensure(16 + keepWith);
        draw(m_heading, QRectF(0, m_y, m_width, 14), Align::Left, text);
        m_y += 16;
    }

    // A label and its value beside it, the value wrapped where it is long.
    void field(const QString& label, const QString& value)
    {
        constexpr qreal labelWidth = 150;
        const QStringList lines = wrapped(value, m_body, m_width - labelWidth);
        ensure(qreal(lines.size()) * kLine);
        draw(m_bold, QRectF(0, m_y, labelWidth, kLine), Align::Left, label + QLatin1Char(':'));
        for (const QString& line : lines) {
            draw(m_body, QRectF(labelWidth, m_y, m_width - labelWidth, kLine), Align::Left, line);
            m_y += kLine;
        }
    }

    void note(const QString& text, bool bold = false)
    {
        const QFont& font = bold ? m_bold : m_body;
        for (const QString& line : wrapped(text, font, m_width)) {
            ensure(kLine);
            draw(font, QRectF(0, m_y, m_width, kLine), Align::Left, line);
            m_y += kLine;
        }
    }

    void gap(qreal height = kLine) { m_y += height; }

    // A table: its header now and again on every page it goes on to.
    void table(std::vector<Column> columns, QStringList titles)
    {
        m_columns = std::move(columns);
        m_titles = std::move(titles);
        ensure(rowHeight(m_bold, m_titles) + 2 * kLine);
        paintHeader();
    }

    void row(const QStringList& cells, RowStyle style = RowStyle::Plain)
    {
        const QFont& font = style == RowStyle::Plain ? m_body : m_bold;
        const std::vector<QStringList> lines = cellLines(font, cells);
        const qreal height = heightOf(lines);
        if (m_y + height > m_bottom)
            breakPage();
        if (m_painter && style != RowStyle::Plain)
            m_painter->fillRect(QRectF(0, m_y, m_width, height),
                                style == RowStyle::Total ? QColor(225, 225, 225) : QColor(242, 242, 242));
        paintCells(font, lines);
        m_y += height;
        rule(style == RowStyle::Total ? Qt::darkGray : Qt::lightGray, m_y);
    }

    void endTable()
    {
        m_columns.clear();
        m_titles.clear();
        m_y += kLine / 2;
    }

    // Who prepared the report, who checked it and who approved it sign
    // here, the block whole on one page; a draft's block says why it is
    // not to be signed yet, on each line.
    void signatures(const QString& warning)
    {
        m_y += kLine;
        const QStringList warningLines =
            warning.isEmpty() ? QStringList() : wrapped(warning, m_bold, m_width);
        ensure(qreal(warningLines.size()) * kLine + 2 * kLine + 3 * kSignatureRow);
        for (const QString& line : warningLines) {
            draw(m_bold, QRectF(0, m_y, m_width, kLine), Align::Left, line);
            m_y += kLine;
        }
        m_columns = {{0.22}, {0.34}, {0.18}, {0.26}};
        m_titles = signatureColumns();
        paintHeader();
        for (const QString& role : signatureRoles()) {
            draw(m_bold, QRectF(kPad / 2, m_y, m_width * m_columns[0].share, kSignatureRow), Align::Left,
                 role);
            if (!warning.isEmpty())
                draw(m_body,
                     QRectF(m_width * m_columns[0].share, m_y, m_width * m_columns[1].share, kSignatureRow),
                     Align::Left, QStringLiteral("İmzalanmaz: farklar giderilmedi"));
            m_y += kSignatureRow;
            rule(Qt::gray, m_y);
        }
        m_columns.clear();
    }

    // The last page's footer.
    void finish()
    {
        paintFooter();
        if (m_progress)
            m_progress(m_page, m_total);
    }

private:
    void ensure(qreal height)
    {
        if (m_y + height > m_bottom && m_y > 0)
            breakPage();
    }

    void breakPage()
    {
        paintFooter();
        if (m_progress)
            m_progress(m_page, m_total);
        if (m_painter)
            m_writer.newPage();
        ++m_page;
        m_y = 0;
        if (!m_columns.empty())
            paintHeader();
    }

    void paintHeader()
    {
        const std::vector<QStringList> lines = cellLines(m_bold, m_titles);
        const qreal height = heightOf(lines);
        if (m_painter)
            m_painter->fillRect(QRectF(0, m_y, m_width, height), QColor(215, 215, 215));
        paintCells(m_bold, lines);
        m_y += height;
        rule(Qt::black, m_y);
    }

    // A company's name too long for the line is cut with "…", so that it
    // never runs into the page's number.
    void paintFooter()
    {
        if (!m_painter)
            return;
        if (!m_footerLeft) {
            // Measured once, against the widest page number.
            const QFontMetricsF metrics(m_body, &m_writer);
            const qreal room = m_width -
                               metrics.horizontalAdvance(QStringLiteral("Sayfa %1 / %1").arg(m_total)) -
                               metrics.horizontalAdvance(m_footer.rest) - 2 * kLine;
            m_footerLeft =
                metrics.elidedText(visibleText(m_footer.company), Qt::ElideRight, std::max<qreal>(room, 0)) +
                m_footer.rest;
        }
        const QRectF line(0, m_pageHeight - kLine, m_width, kLine);
        if (!m_footer.draft.isEmpty()) {
            // Centred on the free line between the body and the foot.
            const QRectF above(0, m_pageHeight - 2 * kLine, m_width, kLine);
            const qreal width = QFontMetricsF(m_heading, &m_writer).horizontalAdvance(m_footer.draft);
            draw(m_heading, QRectF((m_width - width) / 2, above.top(), width + 1, kLine), Align::Left,
                 m_footer.draft);
        }
        draw(m_body, line, Align::Left, *m_footerLeft);
        draw(m_body, line, Align::Right, QStringLiteral("Sayfa %1 / %2").arg(m_page).arg(m_total));
    }

    std::vector<QStringList> cellLines(const QFont& font, const QStringList& cells) const
    {
        std::vector<QStringList> lines;
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            lines.push_back(wrapped(cells.value(qsizetype(i)), font, m_columns[i].share * m_width - kPad));
        return lines;
    }

    static qreal heightOf(const std::vector<QStringList>& lines)
    {
        qsizetype most = 1;
        for (const QStringList& cell : lines)
            most = std::max(most, cell.size());
        return qreal(most) * kLine + 2;
    }

    qreal rowHeight(const QFont& font, const QStringList& cells) const
    {
        return heightOf(cellLines(font, cells));
    }

    void paintCells(const QFont& font, const std::vector<QStringList>& lines)
    {
        m_collecting = true;
        const auto flush = qScopeGuard([&] {
            m_collecting = false;
            if (m_painter)
                glyphs(font).flush(*m_painter);
        });
        qreal x = 0;
        for (std::size_t i = 0; i < m_columns.size(); ++i) {
            const qreal width = m_columns[i].share * m_width;
            qreal y = m_y + 1;
            for (const QString& line : lines[i]) {
                draw(font, QRectF(x + kPad / 2, y, width - kPad, kLine), m_columns[i].align, line);
                y += kLine;
            }
            x += width;
        }
    }

    // The text in lines no wider than `width`, broken between words where
    // it can be and within a word where it must; past the last line allowed
    // it is cut with "…".
    QStringList wrapped(const QString& given, const QFont& font, qreal width) const
    {
        if (given.isEmpty())
            return {QString()};
        const QString text = visibleText(given);
        // A small margin keeps a text that only just fits on the layout's path.
        if (const std::optional<qreal> drawn = glyphs(font).width(text); drawn && *drawn <= width - 1)
            return {text.trimmed()};
        QTextLayout layout(text, font, &m_writer);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        int restFrom = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (lines.size() == kMostLines - 1)
                restFrom = line.textStart();
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (lines.size() > kMostLines) {
            lines = lines.mid(0, kMostLines - 1);
            lines << QFontMetricsF(font, &m_writer).elidedText(text.mid(restFrom), Qt::ElideRight, width);
        }
        return lines;
    }

    void draw(const QFont& font, const QRectF& rect, Align align, const QString& given)
    {
        if (!m_painter || given.isEmpty())
            return;
        const QString text = visibleText(given);
        FontGlyphs& face = glyphs(font);
        const qreal baseline = face.baseline(rect.top(), rect.height());
        if (const std::optional<qreal> width = face.width(text)) {
            const qreal x = align == Align::Right ? rect.right() - *width : rect.left();
            face.add(QPointF(x, baseline), text);
            if (!m_collecting)
                face.flush(*m_painter);
        } else {
            if (m_painter->font() != font)
                m_painter->setFont(font);
            const qreal x = align == Align::Right ? rect.right() - face.exactWidth(text) : rect.left();
            m_painter->drawText(QPointF(x, baseline), text);
        }
    }

    FontGlyphs& glyphs(const QFont& font) const
    {
        auto known = m_glyphs.find(&font);
        if (known == m_glyphs.end())
            known = m_glyphs.try_emplace(&font, font, &m_writer).first;
        return known->second;
    }

    void rule(const QColor& color, qreal y)
    {
        if (!m_painter)
            return;
        m_painter->setPen(QPen(color, 0.4));
        m_painter->drawLine(QPointF(0, y), QPointF(m_width, y));
        m_painter->setPen(Qt::black);
    }

    QPdfWriter& m_writer;
    QPainter* m_painter;
    int m_total;
    Footer m_footer;
    std::optional<QString> m_footerLeft;  // the company cut to fit, and the rest
    qreal m_width = 0, m_bottom = 0, m_pageHeight = 0;
    QFont m_body, m_bold, m_heading, m_title;
    qreal m_y = 0;
    int m_page = 1;
    std::vector<Column> m_columns;
    QStringList m_titles;
    // By the fonts above, which live as long as the pages.
    mutable std::map<const QFont*, FontGlyphs> m_glyphs;
    bool m_collecting = false;  // texts kept for one run until the row is painted
    PdfProgress m_progress;
};

QString amount(double value)
{
    return amountText(value, reportLocale());
}

QString amount(const ExactSum& sum)
{
    return amountText(sum, reportLocale());
}

QString quantity(double value)
{
    return quantityText(value, reportLocale());
}

QString quantity(const ExactSum& sum)
{
    return quantityText(sum, reportLocale());
}

// Any number of a text field (a movement's type) is shown as an amount, as the workbook does.
QString measured(double value, DifferenceMeasure measure)
{
    return measure == DifferenceMeasure::Quantity ? quantity(value) : amount(value);
}

QString valueText(const QString& text, DifferenceMeasure measure)
{
    const std::optional<double> number = measure == DifferenceMeasure::Text ? std::nullopt : numberIn(text);
    return number ? measured(*number, measure) : text;
}

void paintHead(Pages& pages, const ReportHead& head, const Outcome& outcome, bool pendingUnseen)
{
    const Totals& totals = outcome.totals;
    pages.title(reportTitle());
    for (const HeadLine& line : headLines(head, outcome))
        pages.field(line.label, line.value);
    for (const HeadLine& line : listingHeadLines(outcome))
        pages.field(line.label, line.value);
    pages.field(QStringLiteral("Aktarılmayan pasif kayıtlar"), inactiveText(totals));
    pages.field(QStringLiteral("Hedefte kaynakta olmayan kayıtlar"),
                QStringLiteral("%1 grup, %2 stok kartı, %3 cari hesap")
                    .arg(totals.groups.targetOnly)
                    .arg(totals.cards.targetOnly)
                    .arg(totals.accounts.targetOnly));
    pages.field(QStringLiteral("Sonuç"), resultText(outcome));
    if (pendingUnseen)
        pages.note(QStringLiteral("Hedefte henüz kaydedilmemiş satırlar vardı; kontrol onları görmedi."),
                   true);
}

void paintSummary(Pages& pages, const Outcome& outcome)
{
    const std::vector<Column> columns = {
        {0.43}, {0.19, Align::Right}, {0.19, Align::Right}, {0.19, Align::Right}};
    pages.heading(QStringLiteral("Özet"));
    pages.table(columns,
                {QString(), QStringLiteral("Kaynak"), QStringLiteral("Hedef"), QStringLiteral("Fark")});
    // Quantities come per unit; the stock's value follows them.
    const QString firstBalance = QStringLiteral("Borç bakiyeleri toplamı");
    for (const SummaryLine& line : summaryLines(outcome.totals, reportLocale())) {
        if (line.label == firstBalance) {
            const Listing& listing = outcome.listing;
            pages.row({QStringLiteral("Stok değeri (miktar × açılış fiyatı)"), amount(listing.sourceValue),
                       amount(listing.targetValue), amount(listing.targetValue - listing.sourceValue)});
        }
        pages.row({line.label, line.source, line.target, line.difference},
                  line.differs ? RowStyle::Subtotal : RowStyle::Plain);
    }
    pages.endTable();
}

// A card's line, its value (rounded to the kuruş, as printed) added to each sum.
QStringList cardCells(const CardLine& card, std::initializer_list<ExactSum*> sums)
{
    QString price, value;
    if (card.price) {
        price = priceText(*card.price, reportLocale());
        value = lineValueText(card.quantity, *card.price, reportLocale());
        for (ExactSum* sum : sums)
            sum->add(lineValue(card.quantity, *card.price));
    }
    return {card.code, card.name, card.group, card.unit, priceBasisText(card.basis), quantity(card.quantity),
            price,     value};
}

const std::vector<Column>& cardColumns()
{
    static const std::vector<Column> columns = {{0.11},
                                                {0.24},
                                                {0.13},
                                                {0.06},
                                                {0.10},
                                                {0.10, Align::Right},
                                                {0.11, Align::Right},
                                                {0.15, Align::Right}};
    return columns;
}

QStringList totalCells(const QString& label, const QString& group, const ExactSum& sum)
{
    return {QString(), label, group, QString(), QString(), QString(), QString(), amount(sum)};
}

// Every subtotal and total is the sum of the values printed above it, so
// the listing foots by hand to the kuruş. Cards with negative stock come
// apart, and the total is given without them and with them.
void paintCards(Pages& pages, const Outcome& outcome)
{
    const Listing& listing = outcome.listing;
    if (const std::optional<QString> missing = noOpeningStockText(outcome)) {
        pages.heading(QStringLiteral("Stok açılış listesi"));
        pages.note(*missing + QLatin1Char('.'), true);
        return;
    }
    std::vector<const CardLine*> opened, negative;
    for (const CardLine& card : listing.cards)
        (hasNegativeStock(card) ? negative : opened).push_back(&card);
    pages.heading(QStringLiteral("Stok açılış listesi"));
    pages.table(cardColumns(), stockListingColumns());
    ExactSum total, withoutNegative;
    for (std::size_t at = 0; at < opened.size();) {
        const QString& group = opened[at]->group;
        ExactSum groupValue;
        for (; at < opened.size() && opened[at]->group == group; ++at)
            pages.row(cardCells(*opened[at], {&groupValue, &withoutNegative, &total}));
        pages.row(totalCells(QStringLiteral("Ara toplam"), group, groupValue), RowStyle::Subtotal);
    }
    if (!negative.empty()) {
        pages.row(totalCells(QStringLiteral("Eksi stoklar hariç toplam"), QString(), withoutNegative),
                  RowStyle::Total);
        pages.endTable();
        pages.heading(QStringLiteral("Eksi stoklu kartlar"));
        pages.table(cardColumns(), stockListingColumns());
        ExactSum negativeValue;
        for (const CardLine* card : negative)
            pages.row(cardCells(*card, {&negativeValue, &total}));
        pages.row(
            totalCells(QStringLiteral("Ara toplam"), QStringLiteral("Eksi stoklu kartlar"), negativeValue),
            RowStyle::Subtotal);
    }
    pages.row(totalCells(QStringLiteral("Genel toplam"), QString(), total), RowStyle::Total);
    pages.endTable();
}

void paintAccounts(Pages& pages, const Listing& listing)
{
    pages.heading(QStringLiteral("Cari açılış listesi"));
    pages.table({{0.18}, {0.46}, {0.18, Align::Right}, {0.18, Align::Right}}, accountListingColumns());
    ExactSum debit, credit;
    for (const AccountLine& account : listing.accounts) {
        if (account.debit)
            debit.add(*account.debit);
        if (account.credit)
            credit.add(*account.credit);
        pages.row({account.code, account.name, account.debit ? amount(*account.debit) : QString(),
                   account.credit ? amount(*account.credit) : QString()});
    }
    pages.row({QString(), QStringLiteral("Genel toplam"), amount(debit), amount(credit)}, RowStyle::Total);
    pages.endTable();
}

void paintDifferences(Pages& pages, const Outcome& outcome)
{
    pages.heading(QStringLiteral("Farklar"));
    if (outcome.differences.empty()) {
        // No differing row; the target may still be no carry-over, as the head's result says.
        pages.note(outcome.matches() ? QStringLiteral("Fark yok: hedef kaynakla uyumlu.")
                                     : QStringLiteral("Satır farkı yok; sonuç başta yazılıdır."));
        return;
    }
    pages.table(
        {{0.17}, {0.11}, {0.19}, {0.11}, {0.14, Align::Right}, {0.14, Align::Right}, {0.14, Align::Right}},
        differenceColumns());
    bool summarised = false;
    for (const DifferenceGroup& group : differencesByKind(outcome.differences)) {
        const bool listed = group.rows.size() <= std::size_t(kListedDifferences);
        ExactSum sources, targets, amounts;
        std::optional<DifferenceMeasure> measure;  // of every row with an amount; none where they mix
        bool anyAmount = false, mixed = false;
        QString field = fieldLabel(group.rows.front()->area, group.rows.front()->field);  // of all, if one
        for (const Difference* difference : group.rows) {
            if (fieldLabel(difference->area, difference->field) != field)
                field.clear();
            const DifferenceMeasure rowMeasure = differenceMeasure(*difference);
            const std::optional<double> change = differenceAmount(*difference);
            if (change) {
                amounts.add(*change);
                sources.add(*numberIn(difference->sourceValue));
                targets.add(*numberIn(difference->targetValue));
                mixed = mixed || (anyAmount && measure != rowMeasure);
                measure = rowMeasure;
                anyAmount = true;
            }
            if (listed)
                pages.row({group.label, difference->code, difference->name,
                           fieldLabel(difference->area, difference->field),
                           valueText(difference->sourceValue, rowMeasure),
                           valueText(difference->targetValue, rowMeasure),
                           change ? measured(*change, rowMeasure) : QString()});
        }
        summarised = summarised || !listed;
        // Kilograms and liras are not added together: a kind holding both has no sum.
        const auto sum = [&](const ExactSum& figure) {
            return anyAmount && !mixed
                       ? (*measure == DifferenceMeasure::Quantity ? quantity(figure) : amount(figure))
                       : QString();
        };
        const QString count = listed
                                  ? QStringLiteral("%1 fark").arg(group.rows.size())
                                  : QStringLiteral("%1 fark (tek tek listelenmedi)").arg(group.rows.size());
        pages.row({group.label, QStringLiteral("Ara toplam"), count, listed ? QString() : field,
                   listed ? QString() : sum(sources), listed ? QString() : sum(targets), sum(amounts)},
                  RowStyle::Subtotal);
    }
    pages.row({QString(), QStringLiteral("Genel toplam"),
               QStringLiteral("%1 fark").arg(outcome.differences.size())},
              RowStyle::Total);
    pages.endTable();
    if (summarised)
        pages.note(QStringLiteral("%1 farktan çok olan türler tek tek listelenmedi: sayıları ve tutarları "
                                  "verildi; hepsi Excel raporunda ve CSV dosyasındadır.")
                       .arg(kListedDifferences));
}

void paintLeftBehind(Pages& pages, const Listing& listing)
{
    pages.heading(QStringLiteral("Aktarılmayan pasif kayıtlar"));
    if (listing.leftBehind.empty()) {
        pages.note(QStringLiteral("Pasif kayıt yok."));
        return;
    }
    pages.table({{0.13}, {0.13}, {0.32}, {0.14, Align::Right}, {0.12, Align::Right}, {0.16, Align::Right}},
                leftBehindColumns());
    for (const LeftBehindLine& row : listing.leftBehind) {
        const bool card = row.area == Area::Cards;
        const std::optional<Millionths> value = leftBehindValue(row);
        pages.row({leftBehindKind(row.area), row.code, row.name,
                   card ? quantity(row.amount) : amount(row.amount),
                   card && row.price ? priceText(*row.price, reportLocale()) : QString(),
                   (card && !row.price) ? QString()
                   : value              ? millionthsText(*value, 2, true, reportLocale())
                                        : tooLargeText()});
    }
    // What the new year does not open, in money.
    pages.row({QString(), QString(), QStringLiteral("Toplam"), QString(), QString(),
               amount(leftBehindTotals(listing).all)},
              RowStyle::Total);
    pages.endTable();
}

void paintReport(Pages& pages, const ReportHead& head, const Outcome& outcome, bool pendingUnseen)
{
    paintHead(pages, head, outcome, pendingUnseen);
    paintSummary(pages, outcome);
    paintCards(pages, outcome);
    paintAccounts(pages, outcome.listing);
    paintDifferences(pages, outcome);
    paintLeftBehind(pages, outcome.listing);
    pages.signatures(isDraft(outcome) ? signatureWarning(outcome) : QString());
    pages.finish();
}

}  // namespace

void writeReportPdf(const QString& path, const ReportHead& head, const Outcome& outcome, bool pendingUnseen,
                    const PdfProgress& progress)
{
    const QString family = reportFontFamily();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KontrolError(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("%1 – %2").arg(reportTitle(), visibleText(head.company)));
        writer.setCreator(QStringLiteral("Korvat Devir"));
        const Footer footer{head.company,
                            QStringLiteral(" · %1 · %2").arg(reportTitle(), periodBrief(outcome)),
                            isDraft(outcome) ? draftText() : QString()};
        Pages counting(writer, nullptr, 0, footer, family);
        counting.tellPages(progress);
        paintReport(counting, head, outcome, pendingUnseen);
        QPainter painter(&writer);
        Pages pages(writer, &painter, counting.page(), footer, family);
        pages.tellPages(progress);
        paintReport(pages, head, outcome, pendingUnseen);
    }
    if (const QString failure = commitWhole(file, QStringLiteral("PDF dosyası %1").arg(path));
        !failure.isEmpty())
        throw KontrolError(failure);
}

}  // namespace korvat::kontrol
