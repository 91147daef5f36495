/*
 * Fills a check-result dialog from one record and offers the ways to keep or act on it. setRecord
 * is the entry point: it stores the record, then rebuilds a heading of text lines, a summary table
 * with source, target and difference figures, and a differences list that is sortable and
 * filterable by kind through a proxy model. The CSV and report buttons ask the dialog service for
 * a path and hand the write to runSaving, which reports a KontrolError in a box or confirms in the
 * `saved` label. The report path also needs company details, from the settings or asked once. The
 * mend button runs the injected callback and feeds any new record back through setRecord.
 */
#include "ui/KontrolDialog.h"

#include "data/domain/CompanyDetails.h"
#include "kontrol/Difference.h"
#include "kontrol/Kontrol.h"
#include "kontrol/KontrolError.h"
#include "kontrol/Report.h"
#include "kontrol/ReportPdf.h"
#include "kontrol/ReportTexts.h"
#include "kontrol/ReportWorkbook.h"
#include "kontrol/Summary.h"
#include "ui/DialogService.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using korvat::kontrol::CheckRecord;

// The dialog service is held by reference, so it must outlive the dialog; m_record stays
// default-constructed until setRecord is called.
KontrolDialog::KontrolDialog(QWidget* parent, DialogService& dialogs, Mend mend)
    : QDialog(parent), m_dialogs(dialogs), m_mend(std::move(mend))
{
    setObjectName(QStringLiteral("KontrolDialog"));
    setWindowTitle(QStringLiteral("Kontrol"));
    resize(900, 640);

    heading = new QLabel(this);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    heading->setWordWrap(true);

    summary = new QTableWidget(0, 4, this);
    summary->setHorizontalHeaderLabels(
        {QStringLiteral("Kaynak"), QStringLiteral("Hedef"), QStringLiteral("Fark"), QString()});
    // The fourth column has no header and stays hidden; showSummary fills only the first three.
    summary->setColumnHidden(3, true);
    summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    kindFilter = new QComboBox(this);
    // Six columns, matching the six texts that showDifferences appends for each difference, in the
    // same order.
    m_model = new QStandardItemModel(0, 6, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Tür"), QStringLiteral("Kod"), QStringLiteral("Ad"),
                                        QStringLiteral("Alan"), QStringLiteral("Kaynak değeri"),
                                        QStringLiteral("Hedef değeri")});
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_model);
    // Filtering looks only at column 0, the kind label, which is the text filterByKind matches
    // against.
    m_filter->setFilterKeyColumn(0);
    differences = new QTableView(this);
    differences->setModel(m_filter);
    differences->setSortingEnabled(true);
    differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    differences->horizontalHeader()->setStretchLastSection(true);
    // Index 0 is "Tümü", the first item showDifferences adds, and -1 is an empty combo; both clear
    // the filter.
    connect(kindFilter, &QComboBox::currentIndexChanged, this,
            [this](int index) { filterByKind(index <= 0 ? QString() : kindFilter->itemText(index)); });

    csvButton = new QPushButton(QStringLiteral("CSV olarak kaydet"), this);
    reportButton = new QPushButton(QStringLiteral("Rapor olarak kaydet …"), this);
    mendButton = new QPushButton(QStringLiteral("Farkları gider"), this);
    closeButton = new QPushButton(QStringLiteral("Kapat"), this);
    saved = new QLabel(this);
    saved->setObjectName(QStringLiteral("saved"));
    saved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saved->setWordWrap(true);
    connect(csvButton, &QPushButton::clicked, this, &KontrolDialog::saveCsv);
    connect(reportButton, &QPushButton::clicked, this, &KontrolDialog::saveReport);
    connect(mendButton, &QPushButton::clicked, this, &KontrolDialog::mendDifferences);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Farklar:"), this));
    filterRow->addWidget(kindFilter, 1);
    auto buttons = new QHBoxLayout;
    buttons->addWidget(csvButton);
    buttons->addWidget(reportButton);
    buttons->addStretch(1);
    buttons->addWidget(mendButton);
    buttons->addWidget(closeButton);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(summary);
    layout->addLayout(filterRow);
    layout->addWidget(differences, 1);
    layout->addWidget(saved);
    layout->addLayout(buttons);
}

