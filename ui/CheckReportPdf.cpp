/*
 * Lays out a check record as a paged A4 PDF with QPainter in point units. ReportPainter works out
 * the page count before drawing anything, because every footer shows "page of pages". Its drawing
 * steps share one running vertical position, m_y, which each step moves down as it draws. The
 * first page carries the heading block and then the difference rows. Later pages repeat only the
 * column header, and the signature block goes after the last row. writeCheckPdf paints into a
 * QSaveFile and commits it only after the writer has finished.
 */
#include "ui/CheckReportPdf.h"

#include "kontrol/Difference.h"
#include "kontrol/KontrolError.h"
#include "kontrol/Report.h"
#include "kontrol/Summary.h"

#include "data/values/FileFaults.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <array>

using korvat::kontrol::CheckRecord;
using korvat::kontrol::Difference;
using korvat::kontrol::KontrolError;

namespace {

constexpr int kResolution = 72;  // painter units are points
// Every body line and table row advances m_y by this much, and the page arithmetic in paint()
// counts in these units.
constexpr qreal kLineHeight = 12;

// Columns of the differences: kind, code, name, field, source, target, as
// shares of the page's width.
constexpr std::array<qreal, 6> kDifferenceWidths = {0.22, 0.12, 0.22, 0.12, 0.16, 0.16};
// Summary columns: label, source, target and difference.
constexpr std::array<qreal, 4> kSummaryWidths = {0.40, 0.20, 0.20, 0.20};
// The signature block at the end: role, name, date, signature, each row
// tall enough to sign in; in lines of the body, its header and a gap included.
constexpr std::array<qreal, 4> kSignatureWidths = {0.22, 0.34, 0.18, 0.26};
// The height in points of each of the three signing rows.
constexpr qreal kSignatureRowHeight = 30;
// 2 * 12 + 3 * 30 = 114 points, which is 9.5 lines; truncating and adding one reserves 10 lines:
// the gap, the header row and the three tall rows.
constexpr int kSignatureLines = int((2 * kLineHeight + 3 * kSignatureRowHeight) / kLineHeight) + 1;

// Holds a QPainter that is open on the writer for its whole life. The PDF is finished only when
// this object and the writer have both been destroyed.
class ReportPainter {
public:
    ReportPainter(QPdfWriter& writer, const CheckRecord& record)
        : m_writer(writer), m_record(record), m_painter(&writer)
    {
        // Only the size of the paint rectangle is kept; all drawing is measured from (0, 0).
        m_area = writer.pageLayout().paintRect(QPageLayout::Point);
        m_area.moveTopLeft(QPointF(0, 0));
        m_body = QFont(QStringLiteral("Liberation Sans"), 8);
        m_bold = m_body;
        m_bold.setBold(true);
        m_title = QFont(QStringLiteral("Liberation Sans"), 13, QFont::Bold);
    }

