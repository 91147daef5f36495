/*
 * Checks the dialog layer in two ways. ScriptedDialogs answers each dialog from a queue of
 * scripted presses and file choices, and records every call. QtDialogService builds the real Qt
 * message boxes, choice boxes and file dialogs without running them, so their buttons, icons,
 * titles, folders and translations can be read. Each of the three helper classes changes one piece
 * of process state for the length of a test (HOME, a folder on disk, or the installed translator)
 * and undoes it in its destructor. The last case drives the main window's OpenDialog1 through the
 * scripted service.
 */
#include "tests/ui/ScriptedDialogs.h"
#include "tests/ui/UiTest.h"
#include "ui/ApplicationTitle.h"
#include "ui/Translations.h"
#include "ui/u_L_Devir.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <algorithm>

// Registers the two dialog enums with Qt's metatype system, so QTest::addColumn and QFETCH can
// carry them as columns of data-driven rows.
Q_DECLARE_METATYPE(DialogButtons)
Q_DECLARE_METATYPE(DialogIcon)

namespace {

// HOME set to an empty folder of the test's own while this lives.
class TemporaryHome {
public:
    // Members initialise in declaration order, so the old HOME is read before the body overwrites
    // it. m_hadHome keeps "unset" apart from "set to an empty value", so the destructor can
    // restore either case exactly.
    TemporaryHome() : m_hadHome(qEnvironmentVariableIsSet("HOME")), m_savedHome(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_folder.path()));
    }
    // The destructor body runs before the members are destroyed, so HOME points back at the old
    // folder before QTemporaryDir deletes the private one.
    ~TemporaryHome()
    {
        if (m_hadHome)
            qputenv("HOME", m_savedHome);
        else
            qunsetenv("HOME");
    }
    // Returns a new QDir on each call; tests build paths such as Korvat and yedek inside it.
    QDir dir() const { return QDir(m_folder.path()); }

private:
    QTemporaryDir m_folder;
    bool m_hadHome;
    QByteArray m_savedHome;
};

// The program's default target folder: under HOME on Linux, so a
// TemporaryHome makes it private; on Windows C:\Korvat, one for the machine.
QString korvatFolder(const TemporaryHome& home)
{
#ifdef Q_OS_WIN
    // Silences the unused-parameter warning, since on Windows the folder does not depend on HOME.
    Q_UNUSED(home);
    return u"C:/Korvat"_s;
#else
    return home.dir().absoluteFilePath(u"Korvat"_s);
#endif
}

// A folder made for a test where it was missing, removed again (only if
// still empty) when this ends.
class FolderMadeForTest {
public:
    // m_made is decided before anything is created, so a folder that already existed is never
    // removed by this object.
    explicit FolderMadeForTest(const QString& path) : m_path(path), m_made(!QDir(path).exists())
    {
        if (m_made)
            QDir().mkpath(path);
    }
    // QDir::rmdir fails on a folder that is not empty, so anything a test left inside keeps the
    // folder on disk. Only the last path component is removed, even when mkpath also made parents.
    ~FolderMadeForTest()
    {
        if (m_made)
            QDir().rmdir(m_path);
    }
    // Copying is deleted, so a single object owns the one removal.
    FolderMadeForTest(const FolderMadeForTest&) = delete;
    FolderMadeForTest& operator=(const FolderMadeForTest&) = delete;

private:
    QString m_path;
    bool m_made;
};