// The copy kept in m_record is what the save paths and the mend callback read later, so a mended
// record replaces it here before anything is shown.
void KontrolDialog::setRecord(const CheckRecord& record)
{
    m_record = record;
    showHeading(record);
    showSummary(record.outcome.totals);
    showDifferences(record.outcome);
    // With no differences there is nothing to mend, so the button is disabled; a re-check that
    // finds some enables it again.
    mendButton->setEnabled(!record.outcome.differences.empty());
}

void KontrolDialog::showHeading(const CheckRecord& record)
{
    const korvat::kontrol::Outcome& outcome = record.outcome;
    // Counts as the report writes them, "10.000", whatever the machine's locale.
    const auto count = [](qint64 n) { return korvat::kontrol::reportLocale().toString(n); };
    QStringList lines = {
        QStringLiteral("Kaynak: %1").arg(record.source),
        QStringLiteral("Hedef: %1").arg(record.target),
        QStringLiteral("Devir tarihi: %1, stok açılış hareketleri: %2")
            .arg(outcome.date ? outcome.date->toString(QStringLiteral("dd.MM.yyyy"))
                              : QStringLiteral("bulunamadı"),
                 korvat::kontrol::stockOptionsText(record.stockEntries, record.optionsOrigin)),
        QStringLiteral("Aktarılmayan pasif kayıtlar: %1 stok kartı, %2 cari hesap")
            .arg(count(outcome.totals.inactiveCards), count(outcome.totals.inactiveAccounts)),
        QStringLiteral("Hedefte kaynakta olmayan kayıtlar: %1 grup, %2 stok kartı, %3 cari hesap")
            .arg(count(outcome.totals.groups.targetOnly), count(outcome.totals.cards.targetOnly),
                 count(outcome.totals.accounts.targetOnly)),
        QStringLiteral("Sonuç: %1.").arg(korvat::kontrol::resultText(outcome)),
    };
    // Beside the result: a carry-over that opened no stock while the source holds some.
    if (const std::optional<QString> missing = korvat::kontrol::noOpeningStockText(outcome))
        lines << *missing + QLatin1Char('.');
    // Uncommitted writes in the target were invisible to the check, so the heading says so, and
    // the PDF report is handed the same flag.
    if (record.pendingUnseen)
        lines << QStringLiteral("Hedefte henüz kaydedilmemiş satırlar var; kontrol onları görmedi.");
    heading->setText(lines.join(QLatin1Char('\n')));
}

void KontrolDialog::showSummary(const korvat::kontrol::Totals& totals)
{
    // Figures as the report writes them, whatever the machine's locale.
    const std::vector<korvat::kontrol::SummaryLine> summaryLines =
        korvat::kontrol::summaryLines(totals, korvat::kontrol::reportLocale());
    // The row count is set first so setItem has rows to fill; an item left from an earlier record
    // in the same cell is replaced.
    summary->setRowCount(int(summaryLines.size()));
    QStringList labels;
    for (int row = 0; row < int(summaryLines.size()); ++row) {
        const korvat::kontrol::SummaryLine& line = summaryLines[std::size_t(row)];
        // Each line's label becomes its row header rather than a column.
        labels << line.label;
        const QStringList cells = {line.source, line.target, line.difference};
        for (int column = 0; column < cells.size(); ++column) {
            auto item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A differing line is bolded in all three cells, not just the difference.
            if (line.differs) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            summary->setItem(row, column, item);
        }
    }
    summary->setVerticalHeaderLabels(labels);
}

void KontrolDialog::showDifferences(const korvat::kontrol::Outcome& outcome)
{
    // Old rows are dropped so that a re-check after mending replaces the list instead of adding to
    // it.
    m_model->removeRows(0, m_model->rowCount());
    QStringList kinds;
    for (const korvat::kontrol::Difference& d : outcome.differences) {
        const QString kind = korvat::kontrol::differenceLabel(d.kind, d.area);
        // Kinds are kept in first-seen order without repeats: differences of kinds A, B, A give
        // the combo "Tümü", A, B.
        if (!kinds.contains(kind))
            kinds << kind;
        QList<QStandardItem*> row;
        for (const QString& text : {kind, d.code, d.name, korvat::kontrol::fieldLabel(d.area, d.field),
                                    d.sourceValue, d.targetValue})
            row << new QStandardItem(text);
        m_model->appendRow(row);
    }
    // Signals are blocked so that clearing and refilling the combo does not run the filter on a
    // half-built list; the filter is reset explicitly below, matching the combo's fresh index 0.
    kindFilter->blockSignals(true);
    kindFilter->clear();
    kindFilter->addItem(QStringLiteral("Tümü"));
    kindFilter->addItems(kinds);
    kindFilter->blockSignals(false);
    filterByKind(QString());
}