    void paint()
    {
        const std::vector<Difference>& differences = m_record.outcome.differences;
        // The page height minus the heading and two lines (the column header and the footer), less
        // one spare row. On A4 with 15 mm margins the height is about 756.9 points, so rowsOther =
        // int(732.9 / 12) - 1 = 60.
        const int rowsFirst = int((m_area.height() - headingHeight() - 2 * kLineHeight) / kLineHeight) - 1;
        const int rowsOther = int((m_area.height() - 2 * kLineHeight) / kLineHeight) - 1;
        const int rest = std::max(0, int(differences.size()) - rowsFirst);
        // One page plus a ceiling division of the remaining rows. For example, 100 differences
        // with rowsFirst = 40 leave rest = 60, which gives 1 + 119 / 60 = 2 data pages.
        const int dataPages = 1 + (rest + rowsOther - 1) / rowsOther;
        // The signatures follow the last difference, on a page of their own
        // where the last page has no room left for them.
        const int usedLast = dataPages == 1 ? std::min(int(differences.size()), rowsFirst)
                                            : rest - (dataPages - 2) * rowsOther;
        const bool signaturesApart = usedLast + kSignatureLines > (dataPages == 1 ? rowsFirst : rowsOther);
        // m_pages must be known before the first paintFooter call, since every footer prints it.
        m_pages = dataPages + (signaturesApart ? 1 : 0);

        m_y = 0;
        paintHeading();
        std::size_t next = 0;
        for (int page = 1; page <= dataPages; ++page) {
            if (page > 1) {
                m_writer.newPage();
                m_y = 0;
            }
            // The column header is repeated on every data page, but only when there are
            // differences to list.
            if (!differences.empty())
                paintRow(m_bold, kDifferenceWidths,
                         {QStringLiteral("Tür"), QStringLiteral("Kod"), QStringLiteral("Ad"),
                          QStringLiteral("Alan"), QStringLiteral("Kaynak değeri"),
                          QStringLiteral("Hedef değeri")});
            const int rows = page == 1 ? rowsFirst : rowsOther;
            // `next` carries across pages, so each page resumes where the previous one stopped.
            for (int row = 0; row < rows && next < differences.size(); ++row, ++next) {
                const Difference& d = differences[next];
                paintRow(m_body, kDifferenceWidths,
                         {korvat::kontrol::differenceLabel(d.kind, d.area), d.code, d.name, d.field,
                          d.sourceValue, d.targetValue});
            }
            if (page == dataPages && !signaturesApart)
                paintSignatures();
            // The footer sits at a fixed spot at the foot of the page, wherever m_y ended.
            paintFooter(page);
        }
        if (signaturesApart) {
            m_writer.newPage();
            m_y = 0;
            paintSignatures();
            paintFooter(m_pages);
        }
    }

private:
    // The heading block: title, files, date, options, summary.
    qreal headingHeight() const
    {
        // The title's 24 points plus the 8 fact lines, the optional pending line, a gap, the
        // summary rows and 2 more lines. This must stay in step with what paintHeading draws,
        // because paint() sizes the first page's rows from it.
        const qreal lines = 8 + (m_record.pendingUnseen ? 1 : 0) + 1 +
                            qreal(korvat::kontrol::summaryLines(m_record.outcome.totals).size()) + 2;
        return 24 + lines * kLineHeight;
    }

    void paintHeading()
    {
        m_painter.setFont(m_title);
        m_painter.drawText(QRectF(0, m_y, m_area.width(), 20), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Devir Kontrol Raporu"));
        // The title box is 20 points tall; the extra 4 points leave a gap below it.
        m_y += 24;
        const std::optional<QDate>& date = m_record.outcome.date;
        const QStringList facts = {
            QStringLiteral("Kaynak: %1").arg(m_record.source),
            QStringLiteral("Hedef: %1").arg(m_record.target),
            QStringLiteral("Devir tarihi: %1")
                .arg(date ? date->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("bulunamadı")),
            QStringLiteral("Stok açılış hareketleri: %1")
                .arg(korvat::kontrol::stockOptionsText(m_record.stockEntries, m_record.optionsOrigin)),
            QStringLiteral("Aktarılmayan pasif kayıtlar: %1 stok kartı, %2 cari hesap")
                .arg(m_record.outcome.totals.inactiveCards)
                .arg(m_record.outcome.totals.inactiveAccounts),
            QStringLiteral("Hedefte kaynakta olmayan kayıtlar: %1 grup, %2 stok kartı, %3 cari hesap")
                .arg(m_record.outcome.totals.groups.targetOnly)
                .arg(m_record.outcome.totals.cards.targetOnly)
                .arg(m_record.outcome.totals.accounts.targetOnly),
            QStringLiteral("Hazırlanma: %1")
                .arg(m_record.made.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))),
            m_record.outcome.differences.empty()
                ? QStringLiteral("Sonuç: hedef kaynakla uyumlu.")
                : QStringLiteral("Sonuç: %1 fark bulundu.")
                      .arg(QLocale().toString(qint64(m_record.outcome.differences.size()))),
        };
        for (const QString& fact : facts)
            paintLine(m_body, fact);
        if (m_record.pendingUnseen)
            paintLine(m_bold,
                      QStringLiteral("Hedefte henüz kaydedilmemiş satırlar vardı; kontrol onları görmedi."));
        // A blank line between the facts and the summary table.
        m_y += kLineHeight;
        paintRow(m_bold, kSummaryWidths,
                 {QString(), QStringLiteral("Kaynak"), QStringLiteral("Hedef"), QStringLiteral("Fark")});
        // Rows whose source and target differ are set in bold.
        for (const korvat::kontrol::SummaryLine& line :
             korvat::kontrol::summaryLines(m_record.outcome.totals))
            paintRow(line.differs ? m_bold : m_body, kSummaryWidths,
                     {line.label, line.source, line.target, line.difference});
        m_y += kLineHeight;
        if (!m_record.outcome.differences.empty())
            paintLine(m_bold, QStringLiteral("Farklar"));
    }

