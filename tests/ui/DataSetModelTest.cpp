/*
 * Checks that DataSetModel and GridBinding mirror a data set: the source holds 60 groups and the
 * target 3. As the data set is walked or fetched, rows are announced by rowsInserted and
 * rowsRemoved rather than by a reset. The vertical header marks the current row as browsed,
 * inserted or edited. QtTest runs init before each case, which builds both databases and then the
 * data module, and cleanup after, which drops them. Bound grids put their errors into m_errors and
 * their questions into m_questions, and answer those questions from m_answers. Many cases attach a
 * QAbstractItemModelTester, so each signal the model emits is checked for consistency.
 */
#include "ui/DataSetModel.h"
#include "data/domain/u_dm.h"
#include "tests/fixtures/TestWorkspace.h"
#include "tests/ui/UiTest.h"
#include "ui/GridBinding.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <deque>
#include <memory>

using namespace korvat;
using namespace korvat::test;

namespace {

// More rows than a small grid or a small batch fetches, so tests can assert that fetching stopped
// short of all of them.
constexpr int sourceGroups = 60;
// The target's groups are rows 0 to 2, named "Hedef 1" to "Hedef 3" with GRUBU_ID 1 to 3, as the
// later assertions on row 0 and GRUBU_ID 2 rely on.
constexpr int targetGroups = 3;

// Columns of DBGrid1 and DBGrid3: GRUBU_ID, GRUBU, SIRA_NO, KISA_YOL.
constexpr int idColumn = 0;
// The GRUBU column, into which the editing tests type names.
constexpr int nameColumn = 1;
// SIRA_NO: source groups hold id*10 here, so row 41 (group 42) shows 420.
constexpr int orderColumn = 2;

// Rethrows the captured exception to read it back as text. A DataError gives its own message and
// anything else a fixed marker, so an unexpected exception type shows up as a failed comparison of
// m_errors instead of escaping the handler.
QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DataError& dataError) {
        return dataError.message();
    } catch (...) {
        return u"<not a data error>"_s;
    }
}

// The target's groups opened, in a model as DBGrid3 shows them whose every
// change a model tester checks.
struct TargetGroupsModel : DataSetModel {
    // The comma expression opens the data set before the DataSetModel base is constructed, so the
    // model is built on an already open set with its rows present.
    explicit TargetGroupsModel(EditableDataSet& groups)
        : DataSetModel((groups.open(), groups), DBGrid3Columns())
    {
    }
    // Members are constructed after the base and destroyed before it, so the tester watches a
    // fully built model and stops watching before the model goes.
    QAbstractItemModelTester tester{this, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// The cells of one model row as the grid shows them.
QStringList rowText(const QAbstractItemModel& model, int row)
{
    QStringList cells;
    // Default display role for each column; a field with no value reads as an empty string.
    for (int c = 0; c < model.columnCount(); ++c)
        cells << model.index(row, c).data().toString();
    return cells;
}

}  // namespace

// Each private slot is a test case, run between init and cleanup, so every case starts from newly
// created databases and a data module with nothing opened.
class DataSetModelTest : public QObject {
    Q_OBJECT

private:
    // Owns both test databases and the data module; dm() and the data sets it reaches are valid
    // only while this is set.
    std::unique_ptr<TestWorkspace> m_workspace;
    // Error texts in the order they were reported; most cases only check it stays empty.
    QStringList m_errors;
    // Every confirmation question asked, whether the answer was yes or no, so a case can prove a
    // question was never asked.
    QStringList m_questions;
    // Answers consumed from the front; once empty, every further question is answered false, so a
    // case that queues nothing never confirms a delete.
    std::deque<bool> m_answers;

    Tdm& dm() { return *m_workspace->dataModule; }

    // The source is attached on demand, so its group query can only be opened after attachSource.
    void openSourceGroups() { m_workspace->attachSource().qryGrubu.open(); }

    // The lambda captures this, so it must not outlive the test object; each error is turned into
    // text by messageOf.
    DataSetModel::ErrorHandler errorCollector()
    {
        return [this](std::exception_ptr error) { m_errors << messageOf(error); };
    }

