// What the window tells before a press and after it: the confirmation's
// details, the closing messages' details, each kind's words in the box
// about rows already carried, and the status line after an undone press.
#include "tests/fixtures/SharedServer.h"
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"
#include "ui/KontrolDialog.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

using namespace korvat::test;

class TransferWordsTest : public WindowTestCase {
    Q_OBJECT

private:
    TestDatabase prepare(const SchemaOptions& targetOptions = {})
    {
        // The target is made with the given schema options and its handle detached, and only the
        // source is handed back for the test to fill with rows.
        h->createTarget(targetOptions).detach();
        return h->createSource();
    }

    // The details of the confirmation of a press answered No.
    QString confirmationDetails(QPushButton* button)
    {
        // The No is queued before the click, so the confirmation is answered as it opens and the
        // press writes nothing; the details of that confirmation are then read from the recorded
        // call.
        h->dialogs.press(DialogButton::No);
        button->click();
        return h->dialogs.lastCall().details;
    }

    QString files() const
    {
        // The paths pass through QDir::toNativeSeparators, so the expected lines match what the
        // window shows on any platform; these two lines open every confirmation.
        return u"Kaynak: %1\nHedef: %2\n"_s.arg(QDir::toNativeSeparators(h->sourcePath),
                                                QDir::toNativeSeparators(h->targetPath));
    }

private slots:
    void theStockConfirmationTellsTheFilesTheDateTheOpeningStockAndTheCounts()
    {
        TestDatabase source = prepare();
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}});
        addCard(source, 2, {{u"STOK_KODU"_s, u"K2"_s}});
        addCard(source, 3, {{u"STOK_KODU"_s, u"K3"_s}, {u"ENVANTER"_s, 4}, {u"SON_ALIS"_s, 2.5}}, 0);
        source.detach();
        h->chooseSourceAndTarget();
        // Card 3 has a final argument of 0 and counts as passive. Its value is ENVANTER 4 times
        // SON_ALIS 2.5, which is 10.0. The amount is formatted with the system locale, so the
        // decimal mark matches the window's.
        const QString counts =
            u"Aktarılacak: 2 kart\nAktarılmayacak pasif kayıt: 1 kart (stok değeri: %1 TL)"_s.arg(
                QLocale::system().toString(10.0, 'f', 2));

        // Nothing is set yet, so the date is today's and "Stok bakiyesini aktar" is unchecked; the
        // confirmation says no opening stock will be carried.
        QCOMPARE(confirmationDetails(h->window->Button2),
                 files() + u"Devir tarihi: %1\n"_s.arg(QDate::currentDate().toString(u"dd.MM.yyyy"_s)) +
                     u"Açılış stoku aktarılmaz: \"Stok bakiyesini aktar\" işaretli değil.\n"_s + counts);
        const ScriptedDialogs::Call& asked = h->dialogs.lastCall();
        QCOMPARE(asked.caption, u"Stok"_s);
        QCOMPARE(asked.text, u"Devam edilsin mi?"_s);
        QCOMPARE(asked.buttons, DialogButtons::YesNo);

        const QString price =
            u"Fiyat: son alış fiyatı, alış fiyatı ve maliyetten ilk pozitif olanı (hiçbiri pozitif değilse boş).\n"_s;
        // A fixed date keeps the expected text the same whatever day the test runs.
        h->window->DateTimePicker1->setDate(QDate(2027, 1, 1));
        h->window->chStokBakiye->setChecked(true);
        QCOMPARE(confirmationDetails(h->window->Button2),
                 files() + u"Devir tarihi: 01.01.2027\nAçılış stoku aktarılır: her kartın stoku.\n"_s +
                     price + counts);

        // With positive-only ticked, the opening-stock line changes wording; the price line and
        // the counts stay the same.
        h->window->ch_PozitifStok->setChecked(true);
        QCOMPARE(confirmationDetails(h->window->Button2),
                 files() +
                     u"Devir tarihi: 01.01.2027\nAçılış stoku aktarılır: yalnız pozitif stoklar; sıfır ve "
                     "negatif stoklu kartlar açılış hareketi olmadan aktarılır.\n"_s +
                     price + counts);
        // All three confirmations were answered No, so after the program ends T_STOK in the target
        // must still have no committed rows.
        h->endProgram();
        QCOMPARE(h->committedCount(u"T_STOK"_s), 0);
    }

    void theGroupAndAccountConfirmationsTellTheirOwnRows()
    {
        TestDatabase source = prepare();
        // The group confirmation carries no passive line; only the count of groups follows the
        // date.
        addGroups(source, 3);
        addAccount(source, 1, {{u"CARI_KODU"_s, u"C1"_s}});
        addAccount(source, 2, {{u"CARI_KODU"_s, u"C2"_s}, {u"BAKIYE"_s, 100}}, 0);
        addAccount(source, 3, {{u"CARI_KODU"_s, u"C3"_s}, {u"BAKIYE"_s, -25.5}}, QVariant());
        source.detach();
        h->chooseSourceAndTarget();
        h->window->DateTimePicker1->setDate(QDate(2027, 1, 1));

        // Accounts 2 and 3 count as passive, one through a final 0 and the other through a null
        // QVariant. Their balances add up to 100 + (-25.5) = 74.5, which is shown as a single
        // amount.
        QCOMPARE(confirmationDetails(h->window->Button1),
                 files() + u"Devir tarihi: 01.01.2027\nAktarılacak: 3 grup"_s);
        QCOMPARE(confirmationDetails(h->window->Button3),
                 files() +
                     u"Devir tarihi: 01.01.2027\nAktarılacak: 1 hesap\nAktarılmayacak pasif kayıt: 2 hesap "
                     "(bakiyeleri: %1 TL)"_s.arg(QLocale::system().toString(74.5, 'f', 2)));
    }

    void theClosingMessagesSayWhatThePressWrote()
    {
        TestDatabase source = prepare();
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}, {u"ENVANTER"_s, 2.0}});
        addCard(source, 2, {{u"STOK_KODU"_s, u"K2"_s}, {u"ENVANTER"_s, 3.0}});
        source.detach();
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(true);

        // The source has no groups, so the group press writes zero rows, and the closing details
        // give the reason instead of a bare count.
        h->transfer(h->window->Button1);
        QCOMPARE(h->dialogs.lastCall().text, u"Gruplar aktarıldı"_s);
        QCOMPARE(h->dialogs.lastCall().details, u"0 grup aktarıldı: kaynakta aktarılacak kayıt yoktu"_s);

        // The balance box is checked and both cards have positive ENVANTER, so each card gets one
        // opening movement: 2 cards and 2 movements.
        h->transfer(h->window->Button2);
        QCOMPARE(h->dialogs.lastCall().text, u"Stoklar aktarıldı"_s);
        QCOMPARE(h->dialogs.lastCall().details, u"2 kart, 2 açılış hareketi"_s);

        // Here the cards are already in the target, so the closing details report zero cards and
        // say that all of them were already there.
        h->transferAgain(h->window->Button2, DialogButton::Yes);
        QCOMPARE(h->dialogs.lastCall().text, u"Stoklar aktarıldı"_s);
        QCOMPARE(h->dialogs.lastCall().details, u"0 kart aktarıldı: hepsi hedefte zaten vardı"_s);
    }

    void theBoxAboutGroupsAlreadyCarriedSpeaksOfNamesAndNoEntries()
    {
        TestDatabase source = prepare();
        addGroups(source, 2);
        source.detach();
        h->chooseSourceAndTarget();
        h->transfer(h->window->Button1);

        // On the second group press, choices() returns both boxes that were asked. The first
        // matches rows by name; the second warns that carrying them again would store each row
        // twice.
        h->transferAgain(h->window->Button1, DialogButton::No);
        const QList<ScriptedDialogs::Call> asked = h->choices();
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[0].text.startsWith(u"Kaynaktaki 2 kaydın 2 tanesi aynı adıyla hedefte zaten var.\n"_s),
                 qPrintable(asked[0].text));
        QCOMPARE(
            asked[1].text,
            u"Hepsi yeniden aktarılırsa hedefte 2 kayıt iki kez olur.\nYine de hepsi yeniden aktarılsın mı?"_s);
    }

    void theStatusLineTellsThatAFailedPressWasUndone()
    {
        // movementColumnsNotNull makes the target refuse a movement with a NULL column. Card 1 has
        // a cost, but card 2 has no price at all, so its opening movement cannot be written.
        TestDatabase source = prepare(SchemaOptions{.movementColumnsNotNull = true});
        addCard(source, 1, {{u"STOK_KODU"_s, u"K1"_s}, {u"ENVANTER"_s, 1.0}, {u"MALIYET"_s, 3.0}});
        addCard(source, 2, {{u"STOK_KODU"_s, u"K2"_s}, {u"ENVANTER"_s, 1.0}});  // no price: NULL refused
        source.detach();
        h->chooseSourceAndTarget();
        h->transfer(h->window->Button2);  // no entries: both cards carried
        QCOMPARE(h->window->lblDurum->text(), u"Stok: 2 kart, 0 açılış hareketi"_s);

        // Checking the balance box makes the second press write movements, so card 2's NULL price
        // fails it. The status line must then say the whole press was undone, and the label must
        // stay visible.
        h->window->chStokBakiye->setChecked(true);
        h->transferAgain(h->window->Button2, DialogButton::No);  // the error box
        QCOMPARE(h->dialogs.lastCall().icon, DialogIcon::Error);
        QCOMPARE(h->window->lblDurum->text(), u"Stok: aktarım geri alındı, hiçbir şey yazılmadı"_s);
        QVERIFY(!h->window->lblDurum->isHidden());
    }

    void theMendingQuestionOffersTheRowsItMends()
    {
        TestDatabase source = prepare();
        addCard(source, 1, {{u"STOK_KODU"_s, u"STK-0004"_s}, {u"ENVANTER"_s, 23.0}, {u"MALIYET"_s, 2.0}});
        source.detach();
        h->chooseSourceAndTarget();
        h->window->chStokBakiye->setChecked(true);
        h->transfer(h->window->Button2);
        {
            TestDatabase changed = TestDatabase::attach(h->sourcePath);
            changed.exec(u"update T_STOK set ENVANTER = 20 where STOK_KODU = 'STK-0004'"_s);
            addCard(changed, 2,
                    {{u"STOK_KODU"_s, u"STK-0005"_s}, {u"STOK_ADI"_s, u"Çay"_s}, {u"ENVANTER"_s, 1.0}});
        }
        // The source is chosen again so the check below sees the changed rows.
        h->chooseSource(h->sourcePath);

        // The action is queued before the click because the check dialog runs inside the click.
        // Its mend button raises the question, and "Vazgeç" then closes the dialog.
        h->dialogs.act([](QDialog& dialog) { static_cast<KontrolDialog&>(dialog).mendButton->click(); })
            .pressButton(u"Vazgeç"_s);
        h->window->btnKontrol->click();
        const ScriptedDialogs::Call asked = h->choices().last();
        QCOMPARE(asked.caption, u"Farkları gider"_s);
        QVERIFY2(asked.text.contains(u"göre düzeltilecek açılış hareketi: 1"_s), qPrintable(asked.text));
        // The details must hold exactly the two rows: the changed quantity of STK-0004 and the new
        // STK-0005 with its opening movement.
        const QStringList details = asked.choice.details.split(u'\n');
        QVERIFY2(details.contains(u"STK-0004 Stok miktarı 23 → 20"_s), qPrintable(asked.choice.details));
        QVERIFY2(details.contains(u"STK-0005 Çay: hedefe aktarılacak, açılış hareketiyle"_s),
                 qPrintable(asked.choice.details));
        QCOMPARE(details.size(), 2);
    }

    void aDateTypedIntoThePickerUnderTurkishIsTheDateTyped()
    {
        // The scope guard puts the earlier default locale back even when a QCOMPARE returns early.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        // The old harness is reset first so its window is gone before a new one is built under the
        // Turkish locale.
        h.reset();
        h = std::make_unique<WindowHarness>();
        QDateTimeEdit* picker = h->window->DateTimePicker1;
        QVERIFY(h->showWindow());
        picker->setFocus();

        // Typing starts in the day section, and the dots move on through month and year, so the
        // typed text and the shown text come out the same.
        picker->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(picker, u"01.01.2027"_s);
        QCOMPARE(picker->date(), QDate(2027, 1, 1));
        QCOMPARE(picker->text(), u"01.01.2027"_s);
        QCOMPARE(picker->time(), QTime(21, 57, 33, 446));  // the time of day stays
        QVERIFY(picker->calendarPopup());
    }
};

UI_TEST(TransferWordsTest);
#include "TransferWordsTest.moc"