    void paintLine(const QFont& font, const QString& text)
    {
        m_painter.setFont(font);
        // Middle elision keeps both ends of a long text, such as a file path, visible within one
        // line.
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, m_area.width());
        m_painter.drawText(QRectF(0, m_y, m_area.width(), kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                           shown);
        m_y += kLineHeight;
    }

    template <std::size_t N>
    void paintRow(const QFont& font, const std::array<qreal, N>& widths, const std::array<QString, N>& cells)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font);
        qreal x = 0;
        for (std::size_t i = 0; i < N; ++i) {
            const qreal width = widths[i] * m_area.width();
            // 4 points are kept free at each cell's right as the gap between columns, and overlong
            // text is cut at its end.
            const QString shown = metrics.elidedText(cells[i], Qt::ElideRight, width - 4);
            m_painter.drawText(QRectF(x, m_y, width - 4, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                               shown);
            x += width;
        }
        m_y += kLineHeight;
        // A hairline rule under each row; the pen is then reset so text is drawn in black again.
        m_painter.setPen(QPen(Qt::lightGray, 0.3));
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_area.width(), m_y));
        m_painter.setPen(Qt::black);
    }

    // Who prepared the report, who checked it and who approved it sign here.
    void paintSignatures()
    {
        m_y += kLineHeight;
        paintRow(m_bold, kSignatureWidths,
                 {QString(), QStringLiteral("Adı soyadı"), QStringLiteral("Tarih"), QStringLiteral("İmza")});
        for (const QString& role :
             {QStringLiteral("Hazırlayan"), QStringLiteral("Kontrol Eden"), QStringLiteral("Onaylayan")}) {
            // Each role is centred in a 30-point row, leaving room to sign, with a gray rule below
            // it.
            m_painter.setFont(m_bold);
            m_painter.drawText(QRectF(0, m_y, kSignatureWidths[0] * m_area.width(), kSignatureRowHeight),
                               Qt::AlignLeft | Qt::AlignVCenter, role);
            m_y += kSignatureRowHeight;
            m_painter.setPen(QPen(Qt::gray, 0.5));
            m_painter.drawLine(QPointF(0, m_y), QPointF(m_area.width(), m_y));
            m_painter.setPen(Qt::black);
        }
    }

    void paintFooter(int page)
    {
        m_painter.setFont(m_body);
        m_painter.drawText(QRectF(0, m_area.height() - kLineHeight, m_area.width(), kLineHeight),
                           Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("Sayfa %1 / %2").arg(page).arg(m_pages));
        // Drawn in the same box as the page number but aligned left, so both share the bottom
        // line.
        m_painter.drawText(QRectF(0, m_area.height() - kLineHeight, m_area.width(), kLineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvat Devir"));
    }

    QPdfWriter& m_writer;
    const CheckRecord& m_record;
    QPainter m_painter;
    QRectF m_area;
    // Body text and bold are 8 point; the title is 13 point bold.
    QFont m_body, m_bold, m_title;
    qreal m_y = 0;
    int m_pages = 1;
};

}  // namespace

void writeCheckPdf(const QString& path, const CheckRecord& record)
{
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed run
    // leaves any earlier file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KontrolError(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        // A4 portrait with 15 mm margins on every side. paint() derives its rows per page from
        // this area.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Devir Kontrol Raporu"));
        writer.setCreator(QStringLiteral("Korvat Devir"));
        ReportPainter(writer, record).paint();
    }
    // commitWhole returns an empty string on success and otherwise a message, which is thrown as
    // the error.
    if (const QString failure = korvat::commitWhole(file, QStringLiteral("PDF dosyası %1").arg(path));
        !failure.isEmpty())
        throw KontrolError(failure);
}