    // The first member collects errors. The second records the question and pops the next queued
    // answer, or refuses when none is queued.
    GridActions actions()
    {
        return {errorCollector(), [this](const QString& question) {
                    m_questions << question;
                    if (m_answers.empty())
                        return false;
                    const bool answer = m_answers.front();
                    m_answers.pop_front();
                    return answer;
                }};
    }

    // A small grid on screen: a few rows fit, far fewer than the source holds.
    std::unique_ptr<QTableView> shownView()
    {
        auto view = std::make_unique<QTableView>();
        // 420 by 160 leaves room for only a handful of rows, far below sourceGroups, so fetching
        // by visible size can be measured.
        view->resize(420, 160);
        view->show();
        // Only warns; the cases that depend on the viewport's real size assert on it themselves.
        if (!QTest::qWaitForWindowExposed(view.get()))
            qWarning("grid not exposed");
        return view;
    }

    // Lets the view's delayed layout and fetching run to rest.
    static void settle()
    {
        // Several short waits instead of one, so events posted while earlier ones are handled,
        // such as a fetch set off by a layout pass, also run.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
    }

    // A grid on screen bound as the window binds DBGrid1 to the source's
    // groups or DBGrid3 to the target's, the groups opened once it is shown.
    struct ShownGrid {
        std::unique_ptr<QTableView> view;
        // Declared after view, so the binding is destroyed first and lets go of the view while it
        // still exists.
        std::unique_ptr<GridBinding> binding;
        // Refers into the model the binding owns; it stays valid only as long as binding does.
        DataSetModel& model;
    };
    // The view is shown first and the set opened before binding. With source true, qryGrubu is
    // bound through Ds_qryGrubu with DBGrid1's columns; otherwise Q_Grubu is bound through
    // Ds_Q_Grubu with DBGrid3's columns.
    ShownGrid shownGrid(bool source)
    {
        auto view = shownView();
        if (source)
            openSourceGroups();
        else
            dm().Q_Grubu.open();
        auto binding = std::make_unique<GridBinding>(view.get(), source ? dm().Ds_qryGrubu : dm().Ds_Q_Grubu,
                                                     source ? DBGrid1Columns() : DBGrid3Columns(), actions());
        // Taken before binding is moved into the struct; moving a unique_ptr leaves its object
        // where it is, so the reference still holds.
        DataSetModel& model = *binding->model();
        return {std::move(view), std::move(binding), model};
    }
    ShownGrid sourceGrid() { return shownGrid(true); }
    ShownGrid targetGrid() { return shownGrid(false); }

private slots:
    // The databases are built in an inner block, so both TestDatabase objects are gone before
    // createDataModule runs.
    void init()
    {
        m_workspace = std::make_unique<TestWorkspace>();
        {
            TestDatabase source = m_workspace->createSource();
            for (int id = 1; id <= sourceGroups; ++id)
                addGroup(source, id, {{u"GRUBU"_s, u"Grup %1"_s.arg(id)}, {u"SIRA_NO"_s, id * 10}});
            TestDatabase target = m_workspace->createTarget();
            addGroups(target, targetGroups, u"Hedef");
            // With the generator at 100, the first key generated for a posted new row is 101, as
            // the insert tests expect.
            target.setGenerator(QString::fromLatin1(kGrubuGenerator), 100);
        }
        m_workspace->createDataModule();
        // The lists belong to the test object, not the workspace, so without clearing they would
        // carry the previous case's errors, questions and answers.
        m_errors.clear();
        m_questions.clear();
        m_answers.clear();
    }

    void cleanup() { m_workspace.reset(); }

    void aWalkedAndClosedQueryKeepsTheModelConsistent()
    {
        openSourceGroups();
        DataSetModel model(dm().qryGrubu, DBGrid1Columns());
        // Batches of three keep the fetched rows well below 60 while the tester probes, so
        // canFetchMore stays true until the walk below.
        model.setBatchSize([] { return 3; });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(nameColumn, Qt::Horizontal).toString(), u"GRUBU"_s);
        // The tester itself asks for more rows, a batch at a time.
        QCOMPARE(model.rowCount(), dm().qryGrubu.recordCount());
        QVERIFY(model.rowCount() < sourceGroups);