void KontrolDialog::filterByKind(const QString& label)
{
    // The label is escaped and anchored so it matches only a whole, literal kind: "A (B)" does not
    // read as a group, and a label "A" does not also match "A (B)". An empty pattern lets every
    // row through.
    m_filter->setFilterRegularExpression(
        label.isEmpty() ? QString() : QStringLiteral("^%1$").arg(QRegularExpression::escape(label)));
}

QString KontrolDialog::suggestedPath(const QString& suffix) const
{
    // The target may carry a prefix before a colon; only the text after the last colon is used.
    // Example: "server:/data/SHOP.FDB" gives "SHOP"; with no colon, lastIndexOf gives -1, so the
    // whole text is used.
    const QString name =
        QFileInfo(m_record.target.mid(m_record.target.lastIndexOf(QLatin1Char(':')) + 1)).completeBaseName();
    // The name combines the target's base name, "-kontrol-", the check's time as yyyyMMdd-HHmm and
    // the suffix, placed in the home directory; saving one record twice suggests the same name.
    return QDir::home().filePath(
        QStringLiteral("%1-kontrol-%2.%3")
            .arg(name, m_record.made.toString(QStringLiteral("yyyyMMdd-HHmm")), suffix));
}

void KontrolDialog::runSaving(const std::function<void()>& action, const QString& told)
{
    // Cleared first so that a failed save does not leave an earlier confirmation showing.
    saved->clear();
    try {
        action();
        // The confirmation appears only when the action returns; an exception other than
        // KontrolError is not caught here and leaves the label empty.
        saved->setText(told);
    } catch (const korvat::kontrol::KontrolError& error) {
        m_dialogs.messageBox(this, QString(), error.message(), DialogButtons::Ok, DialogIcon::Error);
    }
}

void KontrolDialog::saveCsv()
{
    const std::optional<QString> path =
        m_dialogs.saveFile(this, QStringLiteral("CSV olarak kaydet"), suggestedPath(QStringLiteral("csv")),
                           QStringLiteral("CSV (*.csv)"));
    // A cancelled file dialog saves nothing and says nothing.
    if (path)
        runSaving(
            [&] {
                korvat::kontrol::writeCsv(korvat::kontrol::reportPlace(*path, QStringLiteral("CSV dosyası")),
                                          m_record.outcome);
            },
            QStringLiteral("CSV dosyası kaydedildi: %1").arg(*path));
}

void KontrolDialog::saveReport()
{
    const std::optional<QString> chosen =
        m_dialogs.saveFile(this, QStringLiteral("Rapor olarak kaydet"), suggestedPath(QStringLiteral("xlsx")),
                           QStringLiteral("Excel çalışma kitabı (*.xlsx);;PDF (*.pdf)"));
    if (!chosen)
        return;
    // Only the typed suffix decides the format, not the chosen filter: ".pdf" in any case writes a
    // PDF, ".xlsx" is kept, and anything else gets ".xlsx" appended, so "rapor.txt" becomes
    // "rapor.txt.xlsx".
    const bool pdf = chosen->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    const QString path = pdf || chosen->endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)
                             ? *chosen
                             : *chosen + QStringLiteral(".xlsx");
    // The company is resolved after the path is chosen; cancelling its question abandons the save
    // without a message.
    const std::optional<korvat::CompanyDetails> company = reportCompany();
    if (!company)
        return;
    korvat::kontrol::ReportHead head;
    head.company = korvat::kontrol::companyName(company->name, m_record.target);
    head.source = m_record.source;
    head.target = m_record.target;
    head.details = *company;
    // The lambda captures locals by reference, which holds because runSaving calls it before
    // returning.
    runSaving(
        [&] {
            // Korvat_Kontrol's rule: a link is written through, nothing but a file replaced.
            if (pdf)
                writePdf(korvat::kontrol::reportPlace(path, QStringLiteral("PDF dosyası")), head);
            else
                korvat::kontrol::writeWorkbook(
                    korvat::kontrol::reportPlace(path, QStringLiteral("Excel dosyası")), head,
                    m_record.outcome);
        },
        QStringLiteral("Rapor kaydedildi: %1").arg(path));
}

