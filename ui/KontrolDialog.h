#pragma once

#include "data/domain/CompanyDetails.h"
#include "kontrol/CheckRecord.h"
#include "kontrol/ReportTexts.h"

#include <QDialog>

#include <functional>
#include <optional>

class DialogService;
class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTableWidget;

// What a check found, for the operator at the window: the summary as a
// table, every difference in a table sortable and filterable by kind, and
// the ways on from there: keep it as a CSV, keep the report as a PDF or an
// Excel workbook, or mend it.
// Before the first transfer the same dialog is the preview: every row
// missing, with the counts and totals the transfers will carry.
class KontrolDialog : public QDialog {
    Q_OBJECT

public:
    // `mend` mends the differences and gives the check made afterwards, or
    // nothing when it was not done (cancelled or failed; told by the window).
    using Mend = std::function<std::optional<korvat::kontrol::CheckRecord>()>;

    KontrolDialog(QWidget* parent, DialogService& dialogs, Mend mend);

    void setRecord(const korvat::kontrol::CheckRecord& record);
    const korvat::kontrol::CheckRecord& record() const { return m_record; }

    // Shows only the differences of one kind's label; empty for all.
    void filterByKind(const QString& label);

    QLabel* heading = nullptr;
    QTableWidget* summary = nullptr;
    QComboBox* kindFilter = nullptr;
    QTableView* differences = nullptr;
    QPushButton* csvButton = nullptr;
    QPushButton* reportButton = nullptr;
    QPushButton* mendButton = nullptr;
    QPushButton* closeButton = nullptr;
    // What was saved last, and where: the confirmation of a saved file.
    QLabel* saved = nullptr;

private:
    void showHeading(const korvat::kontrol::CheckRecord& record);
    void showSummary(const korvat::kontrol::Totals& totals);
    void showDifferences(const korvat::kontrol::Outcome& outcome);
    void saveCsv();
    void saveReport();
    // The company the report names, with its tax office, VKN, address and
    // currency: what the settings file remembers, else asked once and
    // remembered; nothing when the question is cancelled.
    std::optional<korvat::CompanyDetails> reportCompany();
    void mendDifferences();
    // Runs a file action, telling its failure in a box and its success
    // (`told`) beside the buttons.
    void runSaving(const std::function<void()>& action, const QString& told);
    void writePdf(const QString& path, const korvat::kontrol::ReportHead& head);
    QString suggestedPath(const QString& suffix) const;

    DialogService& m_dialogs;
    Mend m_mend;
    korvat::kontrol::CheckRecord m_record;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_filter = nullptr;
};