        // Each next past the fetched rows makes the query fetch more, and the model grows with it
        // without any fetchMore call, reaching all 60.
        dm().qryGrubu.first();
        while (!dm().qryGrubu.eof())
            dm().qryGrubu.next();
        QCOMPARE(model.rowCount(), sourceGroups);
        QVERIFY(!model.canFetchMore({}));
        // Row 41 is group 42: its id, "Grup 42", SIRA_NO 420 and an empty KISA_YOL.
        QCOMPARE(rowText(model, 41), (QStringList{u"42"_s, u"Grup 42"_s, u"420"_s, QString()}));
        // The walk left the set on the last of the 60 rows, so the browse mark is there and not on
        // the row above.
        QCOMPARE(model.headerData(sourceGroups - 1, Qt::Vertical).toString(), DataSetModel::browseMark);
        QCOMPARE(model.headerData(sourceGroups - 2, Qt::Vertical).toString(), QString());

        QSignalSpy moved(&model, &DataSetModel::currentRowMoved);
        // Closing announces the current row as -1 and empties the rows. The column count stays 4
        // because the column list, not the open set, defines the columns.
        dm().qryGrubu.close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 4);
        QVERIFY(!model.canFetchMore({}));
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved[0][0].toInt(), -1);

        // Reopening shows only what the query fetched on opening, starting again at group 1.
        dm().qryGrubu.open();
        QCOMPARE(model.rowCount(), dm().qryGrubu.rowsShown());
        QCOMPARE(model.index(0, idColumn).data().toString(), u"1"_s);
    }

    void walkingAnnouncesEachNewRowAloneWithoutAReset()
    {
        openSourceGroups();
        DataSetModel model(dm().qryGrubu, DBGrid1Columns());
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy marks(&model, &QAbstractItemModel::headerDataChanged);

        // Each step past the fetched rows brings in one more row, which the model inserts alone;
        // ten steps give ten insertions, at rows 1 to 10.
        for (int step = 1; step <= 10; ++step)
            dm().qryGrubu.next();

        QCOMPARE(inserted.count(), 10);
        for (int i = 0; i < inserted.count(); ++i) {
            QCOMPARE(inserted[i][1].toInt(), i + 1);
            QCOMPARE(inserted[i][2].toInt(), i + 1);
        }
        QCOMPARE(resets.count(), 0);
        // Only the row left and the row reached are repainted in the indicator.
        QCOMPARE(marks.count(), 20);
        // Two header changes per step, for the row left and the row reached; the tenth step
        // reaches row 10.
        QCOMPARE(marks.last()[1].toInt(), 10);
        QCOMPARE(marks.last()[2].toInt(), 10);
        QCOMPARE(model.headerData(10, Qt::Vertical).toString(), DataSetModel::browseMark);
        QCOMPARE(model.headerData(9, Qt::Vertical).toString(), QString());
    }

    void fetchMoreTakesOneBatchAndAnnouncesItOnce()
    {
        openSourceGroups();
        DataSetModel model(dm().qryGrubu, DBGrid1Columns());
        // Seven per batch: one fetchMore adds rows 1 to 7 to the single row fetched on opening,
        // making 8, and leaves the current row at 0.
        model.setBatchSize([] { return 7; });
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(inserted[0][2].toInt(), 7);
        QCOMPARE(dm().qryGrubu.recordCount(), 8);
        QCOMPARE(model.rowCount(), 8);
        QCOMPARE(dm().qryGrubu.currentRow(), 0);

        // The remaining 52 rows come in seven batches of 7 plus one of 3, eight more calls, for
        // nine insert signals in all.
        while (model.canFetchMore({}))
            model.fetchMore({});
        QCOMPARE(model.rowCount(), sourceGroups);
        QCOMPARE(inserted.count(), 9);
    }

    void aShownGridFetchesItsRowsAtOpeningAndMoreWhenScrolled()
    {
        auto view = shownView();
        // Bound before the query opens, so the model fetches at opening for this view's size.
        GridBinding binding(view.get(), dm().Ds_qryGrubu, DBGrid1Columns(), actions());
        openSourceGroups();

        const int fetched = dm().qryGrubu.recordCount();
        const int rowHeight = view->verticalHeader()->defaultSectionSize();
        // Rows that fit, rounded up. For example, a 130-pixel viewport with 30-pixel rows gives
        // (130 + 29) / 30 = 5; one row more than that is also accepted.
        const int fit = (view->viewport()->height() + rowHeight - 1) / rowHeight;
        QVERIFY2(fetched >= fit && fetched <= fit + 1,
                 qPrintable(u"%1 rows fetched, %2 fit"_s.arg(fetched).arg(fit)));
        QCOMPARE(binding.model()->rowCount(), fetched);
        // The view finds its rows there and asks for no more until scrolled.
        settle();
        QCOMPARE(dm().qryGrubu.recordCount(), fetched);

        // Scrolling to the bottom makes the view ask for more, one batch and not the whole source.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        settle();
        QVERIFY(dm().qryGrubu.recordCount() > fetched);
        QVERIFY(dm().qryGrubu.recordCount() < sourceGroups);
        QCOMPARE(binding.model()->rowCount(), dm().qryGrubu.recordCount());
    }

    void aGridOnAPageNotShownFetchesWhatThePageWillShow()
    {
        // The grid sits on the second tab, which is not current when the query opens, so its
        // widget has no final size yet.
        QTabWidget pages;
        QWidget* shown = new QWidget;
        QWidget* hidden = new QWidget;
        pages.addTab(shown, u"Cari"_s);
        pages.addTab(hidden, u"Grubu"_s);
        auto* layout = new QVBoxLayout(hidden);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new QTableView;
        layout->addWidget(view);
        pages.resize(420, 260);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        GridBinding binding(view, dm().Ds_qryGrubu, DBGrid1Columns(), actions());

        openSourceGroups();
        const int fetched = dm().qryGrubu.recordCount();
        // More than one row and fewer than all: the hidden grid was fetched neither as empty nor
        // completely.
        QVERIFY(fetched > 1 && fetched < sourceGroups);

        // Once the page shows, the grid's real size agrees with what was fetched for it.
        pages.setCurrentWidget(hidden);
        settle();
        // Showing the page fetches nothing more.
        QCOMPARE(dm().qryGrubu.recordCount(), fetched);
        const int rowHeight = view->verticalHeader()->defaultSectionSize();
        const int fit = (view->viewport()->height() + rowHeight - 1) / rowHeight;
        QVERIFY2(fetched >= fit && fetched <= fit + 1,
                 qPrintable(u"%1 rows fetched, %2 fit"_s.arg(fetched).arg(fit)));
    }

    void aGridWithoutAListShowsEveryFieldOnlyWhileOpen()
    {
        // An empty column list: the model takes its columns from the open set, all of the table's
        // fields in order, each with width 0, and has none while the set is closed.
        DataSetModel model(dm().Q_Cari, {});
        QCOMPARE(model.columnCount(), 0);

        dm().Q_Cari.open();
        const QStringList columns = tableDef(QString::fromLatin1(kCariTable)).columnNames();
        QCOMPARE(model.columnCount(), columns.size());
        for (int c = 0; c < model.columnCount(); ++c) {
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), columns[c]);
            QCOMPARE(model.columnWidth(c), 0);
        }

        dm().Q_Cari.close();
        QCOMPARE(model.columnCount(), 0);
        QCOMPARE(model.rowCount(), 0);
    }

    void listedColumnsKeepTheirWidthsAndAMissingFieldStaysEmpty()
    {
        // A listed width of 0 leaves that section at the header's default size; YOK_ALAN is a
        // field the groups query does not hold.
        static constexpr GridColumn columns[] = {{"GRUBU", 120}, {"YOK_ALAN", 0}};
        QTableView view;
        GridBinding binding(&view, dm().Ds_Q_Grubu, columns, actions());
        const QHeaderView* titles = view.horizontalHeader();
        // Widths are applied at binding time, before the set opens, and a listed column stays
        // resizable by the operator.
        QCOMPARE(titles->sectionSize(0), 120);
        QCOMPARE(titles->sectionSize(1), titles->defaultSectionSize());
        QCOMPARE(titles->sectionResizeMode(0), QHeaderView::Interactive);

        dm().Q_Grubu.open();
        const DataSetModel& model = *binding.model();
        QCOMPARE(titles->sectionSize(0), 120);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"YOK_ALAN"_s);
        // Column 0 is GRUBU in this list, so it shows the first target name.
        QCOMPARE(model.index(0, 0).data().toString(), u"Hedef 1"_s);
        // The missing field gives no data and cannot be edited.
        QVERIFY(!model.index(0, 1).data().isValid());
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    }

    void sourceGridsNeitherEditNorDelete()
    {
        auto [view, binding, model] = sourceGrid();
        const int rows = model.rowCount();

        // The source grid refuses edits: the flag is absent, setData fails and the cell keeps its
        // value.
        QVERIFY(!(model.flags(model.index(0, nameColumn)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(0, nameColumn), u"Yeni"_s));
        QCOMPARE(model.index(0, nameColumn).data().toString(), u"Grup 1"_s);

        // A yes is queued so that a delete, if it were asked, would go through; the empty question
        // list shows it was never asked.
        m_answers = {true};
        QTest::keyClick(view.get(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(m_questions.isEmpty());
        QCOMPARE(model.rowCount(), rows);
        QVERIFY(m_errors.isEmpty());
        m_answers.clear();
    }

    void anAppendedRowShowsTheInsertMarkUntilItIsPosted()
    {
        TargetGroupsModel model(dm().Q_Grubu);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // The new row comes after the three open rows, at row 3, and takes the insert mark from
        // row 0.
        dm().Q_Grubu.append();
        QCOMPARE(model.rowCount(), targetGroups + 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), targetGroups);
        QCOMPARE(model.headerData(targetGroups, Qt::Vertical).toString(), DataSetModel::insertMark);
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QString());
        // All four cells of the new row are empty before any field is set.
        QCOMPARE(rowText(model, targetGroups), QStringList(4, QString()));
        // The rows above still show their own values, not the new row's.
        QCOMPARE(model.index(0, nameColumn).data().toString(), u"Hedef 1"_s);

        // Setting a field on the data set is announced to the model as a change on the new row.
        dm().Q_Grubu.fieldByName(u"GRUBU").setAsString(u"Yeni grup"_s);
        QCOMPARE(model.index(targetGroups, nameColumn).data().toString(), u"Yeni grup"_s);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last()[0].toModelIndex().row(), targetGroups);

        // Posting keeps the row where it is without inserting it again, and the row gets key 101
        // from the generator.
        dm().Q_Grubu.post();
        QCOMPARE(model.rowCount(), targetGroups + 1);
        QCOMPARE(model.headerData(targetGroups, Qt::Vertical).toString(), DataSetModel::browseMark);
        QCOMPARE(model.index(targetGroups, idColumn).data().toString(), u"101"_s);
        QCOMPARE(inserted.count(), 1);
    }

    void typedTextIsSetThroughTheFieldAndABadOneReported()
    {
        dm().Q_Grubu.open();
        // All rows are fetched first, so the rows the test indexes exist in the model.
        dm().Q_Grubu.fetchAll();
        DataSetModel model(dm().Q_Grubu, DBGrid3Columns());
        model.setErrorHandler(errorCollector());
        const QModelIndex order = model.index(1, orderColumn);

        QVERIFY(model.flags(order) & Qt::ItemIsEditable);
        // Text that is not an integer fails: one error is reported in the field's own wording and
        // the cell stays empty.
        QVERIFY(!model.setData(order, u"abc"_s));
        QCOMPARE(m_errors, QStringList{u"'abc' is not a valid integer value for field 'SIRA_NO'"_s});
        QCOMPARE(order.data().toString(), QString());

        // An editor closed on the text it opened with changes nothing.
        QVERIFY(model.setData(model.index(2, nameColumn), u"Hedef 3"_s));
        // The set moved to row 2 but stayed in Browse, because the text matched the value.
        QCOMPARE(dm().Q_Grubu.currentRow(), 2);
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Browse);

        // A valid integer moves the set to row 1 and puts it in Edit, and that row shows the edit
        // mark.
        QVERIFY(model.setData(order, u"12"_s));
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Edit);
        QCOMPARE(dm().Q_Grubu.currentRow(), 1);
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), DataSetModel::editMark);
        QCOMPARE(order.data().toString(), u"12"_s);
    }

    void theViewFollowsTheDataSetAndTheDataSetTheView()
    {
        auto [view, binding, model] = sourceGrid();
        settle();
        QCOMPARE(view->currentIndex().row(), 0);

        // Thirty steps take the set beyond the rows the small view fetched; the view follows to
        // row 30 and scrolls it into sight.
        for (int step = 0; step < 30; ++step)
            dm().qryGrubu.next();
        QCOMPARE(view->currentIndex().row(), 30);
        QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));

        // The other way round: moving the view's current index moves the set to row 4, which is
        // group 5.
        view->setCurrentIndex(model.index(4, nameColumn));
        QCOMPARE(dm().qryGrubu.currentRow(), 4);
        QCOMPARE(dm().qryGrubu.fieldByName(u"GRUBU").asString(), u"Grup 5"_s);
        QVERIFY(m_errors.isEmpty());
    }

    void aViewFollowingLaterCatchesUpAfterItsDelayOrWhenTheModeEnds()
    {
        auto [view, binding, model] = sourceGrid();
        settle();

        binding->setFollowingLater(true);
        for (int step = 0; step < 10; ++step)
            dm().qryGrubu.next();
        // Handling pending events alone does not move the view while it follows later.
        QCoreApplication::processEvents();
        QCOMPARE(view->currentIndex().row(), 0);
        // After catchUpDelayMs has passed, the view jumps to the set's row 10.
        QTest::qWait(GridBinding::catchUpDelayMs + 100);
        QCOMPARE(view->currentIndex().row(), 10);

        dm().qryGrubu.next();
        // Ending the mode catches up at once, to row 11, and later moves are followed immediately
        // again.
        binding->setFollowingLater(false);
        QCOMPARE(view->currentIndex().row(), 11);
        dm().qryGrubu.next();
        QCOMPARE(view->currentIndex().row(), 12);
        QCOMPARE(dm().qryGrubu.currentRow(), 12);
    }

    void heldRowsAreShownAtOnceAndADroppedOneNever()
    {
        TargetGroupsModel model(dm().Q_Grubu);
        QSignalSpy held(&model, &DataSetModel::rowsHeld);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        // While rows are held, appended and posted rows stay out of the model.
        model.setHoldingRows(true);
        for (int i = 0; i < 3; ++i) {
            dm().Q_Grubu.append();
            dm().Q_Grubu.post();
        }
        dm().Q_Grubu.append();
        dm().Q_Grubu.cancel();  // never shown, so never removed from the views
        // The three posted rows are held and rowsHeld fires once for them, not once per row.
        QCOMPARE(model.rowCount(), targetGroups);
        QCOMPARE(held.count(), 1);

        // Held rows are shown in one insertion; the last of them got key 103 from the generator.
        model.showHeldRows();
        QCOMPARE(model.rowCount(), targetGroups + 3);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.index(targetGroups + 2, idColumn).data().toString(), u"103"_s);

        // A row appended while holding is shown when holding ends, with the insert mark.
        dm().Q_Grubu.append();
        model.setHoldingRows(false);
        QCOMPARE(model.rowCount(), targetGroups + 4);
        QCOMPARE(model.headerData(targetGroups + 3, Qt::Vertical).toString(), DataSetModel::insertMark);
    }

    void movingToAnotherRowInTheViewPostsTheEditedRow()
    {
        auto [view, binding, model] = targetGrid();

        // Setting a value through the model puts the set in Edit on row 0.
        QVERIFY(model.setData(model.index(0, nameColumn), u"Değişti"_s));
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Edit);

        // Moving the view to row 1 posts row 0's edit, and the browse mark moves with it.
        view->setCurrentIndex(model.index(1, nameColumn));
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Browse);
        QCOMPARE(dm().Q_Grubu.currentRow(), 1);
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QString());
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), DataSetModel::browseMark);

        // After the commit the model has no rows, and the database holds the new name for GRUBU_ID
        // 1.
        dm().IBTransaction1.commit();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(m_workspace->committedValue(u"select GRUBU from T_GRUBU where GRUBU_ID = 1"_s).toString(),
                 u"Değişti"_s);
        QVERIFY(m_errors.isEmpty());
    }

    void aFailedPostKeepsTheViewOnThePendingRow()
    {
        auto [view, binding, model] = targetGrid();

        dm().Q_Grubu.append();
        // Appending moves the view to the new row, row 3.
        QCOMPARE(view->currentIndex().row(), targetGroups);
        // The key of the first row again: the server refuses the insert.
        QVERIFY(model.setData(model.index(targetGroups, idColumn), u"1"_s));

        // Leaving the row tries to post it. The duplicate key fails with one error, the set stays
        // in Insert on row 3 and the view is moved back there.
        view->setCurrentIndex(model.index(0, idColumn));
        QCOMPARE(m_errors.size(), 1);
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Insert);
        QCOMPARE(dm().Q_Grubu.currentRow(), targetGroups);
        // QTRY_COMPARE waits, because the view may return to the row only after queued events have
        // run.
        QTRY_COMPARE(view->currentIndex().row(), targetGroups);
        QCOMPARE(model.headerData(targetGroups, Qt::Vertical).toString(), DataSetModel::insertMark);
    }

    void keyDownBelowTheLastRowAppendsOneNewRow()
    {
        auto [view, binding, model] = targetGrid();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // Down among existing rows only moves the set; it stays in Browse.
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(dm().Q_Grubu.currentRow(), 1);
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Browse);

        view->setCurrentIndex(model.index(targetGroups - 1, idColumn));
        // Down on the last row appends a new row and puts the set in Insert.
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Insert);
        QCOMPARE(model.rowCount(), targetGroups + 1);
        QCOMPARE(view->currentIndex().row(), targetGroups);
        QCOMPARE(model.headerData(targetGroups, Qt::Vertical).toString(), DataSetModel::insertMark);

        // A blank new row gets no second one below it, nor is it replaced.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(model.rowCount(), targetGroups + 1);
        QCOMPARE(removed.count(), 0);

        // Leaving the blank row drops it.
        QTest::keyClick(view.get(), Qt::Key_Up);
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Browse);
        QCOMPARE(model.rowCount(), targetGroups);
        QCOMPARE(view->currentIndex().row(), targetGroups - 1);
        QVERIFY(m_errors.isEmpty());
    }

    void aRowEnteredBelowTheLastIsInsertedWithAGeneratorKey()
    {
        auto [view, binding, model] = targetGrid();

        view->setCurrentIndex(model.index(targetGroups - 1, idColumn));
        // Down on the last row starts a new row; the name is typed into it and Up leaves it.
        QTest::keyClick(view.get(), Qt::Key_Down);
        QVERIFY(model.setData(model.index(targetGroups, nameColumn), u"Yeni Grup"_s));
        QTest::keyClick(view.get(), Qt::Key_Up);  // leaving the row posts it
        QCOMPARE(dm().Q_Grubu.state(), DataSetState::Browse);
        // Posting gave the row key 101 from the generator.
        QCOMPARE(model.data(model.index(targetGroups, idColumn)).toString(), u"101"_s);

        // commitRetaining writes the row and keeps the transaction open.
        dm().IBTransaction1.commitRetaining();
        QCOMPARE(m_workspace->committedValue(u"select GRUBU from T_GRUBU where GRUBU_ID = 101"_s).toString(),
                 u"Yeni Grup"_s);
        QVERIFY(m_errors.isEmpty());
    }

    void keyDownOnTheLastFetchedRowFetchesTheNext()
    {
        auto [view, binding, model] = sourceGrid();
        settle();
        const int fetched = dm().qryGrubu.recordCount();
        QVERIFY(fetched < sourceGroups);

        // The view moves to the last row fetched, which is not the last row of the source.
        view->setCurrentIndex(model.index(fetched - 1, idColumn));
        // Down there fetches the next row and moves onto it instead of appending.
        QTest::keyClick(view.get(), Qt::Key_Down);
        QCOMPARE(dm().qryGrubu.currentRow(), fetched);
        QVERIFY(dm().qryGrubu.recordCount() > fetched);
        QCOMPARE(view->currentIndex().row(), fetched);
    }

    void ctrlDeleteAsksAndDeletesOnlyOnOk()
    {
        auto [view, binding, model] = targetGrid();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        view->setCurrentIndex(model.index(1, nameColumn));

        // With No as the answer, the question is asked once and nothing is removed.
        m_answers = {false};
        QTest::keyClick(view.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_questions, QStringList{u"Delete record?"_s});
        QCOMPARE(model.rowCount(), targetGroups);
        QCOMPARE(removed.count(), 0);

        // With Yes as the answer, the question is asked again and row 1 alone is removed.
        m_answers = {true};
        QTest::keyClick(view.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(m_questions.size(), 2);
        QCOMPARE(model.rowCount(), targetGroups - 1);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed[0][1].toInt(), 1);
        QCOMPARE(removed[0][2].toInt(), 1);
        // The row below takes the deleted one's place, in the data set and in the view.
        QCOMPARE(dm().Q_Grubu.currentRow(), 1);
        QCOMPARE(view->currentIndex().row(), 1);
        QCOMPARE(model.index(1, nameColumn).data().toString(), u"Hedef 3"_s);
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), DataSetModel::browseMark);
        QVERIFY(m_errors.isEmpty());

        // Two groups are left after the commit, and group 2 is gone.
        dm().IBTransaction1.commit();
        QCOMPARE(m_workspace->committedCount(u"T_GRUBU"_s), qint64(targetGroups - 1));
        QVERIFY(m_workspace->committed(u"select 1 from T_GRUBU where GRUBU_ID = 2"_s).isEmpty());
    }

    void theDataSetStaysPutWhileADeletedRowLeavesTheView()
    {
        {
            // Groups 4 to 40 are added, so the target holds more rows than the grid fetches.
            TestDatabase target = m_workspace->attachTarget();
            addGroups(target, 40 - targetGroups, u"Hedef", targetGroups + 1);
        }
        auto [view, binding, model] = targetGrid();
        settle();
        // No model tester here: it fetches rows itself whenever the model signals.
        const int fetched = dm().Q_Grubu.recordCount();
        // At least three rows and not all of them, so the deleted row lies near the end of what
        // was fetched.
        QVERIFY(fetched >= 3 && !dm().Q_Grubu.allFetched());

        // The second-to-last fetched row, so the row below it is already fetched.
        const int deleted = fetched - 2;
        view->setCurrentIndex(model.index(deleted, nameColumn));
        QSignalSpy moves(&model, &DataSetModel::currentRowMoved);
        m_answers = {true};
        QTest::keyClick(view.get(), Qt::Key_Delete, Qt::ControlModifier);

        // The view moving its current index off the removed row is not the
        // operator's move: the data set goes nowhere but to the row that
        // takes the deleted one's place.
        QCOMPARE(moves.count(), 1);
        // The single move goes to the deleted row's index, which now holds the next row.
        QCOMPARE(moves[0][0].toInt(), deleted);
        QCOMPARE(model.rowCount(), dm().Q_Grubu.rowsShown());
        QCOMPARE(dm().Q_Grubu.currentRow(), deleted);
        QCOMPARE(view->currentIndex().row(), deleted);
        // Row d held id d+1, so after the delete it shows id d+2. For example, with 7 rows
        // fetched, row 5 (id 6) is deleted and row 5 then shows id 7.
        QCOMPARE(model.index(deleted, idColumn).data().toString(), QString::number(deleted + 2));
        QVERIFY(m_errors.isEmpty());
    }

    void unbindingLeavesTheViewEmptyAndTheDataSetUnobserved()
    {
        auto view = std::make_unique<QTableView>();
        dm().Q_Grubu.open();
        {
            // The binding is scoped so it is destroyed before the data set is used again.
            GridBinding binding(view.get(), dm().Ds_Q_Grubu, DBGrid3Columns(), actions());
            QCOMPARE(view->model()->rowCount(), dm().Q_Grubu.rowsShown());
        }
        // After the binding is gone, the view has either no model or an empty one.
        QVERIFY(view->model() == nullptr || view->model()->rowCount() == 0);
        // Would reach a destroyed model if the binding still observed the data set.
        dm().Q_Grubu.append();
        dm().Q_Grubu.close();
    }
};

UI_TEST(DataSetModelTest);

#include "DataSetModelTest.moc"
