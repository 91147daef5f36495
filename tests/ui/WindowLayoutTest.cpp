/*
 * Checks the main window's layout as it stands right after it is first shown: its caption, size,
 * colour and font; each panel control's class, position, caption, font and enabled state; the
 * stacked areas and how they follow a resize; the two tabbed sets with their grids; and the focus
 * order. Each test function gets a newly built and exposed window from init, and cleanup destroys
 * it, so nothing one function does to the window reaches the next. The expected pixel figures are
 * for the design size of 842 by 587.
 */
#include "tests/ui/ScriptedDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/u_L_Devir.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Searches the whole widget tree under the window by object name and returns null when no widget
// has that name, which panelControls checks before it uses the result.
QWidget* control(TL_Devir& window, const QString& name)
{
    return window.findChild<QWidget*>(name);
}

}  // namespace

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The wait for exposure comes before any test reads geometry, because layouts and the centring
    // on first show are applied by then; without it, sizes and positions could still be the ones
    // from before layout.
    void init()
    {
        m_window = std::make_unique<TL_Devir>(m_dialogs);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void windowHasItsCaptionSizeColourAndFont()
    {
        QCOMPARE(m_window->objectName(), u"L_Devir"_s);
        // The trailing space is part of the expected caption.
        QCOMPARE(m_window->windowTitle(), QString::fromUtf8("Korvat Devir Programı "));
        QCOMPARE(m_window->size(), QSize(842, 587));
        QVERIFY(m_window->autoFillBackground());
        QCOMPARE(m_window->palette().color(QPalette::Window), QColor(166, 202, 240));
        const QFont font = m_window->font();
        QCOMPARE(font.pointSize(), 8);
        QVERIFY(!font.bold() && !font.italic());
        // Tahoma need not be installed, as on an offscreen platform. In that case the test only
        // requires that the family the window falls back to is one the font database knows.
        if (QFontDatabase::hasFamily(u"Tahoma"_s))
            QCOMPARE(font.family(), u"Tahoma"_s);
        else
            QVERIFY(QFontDatabase::hasFamily(font.family()));
    }

    void windowIsResizableAndCentredWhenFirstShown()
    {
        // The minimum and maximum lie strictly on either side of the design size, so neither
        // dimension is fixed and the window can both grow and shrink.
        QVERIFY(m_window->minimumHeight() < 587 && m_window->maximumHeight() > 587);
        QVERIFY(m_window->minimumWidth() < 842 && m_window->maximumWidth() > 842);
        const QPoint centre = m_window->screen()->availableGeometry().center();
        // A Manhattan distance of up to 2 pixels allows for rounding when the free area or the
        // frame has an odd size.
        QVERIFY((m_window->frameGeometry().center() - centre).manhattanLength() <= 2);
    }

    void panelControls_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("enabled");

        // The row name is both the data tag and the object name that panelControls looks up;
        // enabled defaults to true when a row does not give it.
        auto row = [](const char* name, const char* className, QRect geometry, const char* text, bool bold,
                      bool enabled = true) {
            QTest::newRow(name) << QString::fromLatin1(className) << geometry << QString::fromUtf8(text)
                                << bold << enabled;
        };
        row("Label1", "QLabel", {24, 29, 105, 13}, "Kaynak Database :", true);
        row("edtKaynakDatabase", "QLineEdit", {153, 21, 488, 21}, "", false);
        row("SpeedButton1", "QPushButton", {647, 20, 23, 22}, "?", false);
        row("Label2", "QLabel", {24, 56, 96, 13}, "Hedef Database :", true);
        row("edtHedefDatabase", "QLineEdit", {153, 48, 488, 21}, "", false);
        row("SpeedButton2", "QPushButton", {647, 48, 23, 22}, "?", false);
        row("Label3", "QLabel", {445, 80, 61, 13}, "Devir Tarihi :", false);
        row("Button1", "QPushButton", {24, 82, 75, 25}, "Grubu Aktar", true);
        row("Button2", "QPushButton", {105, 82, 75, 25}, "Stok Aktar", true);
        row("Button3", "QPushButton", {186, 82, 75, 25}, "Cari Aktar", true);
        row("btnKontrol", "QPushButton", {267, 82, 75, 25}, "Kontrol", true,
            false);  // no databases chosen yet
        row("ch_PozitifStok", "QCheckBox", {24, 136, 373, 14},
            "Pozitif Stokların bakiyesini aktar(Sıfır ve negatifleri stok kartı olarak aktarır)", false,
            false);
        // A null text yields a null string, so panelControls skips both the text comparison and
        // the fit check for the date picker, whose text is a date.
        row("DateTimePicker1", "QDateTimeEdit", {512, 72, 97, 21}, nullptr, false);
        row("chStokBakiye", "QCheckBox", {24, 113, 373, 17}, "Stok bakiyesini aktar", false);
    }
    void panelControls()
    {
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(bool, enabled);

        // The data tag is the control's object name, so each row checks the widget of the same
        // name.
        QWidget* widget = control(*m_window, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), m_window->Panel1);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
        // Designed at Tahoma's widths: another face may widen a caption, never move it.
        QCOMPARE(widget->pos(), geometry.topLeft());
        QCOMPARE(widget->height(), geometry.height());
        // Edits, the date picker and the "?" buttons must keep their designed width exactly,
        // because their width does not follow their caption. Labels, check boxes and named buttons
        // may grow only when Tahoma is absent. For example, "Kaynak Database :" may be wider than
        // 105 in another face, but it still starts at 24,29.
        if (widget->font().family() == u"Tahoma"_s || widget->inherits("QLineEdit") ||
            widget->inherits("QDateTimeEdit") || text == u"?"_s)
            QCOMPARE(widget->width(), geometry.width());
        else
            QVERIFY(widget->width() >= geometry.width());
        if (!text.isNull())
            QCOMPARE(widget->property("text").toString(), text);
        QCOMPARE(widget->font().bold(), bold);
        QCOMPARE(widget->font().pointSize(), 8);
        QCOMPARE(widget->font().family(), m_window->font().family());
        QCOMPARE(widget->isEnabled(), enabled);
        // Every text readable in full at its fixed size, whatever face stood in for Tahoma.
        if (!text.isEmpty()) {
            // A push button's hint holds the style's minimum width; its text is what must fit.
            const int needed = widget->inherits("QPushButton")
                                   ? widget->fontMetrics().horizontalAdvance(text) +
                                         2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin)
                                   : widget->sizeHint().width();
            // The failure message gives the text, the pixels it needs, the width it has and the
            // font family, so a failure on a machine that substitutes a face shows which face did
            // not fit.
            QVERIFY2(needed <= widget->width(), qPrintable(u"%1 needs %2 pixels in %3 (%4)"_s.arg(text)
                                                               .arg(needed)
                                                               .arg(widget->width())
                                                               .arg(widget->font().family())));
        }
    }

    void panelControlSettings()
    {
        // Both path edits stay editable and take the window's Midlight colour as their base.
        for (QLineEdit* edit : {m_window->edtKaynakDatabase, m_window->edtHedefDatabase}) {
            QVERIFY(!edit->isReadOnly());
            QCOMPARE(edit->palette().color(QPalette::Base), m_window->palette().color(QPalette::Midlight));
        }
        // The "?" buttons take no focus, which is why the focus-order test leaves them out of its
        // expected chain.
        QCOMPARE(m_window->SpeedButton1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(m_window->SpeedButton2->focusPolicy(), Qt::NoFocus);
        QVERIFY(!m_window->chStokBakiye->isChecked());
        QVERIFY(!m_window->ch_PozitifStok->isChecked());
        QVERIFY(m_window->DateTimePicker1->calendarPopup());
    }

    void areasAreStackedWithTheirHeights()
    {
        // The heights 167 + 190 + 213 + 17 add up to the window's 587, so the four areas fill it
        // from y 0 without gaps: 0, 167, 357 and 570.
        QCOMPARE(m_window->Panel1->geometry(), QRect(0, 0, 842, 167));
        QCOMPARE(m_window->PageControl1->geometry(), QRect(0, 167, 842, 190));
        QCOMPARE(m_window->PageControl2->geometry(), QRect(0, 357, 842, 213));
        QCOMPARE(m_window->ProgressBar1->geometry(), QRect(0, 570, 842, 17));
    }

    void resizingChangesOnlyTheTargetPagesHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(1000, 700);
        QTest::newRow("smaller") << QSize(700, 500);
    }
    // Only the lower tabbed set absorbs a change in height. At 1000 by 700 the bar sits at y 683
    // and PageControl2 is 700 - 357 - 17 = 326 high; at 700 by 500 it is 126 high. QTRY_COMPARE
    // polls because the new layout may be applied only once pending events run, and the other
    // three areas are compared after the bar has moved.
    void resizingChangesOnlyTheTargetPagesHeight()
    {
        QFETCH(QSize, size);
        m_window->resize(size);
        QTRY_COMPARE(m_window->ProgressBar1->geometry(), QRect(0, size.height() - 17, size.width(), 17));
        QCOMPARE(m_window->Panel1->geometry(), QRect(0, 0, size.width(), 167));
        QCOMPARE(m_window->PageControl1->geometry(), QRect(0, 167, size.width(), 190));
        QCOMPARE(m_window->PageControl2->geometry(), QRect(0, 357, size.width(), size.height() - 357 - 17));
    }

    void geriYukleKeepsItsSizeBesideAnEmptyStatusLine()
    {
        // Only the restore button is shown while its status label stays hidden. The button must
        // keep its size-hint width and reach the window's right edge, which QRect::right gives as
        // width - 1.
        m_window->btnGeriYukle->show();
        QTRY_VERIFY(m_window->btnGeriYukle->isVisible());
        QVERIFY(m_window->lblYedek->isHidden());
        QCOMPARE(m_window->btnGeriYukle->width(), m_window->btnGeriYukle->sizeHint().width());
        QCOMPARE(m_window->btnGeriYukle->geometry().right(), m_window->width() - 1);
    }

    void progressBarRunsFromZeroToHundredWithoutText()
    {
        QCOMPARE(m_window->ProgressBar1->minimum(), 0);
        QCOMPARE(m_window->ProgressBar1->maximum(), 100);
        QCOMPARE(m_window->ProgressBar1->value(), 0);
        QVERIFY(!m_window->ProgressBar1->isTextVisible());
    }

    void tabbedSetsHoldOneGridPerPageAndOpenOnCari()
    {
        // Each row ties a page to its tab set, tab text and grid. The first three rows belong to
        // PageControl1 and the last three to PageControl2, each in tab order Grubu, Stok, Cari, so
        // i % 3 is the tab index: for instance i = 4 is tbStok2 at index 1.
        struct Page {
            QTabWidget* set;
            QWidget* page;
            const char* name;
            const char* tab;
            QTableView* grid;
            const char* gridName;
        };
        const TL_Devir& w = *m_window;
        const Page pages[] = {
            {w.PageControl1, w.tbGrubu, "tbGrubu", "Grubu", w.DBGrid1, "DBGrid1"},
            {w.PageControl1, w.tbStok, "tbStok", "Stok", w.DBGrid2, "DBGrid2"},
            {w.PageControl1, w.tbCari, "tbCari", "Cari", w.DBGrid5, "DBGrid5"},
            {w.PageControl2, w.tbGrubu2, "tbGrubu2", "Grubu", w.DBGrid3, "DBGrid3"},
            {w.PageControl2, w.tbStok2, "tbStok2", "Stok", w.DBGrid4, "DBGrid4"},
            {w.PageControl2, w.tbCari2, "tbCari2", "Cari", w.DBGrid6, "DBGrid6"},
        };
        for (int i = 0; i < 6; ++i) {
            const Page& p = pages[i];
            QCOMPARE(p.set->indexOf(p.page), i % 3);
            QCOMPARE(p.page->objectName(), QString::fromLatin1(p.name));
            QCOMPARE(p.set->tabText(i % 3), QString::fromLatin1(p.tab));
            QCOMPARE(p.grid->objectName(), QString::fromLatin1(p.gridName));
            QCOMPARE(p.grid->parentWidget(), p.page);
            QCOMPARE(p.grid->horizontalHeader()->font().pointSize(), 8);
            QVERIFY(!p.grid->horizontalHeader()->font().bold());
            QVERIFY(!p.grid->verticalHeader()->isHidden());
        }
        QCOMPARE(w.PageControl1->count(), 3);
        QCOMPARE(w.PageControl2->count(), 3);
        QCOMPARE(w.PageControl1->currentWidget(), w.tbCari);
        QCOMPARE(w.PageControl2->currentWidget(), w.tbCari2);
        // The Cari grids fill their whole page.
        QCOMPARE(w.DBGrid5->geometry(), w.tbCari->rect());
        QCOMPARE(w.DBGrid6->geometry(), w.tbCari2->rect());

        // Columns appear with the data; the operator may size every one of them.
        QStandardItemModel fields(0, 3);
        w.DBGrid5->setModel(&fields);
        QCOMPARE(w.DBGrid5->horizontalHeader()->sectionResizeMode(2), QHeaderView::Interactive);
    }

    void tabOrderFollowsThePanelThenSourceAndTargetPagesThenTheAddedControls()
    {
        TL_Devir& w = *m_window;
        const QList<QWidget*> expected = {
            w.edtKaynakDatabase, w.edtHedefDatabase, w.Button1,      w.Button2,  w.Button3,
            w.ch_PozitifStok,    w.DateTimePicker1,  w.chStokBakiye, w.PageControl1, w.DBGrid1, w.DBGrid2,
            w.DBGrid5,           w.PageControl2,     w.DBGrid3,      w.DBGrid4,      w.DBGrid6, w.btnKontrol};
        // A tabbed set takes focus through its tab bar.
        auto named = [&](QWidget* widget) -> QWidget* {
            if (auto bar = qobject_cast<QTabBar*>(widget))
                return bar->parentWidget();
            return expected.contains(widget) ? widget : nullptr;
        };
        QList<QWidget*> chain;
        QWidget* widget = w.edtKaynakDatabase;
        // The walk goes once around the circular focus chain from the first edit back to it. A
        // widget met a second time, such as a tab set reached through its bar, is kept only where
        // it first appears, so only the order of first appearance is compared.
        do {
            if (QWidget* found = named(widget); found && !chain.contains(found))
                chain.append(found);
            widget = widget->nextInFocusChain();
        } while (widget != w.edtKaynakDatabase);
        QCOMPARE(chain, expected);
        QCOMPARE(w.ProgressBar1->focusPolicy(), Qt::NoFocus);
    }

private:
    // m_dialogs is declared before m_window, so it outlives every window built over it and is
    // shared by all of them; no test here scripts an answer.
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TL_Devir> m_window;
};

UI_TEST(WindowLayoutTest);

#include "WindowLayoutTest.moc"