// The progress dialog starts with range 0 to 0, a busy bar, until the page count is known; with no
// cancel button, writing cannot be stopped from it, and a 300 ms minimum duration keeps it hidden
// for quick reports.
void KontrolDialog::writePdf(const QString& path, const korvat::kontrol::ReportHead& head)
{
    // A large carry-over's PDF takes a while: its pages counted, then
    // painted, told on a bar, the window painted and moved between pages.
    QProgressDialog progress(QStringLiteral("PDF hazırlanıyor …"), QString(), 0, 0, this);
    progress.setObjectName(QStringLiteral("pdfProgress"));
    progress.setWindowTitle(QStringLiteral("Rapor olarak kaydet"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(300);
    const QLocale& turkish = korvat::kontrol::reportLocale();
    korvat::kontrol::writeReportPdf(
        path, head, m_record.outcome, m_record.pendingUnseen, [&](int page, int pages) {
            // A page total of zero marks the counting pass, where only the pages counted so far
            // are shown; after that the bar gets its maximum.
            if (pages == 0) {
                progress.setLabelText(
                    QStringLiteral("PDF hazırlanıyor: %1 sayfa").arg(turkish.toString(page)));
            } else {
                progress.setLabelText(QStringLiteral("PDF yazılıyor: sayfa %1 / %2")
                                          .arg(turkish.toString(page), turkish.toString(pages)));
                progress.setMaximum(pages);
                // The value is capped one below the maximum because a progress dialog reaching its
                // maximum resets and closes itself; for 12 pages, page 12 shows 11 on the bar
                // while the label reads 12 / 12.
                progress.setValue(std::min(page, pages - 1));
            }
            // Events are processed on each page so the window repaints and can be moved while the
            // PDF is written on this thread.
            QCoreApplication::processEvents();
        });
}

std::optional<korvat::CompanyDetails> KontrolDialog::reportCompany()
{
    // A stored company name settles it with no question.
    korvat::CompanyDetails details = korvat::company_settings::read();
    if (!details.name.isEmpty())
        return details;

    // Otherwise the form is prefilled with the stored tax office, number, address and currency,
    // while the name field starts blank.
    QDialog question(this);
    question.setWindowTitle(QStringLiteral("Firma bilgileri"));
    const auto field = [&question](const char* name, const QString& text) {
        auto edit = new QLineEdit(text, &question);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    QLineEdit* name = field("company", QString());
    QLineEdit* taxOffice = field("taxOffice", details.taxOffice);
    QLineEdit* taxNumber = field("taxNumber", details.taxNumber);
    QLineEdit* address = field("address", details.address);
    QLineEdit* currency = field("currency", details.currency);
    auto answers = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &question);
    connect(answers, &QDialogButtonBox::accepted, &question, &QDialog::accept);
    connect(answers, &QDialogButtonBox::rejected, &question, &QDialog::reject);
    auto form = new QFormLayout;
    form->addRow(QStringLiteral("Firma / mağaza:"), name);
    form->addRow(QStringLiteral("Vergi dairesi:"), taxOffice);
    form->addRow(QStringLiteral("VKN:"), taxNumber);
    form->addRow(QStringLiteral("Adres:"), address);
    form->addRow(QStringLiteral("Para birimi:"), currency);
    auto layout = new QVBoxLayout(&question);
    layout->addWidget(new QLabel(QStringLiteral("Raporun başında yazılacak firma bilgileri (bir kez sorulur, "
                                                "programın ayarlarında saklanır; Korvat_Kontrol da okur):"),
                                 &question));
    layout->addLayout(form);
    layout->addWidget(answers);
    m_dialogs.runDialog(question);
    // Cancelling returns nothing, so saveReport stops without writing.
    if (question.result() != QDialog::Accepted)
        return std::nullopt;
    details.name = name->text().trimmed();
    details.taxOffice = taxOffice->text().trimmed();
    details.taxNumber = taxNumber->text().trimmed();
    details.address = address->text().trimmed();
    // A blank currency falls back to "TL".
    details.currency =
        currency->text().trimmed().isEmpty() ? QStringLiteral("TL") : currency->text().trimmed();
    // Kept only with a name: the question comes again until one is given.
    if (!details.name.isEmpty())
        korvat::company_settings::write(details);
    // Details with an empty name are still returned, so this one report is written; only keeping
    // them is skipped.
    return details;
}

void KontrolDialog::mendDifferences()
{
    // Without a callback the mend button does nothing.
    if (!m_mend)
        return;
    // No record means the mend was not done, so the current list stays; a new record replaces
    // every part of the display through setRecord.
    if (const std::optional<CheckRecord> after = m_mend())
        setRecord(*after);
}