// The toolkit's Turkish translations while this lives; every later test runs
// in English again.
class TurkishToolkit {
public:
    // Installs Turkish translations for the toolkit's own strings into the running application.
    // Tests verify the returned pointer is not null before relying on it.
    TurkishToolkit()
        : m_translator(installToolkitTranslations(*QCoreApplication::instance(),
                                                  QLocale(QLocale::Turkish, QLocale::Turkey)))
    {
    }
    ~TurkishToolkit()
    {
        // The translator is taken off the application before it is deleted, so the application
        // keeps no pointer to the deleted object and later tests see English texts again.
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    QTranslator* translator() const { return m_translator; }

private:
    QTranslator* m_translator;
};

// A button's text as the operator reads it, without its mnemonic marker.
QString shownText(const QString& text)
{
    // Drops every ampersand, so "&Evet" compares as "Evet" whichever letter the translation marks
    // as its shortcut.
    return QString(text).remove(QLatin1Char('&'));
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Three answers are queued and consumed in call order: No answers the Yes/No box, Ok dismisses
    // the simple message, and the path answers the open dialog.
    void scriptedDialogsAnswerInOrderAndRecordWhatWasShown()
    {
        ScriptedDialogs dialogs;
        dialogs.press(DialogButton::No).press(DialogButton::Ok).chooseFile(u"/db/a.fdb"_s);
        QWidget owner;

        QCOMPARE(dialogs.messageBox(&owner, u"Stok"_s, u"Devam edilsin mi?"_s, DialogButtons::YesNo,
                                    DialogIcon::None),
                 DialogButton::No);
        dialogs.showSimpleMessage(&owner, u"Lütfen"_s);
        // openFile records the offered last file, /db/old.fdb, as the call's text, while the
        // chosen path comes back as the result.
        QCOMPARE(dialogs.openFile(&owner, u"/db/old.fdb"_s, {}).value_or(QString()), u"/db/a.fdb"_s);

        QCOMPARE(dialogs.calls().size(), 3);
        const auto& calls = dialogs.calls();
        QCOMPARE(calls[0].caption, u"Stok"_s);
        QCOMPARE(calls[0].buttons, DialogButtons::YesNo);
        QCOMPARE(calls[1].kind, ScriptedDialogs::Kind::SimpleMessage);
        // A simple message is given no caption by its caller; the recorded caption is the
        // application's display name.
        QCOMPARE(calls[1].caption, QApplication::applicationDisplayName());
        QCOMPARE(calls[1].text, QString::fromUtf8("Lütfen"));
        QCOMPARE(calls[2].kind, ScriptedDialogs::Kind::OpenFile);
        QCOMPARE(calls[2].text, u"/db/old.fdb"_s);
        // Both counters at zero mean that every call found a fitting answer and no scripted answer
        // was left over.
        QCOMPARE(dialogs.unansweredCount(), 0);
        QCOMPARE(dialogs.pendingAnswers(), 0);
    }

    // Each of these fails the running test on purpose, hence the expected failures.
    void unansweredMessageBoxFailsTheTestAndDeclines()
    {
        ScriptedDialogs dialogs;
        // QEXPECT_FAIL with Continue marks the failure that ScriptedDialogs reports inside
        // messageBox as expected, and lets the test go on to check the fallback answer it returns.
        QEXPECT_FAIL("", "a box shown without a queued answer", Continue);
        const DialogButton answer = dialogs.messageBox(nullptr, QString(), u"Devam edilsin mi?"_s,
                                                       DialogButtons::YesNo, DialogIcon::None);
        // With nothing queued the box is declined, so a Yes/No box gets No.
        QCOMPARE(answer, DialogButton::No);
        QCOMPARE(dialogs.unansweredCount(), 1);
    }

    void answerThatIsNotOneOfTheButtonsFailsTheTest()
    {
        ScriptedDialogs dialogs;
        dialogs.press(DialogButton::Yes);
        // A simple message offers only OK, so a queued Yes does not fit it, and the call is
        // counted as unanswered.
        QEXPECT_FAIL("", "Yes pressed on an OK box", Continue);
        dialogs.showSimpleMessage(nullptr, u"Stoklar aktarıldı"_s);
        QCOMPARE(dialogs.unansweredCount(), 1);
    }

    void unansweredFileDialogFailsTheTestAndIsCancelled()
    {
        ScriptedDialogs dialogs;
        dialogs.press(DialogButton::Ok);
        QEXPECT_FAIL("", "a button queued for a file-open dialog", Continue);
        // A queued button cannot answer a file dialog, so the dialog is treated as cancelled and
        // returns no path.
        QVERIFY(!dialogs.openFile(nullptr, QString(), {}));
        QCOMPARE(dialogs.unansweredCount(), 1);
    }

    void messageBoxIsBuiltWithItsIconButtonsAndCaption_data()
    {
        // Each row pairs the service's own button set and icon with the Qt standard buttons and
        // icon that the built box must show.
        QTest::addColumn<DialogButtons>("buttons");
        QTest::addColumn<DialogIcon>("icon");
        QTest::addColumn<QMessageBox::StandardButtons>("standard");
        QTest::addColumn<QMessageBox::Icon>("shownIcon");
        // DialogIcon::Error maps to QMessageBox::Critical; DialogIcon::None maps to NoIcon with
        // either button set.
        QTest::newRow("error") << DialogButtons::Ok << DialogIcon::Error
                               << QMessageBox::StandardButtons(QMessageBox::Ok) << QMessageBox::Critical;
        QTest::newRow("confirmation") << DialogButtons::YesNo << DialogIcon::None
                                      << (QMessageBox::Yes | QMessageBox::No) << QMessageBox::NoIcon;
        QTest::newRow("delete record") << DialogButtons::OkCancel << DialogIcon::None
                                       << (QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::NoIcon;
    }
    void messageBoxIsBuiltWithItsIconButtonsAndCaption()
    {
        QFETCH(DialogButtons, buttons);
        QFETCH(DialogIcon, icon);
        QFETCH(QMessageBox::StandardButtons, standard);
        QFETCH(QMessageBox::Icon, shownIcon);
        QWidget owner;
        // createMessageBox only builds the box and never executes it, so its properties can be
        // read directly.
        const auto box =
            QtDialogService::createMessageBox(&owner, u"Cari"_s, u"Devam edilsin mi?"_s, buttons, icon);
        QCOMPARE(box->standardButtons(), standard);
        QCOMPARE(box->icon(), shownIcon);
        QCOMPARE(box->windowTitle(), u"Cari"_s);
        QCOMPARE(box->text(), u"Devam edilsin mi?"_s);
        QCOMPARE(box->parentWidget(), &owner);
        // The box is application-modal and has the owner as its Qt parent.
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    }

    void choiceBoxShowsItsButtonsInOrderAndAnswersEnterAndEscapeAsTold()
    {
        // The fourth and fifth fields are the indices that Enter and Escape press: 0 is the first
        // button and 2 the last, as the loop below checks.
        const ChoiceBox asked{u"Stok"_s,
                              u"Kaynaktaki 3 kaydın 2 tanesi aynı koduyla hedefte zaten var."_s,
                              {u"Yalnız eksikleri aktar"_s, u"Hepsini yeniden aktar"_s, u"Vazgeç"_s},
                              0,
                              2};
        // A new box is built each round, because a key click finishes the box it lands on.
        for (const auto& [key, pressed] : {std::pair{Qt::Key_Return, 0}, std::pair{Qt::Key_Escape, 2}}) {
            const auto box = QtDialogService::createChoiceBox(nullptr, asked);
            // Made non-modal so that showing it blocks no other window; show() returns without
            // waiting for an answer.
            box->setWindowModality(Qt::NonModal);
            box->show();
            // The box must be on screen and laid out before button positions and key clicks mean
            // anything.
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            QList<QAbstractButton*> shown = box->buttons();
            // QMessageBox::buttons() does not promise screen order, so the buttons are sorted left
            // to right by x before being compared with the order they were asked for.
            std::sort(shown.begin(), shown.end(),
                      [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
            QStringList texts;
            for (QAbstractButton* button : shown)
                texts << button->text();
            QCOMPARE(texts, asked.buttons);
            QCOMPARE(box->windowTitle(), u"Stok"_s);
            // Return must press button 0 and Escape must press button 2.
            QTest::keyClick(box.get(), key);
            QVERIFY(box->clickedButton());
            QCOMPARE(box->clickedButton()->text(), asked.buttons[pressed]);
        }
    }

    void theConfirmationCarriesItsDetailsBeneathItsText()
    {
        const auto box = QtDialogService::createMessageBox(nullptr, u"Stok"_s, u"Devam edilsin mi?"_s,
                                                           DialogButtons::YesNo, DialogIcon::None,
                                                           u"Devir tarihi: 01.01.2027"_s);
        // The details go to informativeText, shown beneath the main text, and are not mixed into
        // it.
        QCOMPARE(box->text(), u"Devam edilsin mi?"_s);
        QCOMPARE(box->informativeText(), u"Devir tarihi: 01.01.2027"_s);
    }

    void aChoiceBoxOffersItsDetailsOnRequest()
    {
        const ChoiceBox asked{u"Farkları gider"_s,
                              u"Farklar giderilsin mi?"_s,
                              {u"Farkları gider"_s, u"Vazgeç"_s},
                              0,
                              1,
                              u"STK-0004 Stok miktarı 23 → 20"_s};
        // For a choice box, the sixth field becomes the detailed text, which the box shows only
        // when the operator asks for it.
        QCOMPARE(QtDialogService::createChoiceBox(nullptr, asked)->detailedText(), asked.details);
    }

    void aBoxIsWideEnoughForItsTitle()
    {
        // Tries a long title and an empty one; the empty one is replaced by the application title,
        // as a later case checks.
        for (const QString& title : {u"Korvat Devir Programı: hedef veritabanı"_s, QString()}) {
            const auto box = QtDialogService::createMessageBox(nullptr, title, u"Tamam"_s, DialogButtons::Ok,
                                                               DialogIcon::None);
            box->setWindowModality(Qt::NonModal);
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            // Measures the title with the font Qt reports for that title-bar class. The box must
            // be wider than that measure plus 100 pixels; a failure prints the box's actual width.
            const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
            QVERIFY2(box->width() > metrics.horizontalAdvance(box->windowTitle()) + 100,
                     qPrintable(QString::number(box->width())));
        }
    }

    void messageBoxWithoutCaptionIsTitledWithTheApplicationTitle()
    {
        const auto box = QtDialogService::createMessageBox(nullptr, QString(), u"Stoklar aktarıldı"_s,
                                                           DialogButtons::Ok, DialogIcon::None);
        // The title is compared with applicationTitle(), not with an empty string.
        QCOMPARE(box->windowTitle(), applicationTitle());
    }

    void messageBoxButtonsSpeakTurkishUnderTurkishLocale()
    {
        // Must stay alive for the whole test, because destroying it removes the translations.
        const TurkishToolkit turkish;
        QVERIFY(turkish.translator());
        // The translator is owned by the application object, which is its Qt parent.
        QCOMPARE(turkish.translator()->parent(), QCoreApplication::instance());

        // Each call builds a separate box with the same caption and text, differing only in its
        // buttons.
        const auto box = [](DialogButtons buttons) {
            return QtDialogService::createMessageBox(nullptr, u"Stok"_s, u"Devam edilsin mi?"_s, buttons,
                                                     DialogIcon::None);
        };
        const auto yesNo = box(DialogButtons::YesNo);
        QCOMPARE(shownText(yesNo->button(QMessageBox::Yes)->text()), u"Evet"_s);
        QCOMPARE(shownText(yesNo->button(QMessageBox::No)->text()), u"Hayır"_s);
        const auto okCancel = box(DialogButtons::OkCancel);
        QCOMPARE(shownText(okCancel->button(QMessageBox::Ok)->text()), u"Tamam"_s);
        QCOMPARE(shownText(okCancel->button(QMessageBox::Cancel)->text()), u"İptal"_s);
        QCOMPARE(shownText(box(DialogButtons::Ok)->button(QMessageBox::Ok)->text()), u"Tamam"_s);
    }

    void fileDialogSpeaksTurkishUnderTurkishLocale()
    {
        const TurkishToolkit turkish;
        QVERIFY(turkish.translator());

        const auto dialog = QtDialogService::createFileDialog(nullptr, QString(), {});
        // The toolkit's own dialog, whose buttons can be read.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // Under the Turkish translation, the Accept label reads "Aç" once its mnemonic marker is
        // removed.
        QCOMPARE(shownText(dialog->labelText(QFileDialog::Accept)), u"Aç"_s);
    }

    void boxClosedWithoutAButtonGivesTheNegativeAnswer()
    {
        // answerOf maps the button the box returned onto the service's answer for that button set.
        QCOMPARE(QtDialogService::answerOf(QMessageBox::Yes, DialogButtons::YesNo), DialogButton::Yes);
        QCOMPARE(QtDialogService::answerOf(QMessageBox::No, DialogButtons::YesNo), DialogButton::No);
        QCOMPARE(QtDialogService::answerOf(QMessageBox::Ok, DialogButtons::OkCancel), DialogButton::Ok);
        QCOMPARE(QtDialogService::answerOf(QMessageBox::Cancel, DialogButtons::OkCancel),
                 DialogButton::Cancel);
        // NoButton means the box was closed without a button. It becomes the negative answer of
        // its set: No for Yes/No and Cancel for OK/Cancel.
        QCOMPARE(QtDialogService::answerOf(QMessageBox::NoButton, DialogButtons::YesNo), DialogButton::No);
        QCOMPARE(QtDialogService::answerOf(QMessageBox::NoButton, DialogButtons::OkCancel),
                 DialogButton::Cancel);
        // An OK-only box has a single answer, so even Escape reports Ok.
        QCOMPARE(QtDialogService::answerOf(QMessageBox::Escape, DialogButtons::Ok), DialogButton::Ok);
    }

    void fileDialogTakesAnyNameAndOffersTheLastOne()
    {
        // The file does not exist, which shows that AnyFile accepts a missing file's name and
        // still preselects it.
        const QString last = QDir::temp().absoluteFilePath(u"no-such-file.fdb"_s);
        const auto dialog = QtDialogService::createFileDialog(nullptr, last, OpenDialogSettings{});
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        // With empty settings, the title and name filters stay as a default-built QFileDialog has
        // them.
        QCOMPARE(dialog->windowTitle(), QFileDialog().windowTitle());
        QCOMPARE(dialog->nameFilters(), QFileDialog().nameFilters());
        // The dialog is resizable by default through its size grip.
        QVERIFY(dialog->isSizeGripEnabled());
        QCOMPARE(dialog->selectedFiles(), QStringList{last});

        OpenDialogSettings checking;
        checking.checkExistence = true;
        // checkExistence switches the dialog to ExistingFile, so only files that exist can be
        // picked.
        QCOMPARE(QtDialogService::createFileDialog(nullptr, QString(), checking)->fileMode(),
                 QFileDialog::ExistingFile);
    }

    void fileDialogOpensInTheLastFilesFolderRatherThanKorvat()
    {
        TemporaryHome home;
        // Both Korvat and yedek exist under the temporary HOME, so the test shows that the last
        // file's folder wins over Korvat.
        QVERIFY(home.dir().mkpath(u"Korvat"_s));
        QVERIFY(home.dir().mkpath(u"yedek"_s));
        const QString last = home.dir().absoluteFilePath(u"yedek/KAYNAK.FDB"_s);
        const auto dialog = QtDialogService::createFileDialog(nullptr, last, {});
        QCOMPARE(dialog->directory().absolutePath(), home.dir().absoluteFilePath(u"yedek"_s));
    }

    void fileDialogWithoutALastFileOpensInKorvat()
    {
        TemporaryHome home;
        // Makes the default folder if it is missing. On Windows that is C:/Korvat for the whole
        // machine, removed again only if this test made it and it is still empty.
        const FolderMadeForTest korvat(korvatFolder(home));
        QVERIFY(QDir(korvatFolder(home)).exists());
        const auto dialog = QtDialogService::createFileDialog(nullptr, QString(), {});
        QCOMPARE(dialog->directory().absolutePath(), korvatFolder(home));
    }

    void fileDialogWithoutKorvatKeepsTheToolkitsFolder()
    {
        // A private HOME moves Korvat on Linux. On Windows the folder is machine-wide, so a
        // machine that already has it skips this case.
        TemporaryHome home;
        if (QDir(korvatFolder(home)).exists())
            QSKIP("this machine has the default target's folder C:\\Korvat");
        const auto dialog = QtDialogService::createFileDialog(nullptr, QString(), {});
        // Compared with a default-built QFileDialog's folder: when Korvat is missing, the service
        // leaves the toolkit's own choice in place.
        QCOMPARE(dialog->directory(), QFileDialog().directory());
    }

    void openDialog1OffersTheFileChosenLastThroughIt()
    {
        ScriptedDialogs dialogs;
        // The window is given the scripted service, so none of its dialogs reach the screen.
        TL_Devir window(dialogs);
        const OpenDialogSettings& settings = window.OpenDialog1.settings;
        // OpenDialog1 has no filter or title, does not check that the file exists, and is
        // resizable.
        QVERIFY(settings.filter.isEmpty() && settings.title.isEmpty());
        QVERIFY(!settings.checkExistence && settings.resizable);

        // The script is a file chosen, then a cancel, then a file chosen again; each execute
        // consumes one of these in order.
        dialogs.chooseFile(u"/data/source.fdb"_s).cancelFile().chooseFile(u"/t.fdb"_s);
        QVERIFY(window.OpenDialog1.execute(&window, dialogs));
        QCOMPARE(window.OpenDialog1.fileName, u"/data/source.fdb"_s);
        // A cancelled dialog returns false and keeps the earlier fileName.
        QVERIFY(!window.OpenDialog1.execute(&window, dialogs));
        QCOMPARE(window.OpenDialog1.fileName, u"/data/source.fdb"_s);
        QVERIFY(window.OpenDialog1.execute(&window, dialogs));

        const auto& calls = dialogs.calls();
        QCOMPARE(calls.size(), 3);
        // Each call is offered the last file chosen through this dialog: nothing the first time,
        // then /data/source.fdb, including after the cancel.
        QCOMPARE(calls[0].text, QString());
        QCOMPARE(calls[1].text, u"/data/source.fdb"_s);
        QCOMPARE(calls[2].text, u"/data/source.fdb"_s);
        // The third call is owned by the window and gets the dialog's own settings unchanged.
        QCOMPARE(calls[2].parent.data(), &window);
        QVERIFY(calls[2].settings == settings);
    }
};

UI_TEST(DialogsTest);

#include "DialogsTest.moc"
