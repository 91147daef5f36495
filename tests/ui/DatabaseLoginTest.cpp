// A database whose server refuses the product's own login: the window asks
// for the database's user name and password, and remembers the answer.
#include "tests/fixtures/SharedServer.h"
#include "tests/ui/UiTest.h"
#include "tests/ui/WindowHarness.h"

#include <QTest>
#include <QUuid>

using namespace korvat::test;

// Each case makes a new database on a server that refuses the usual SYSDBA password, so the login
// dialog is scripted and checked.
class DatabaseLoginTest : public WindowTestCase {
    Q_OBJECT

private:
    // A new database on the server of another password; its remote name.
    static QString guardedDatabase()
    {
        // A UUID in the file name keeps each case's database apart from the others on the shared
        // server.
        return anotherPasswordServer().createDatabase(
            u"g%1.fdb"_s.arg(QUuid::createUuid().toString(QUuid::Id128)));
    }
    static QString password() { return QString::fromLatin1(kAnotherPassword); }

    // Only the login dialogs out of all the scripted dialog calls, in the order they were asked.
    QList<ScriptedDialogs::Call> logins() const
    {
        QList<ScriptedDialogs::Call> asked;
        for (const ScriptedDialogs::Call& call : h->dialogs.calls())
            if (call.kind == ScriptedDialogs::Kind::Login)
                asked << call;
        return asked;
    }

private slots:
    void aTargetIsAskedForOnceInASessionWithThePasswordHidden()
    {
        const QString target = guardedDatabase();
        // The file dialog returns the new database, and the login is answered with SYSDBA and the
        // right password.
        h->dialogs.chooseFile(target).enterLogin(u"SYSDBA"_s, password());
        h->window->SpeedButton2->click();
        QVERIFY(dm->IBDatabase2.connected());
        QVERIFY(dm->Q_Cari.active());
        QCOMPARE(logins().size(), 1);
        const ScriptedDialogs::Call asked = logins().constFirst();
        QCOMPARE(asked.caption, u"Veritabanı girişi"_s);
        QCOMPARE(asked.text, u"%1 veritabanının sunucusu SYSDBA kullanıcısını ve şifresini kabul etmedi.\n"
                             "Bu veritabanının kullanıcı adını ve şifresini girin."_s.arg(target));
        // SYSDBA is offered in the dialog as the user name to start from.
        QCOMPARE(asked.offeredUser, u"SYSDBA"_s);
        QVERIFY(asked.passwordHidden);

        // Switching to another target and back attaches again without a second question.
        h->chooseTarget(h->createDatabase(u"yerel.fdb"_s));  // another target in between
        h->chooseTarget(target);
        QVERIFY(dm->IBDatabase2.connected());
        QCOMPARE(logins().size(), 1);
    }

    void aWrongAnswerForASourceIsAskedAgainAsRefused()
    {
        const QString source = guardedDatabase();
        // The first answer is wrong, so the second question uses the refused wording quoted below.
        h->dialogs.chooseFile(source)
            .enterLogin(u"SYSDBA"_s, u"yanlis"_s)
            .enterLogin(u"SYSDBA"_s, password());
        h->window->SpeedButton1->click();
        QVERIFY(dm->IBDatabase1.connected());
        QVERIFY(dm->qryStok.active());
        QCOMPARE(logins().size(), 2);
        QCOMPARE(logins().constLast().text,
                 u"%1 veritabanının sunucusu girilen kullanıcı adını (SYSDBA) ve şifreyi de kabul etmedi.\n"
                 "Kullanıcı adını ve şifreyi yeniden girin."_s.arg(source));
    }

    void givingUpLeavesTheTargetUnattachedWithAPlainLine()
    {
        const QString target = guardedDatabase();
        // The login is cancelled, then the message box that follows is acknowledged.
        h->dialogs.chooseFile(target).cancelLogin().press(DialogButton::Ok);
        h->window->SpeedButton2->click();
        QVERIFY(!dm->IBDatabase2.connected());
        // The target box is left empty and the check button stays disabled.
        QVERIFY(h->window->edtHedefDatabase->text().isEmpty());
        QVERIFY(!h->window->btnKontrol->isEnabled());
        QCOMPARE(h->dialogs.lastCall().text,
                 u"%1 veritabanına bağlanılmadı: kullanıcı adı ve şifre girilmedi."_s.arg(target));
    }
};

UI_TEST(DatabaseLoginTest);
#include "DatabaseLoginTest.moc"
