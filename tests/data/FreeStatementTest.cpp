// The free statement against real databases: what an opening entry sends is
// read back from the file, so every binding rule is checked by the server.
#include "data/sets/FreeStatement.h"
#include "data/client/ClientCallCounts.h"
#include "data/client/ClientLibrary.h"
#include "data/client/Connection.h"
#include "data/client/Transaction.h"
#include "data/sets/ParameterBinding.h"
#include "data/values/Errors.h"
#include "tests/data/DataTestSupport.h"
#include "tools/builder/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <ctime>
#include <functional>
#include <optional>
#include <string_view>

using namespace korvat;
using korvat::test::callsTo;
using korvat::test::NewTarget;
using korvat::test::SchemaOptions;

namespace {

// The milliseconds are there so the date and time case can show them being dropped (33.446 is
// stored as 33); the stock entry uses only the date part.
const QDateTime kPickerValue(QDate(2024, 1, 2), QTime(21, 57, 33, 446));

// Members are initialised in declaration order, so target exists before the transaction reference
// and qry are built from it; openAndStart runs in the body, after all three.
class FreeStatementTest : public ::testing::Test {
protected:
    // The options go to NewTarget, so a subclass can ask for a different schema while every test
    // body stays the same.
    explicit FreeStatementTest(const SchemaOptions& options = {}) : target(options) { target.openAndStart(); }

    // The opening stock entry as the stock transfer writes it.
    void fillStockEntry(const QString& stokId, double giren, std::optional<double> fiyat)
    {
        // Closing and clearing before each entry matches what the transfer does per row; the
        // call-counting case shows that rebuilding identical text this way still prepares only
        // once.
        qry.close();
        qry.clearText();
        qry.addLine(u"insert into t_stok_hareket (stok_id,turu_id,kayit_id,fiyat,tarih,giren) "_s);
        qry.addLine(u"values (:stok_id,:turu_id,:kayit_id,:fiyat,:tarih,:giren) "_s);
        // The integer ids are handed over as text and converted by the server, so "1234" is stored
        // as 1234 and an empty text is stored as null.
        qry.paramByName(u"stok_id"_s).setAsString(stokId);
        qry.paramByName(u"turu_id"_s).setAsString(u"8"_s);
        qry.paramByName(u"kayit_id"_s).setAsString(u"1"_s);
        // Only the date is kept, at midnight, so the stored tarih for kPickerValue is 2024-01-02
        // 00:00.
        qry.paramByName(u"tarih"_s).setAsDateTime(QDateTime(kPickerValue.date(), QTime(0, 0)));
        qry.paramByName(u"giren"_s).setAsFloat(giren);
        // With no price fiyat is never assigned, and the second case shows it binds as null rather
        // than keeping the previous entry's 9.5.
        if (fiyat)
            qry.paramByName(u"fiyat"_s).setAsFloat(*fiyat);
    }

    // Replaces the text without closing, for cases that want the statement left as it is.
    void setText(const QString& line)
    {
        qry.clearText();
        qry.addLine(line);
    }

    // The commit keeps the fixture transaction usable while target.committed reads what was
    // written.
    QList<QVariantList> committedRows(const QString& select)
    {
        transaction.commitRetaining();
        return target.committed(select);
    }

    NewTarget target;
    Transaction& transaction = *target.transaction;
    FreeStatement qry{u"qry"_s, *target.connection, transaction, RegionalSettings()};
};

// With the movement columns not null, an entry that leaves fiyat unset is refused by the server.
class FreeStatementNotNullTest : public FreeStatementTest {
protected:
    FreeStatementNotNullTest() : FreeStatementTest(SchemaOptions{.movementColumnsNotNull = true}) { }
};

// Ordered by id so rows come back in the order they were inserted.
const QString kStockRows =
    u"select stok_id, turu_id, kayit_id, fiyat, tarih, giren from t_stok_hareket order by id"_s;

}  // namespace

TEST_F(FreeStatementTest, openingStockEntryInsertsTheRowWithTheServerConvertingTexts)
{
    fillStockEntry(u"1234"_s, 12.5, 3.75);
    qry.execute();

    const auto rows = committedRows(kStockRows);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QVariant(1234));
    EXPECT_EQ(rows[0][1], QVariant(8));
    EXPECT_EQ(rows[0][2], QVariant(1));
    EXPECT_EQ(rows[0][3], QVariant(3.75));
    EXPECT_EQ(rows[0][4].toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_EQ(rows[0][5], QVariant(12.5));
}

// After clearText a parameter with the same name starts empty, so an unset fiyat is null and an
// empty stok_id text is null too.
TEST_F(FreeStatementTest, successiveEntriesShareNoValueAndAnEmptyTextIsNull)
{
    fillStockEntry(u"1"_s, 5, 9.5);
    qry.execute();
    fillStockEntry(QString(), -3, std::nullopt);
    qry.execute();

    const auto rows = committedRows(kStockRows);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][3], QVariant(9.5));
    EXPECT_TRUE(rows[1][0].isNull()) << "empty text for an INTEGER column";
    EXPECT_TRUE(rows[1][3].isNull()) << "fiyat of the previous entry carried over";
    EXPECT_EQ(rows[1][5], QVariant(-3.0));
}

// The three names differ only in case, so they are one parameter bound at three places; each
// column keeps what its type holds, with the milliseconds cut from the timestamp and the time.
TEST_F(FreeStatementTest, dateAndTimeKeepsWholeSecondsAndADateColumnTheDateAlone)
{
    target.attachTarget().exec(u"create table t_gun (gun date, zaman timestamp, saat time)"_s);
    setText(u"insert into t_gun values (:deger, :Deger, :DEGER)"_s);
    ASSERT_EQ(qry.params().size(), 1u) << "one name, three positions";
    qry.paramByName(u"deger"_s).setAsDateTime(kPickerValue);
    qry.execute();

    const auto rows = committedRows(u"select gun, zaman, saat from t_gun"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(rows[0][1].toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(21, 57, 33)));
    EXPECT_EQ(rows[0][2].toTime(), QTime(21, 57, 33));
}

// Text for date columns is read before it is sent: surrounding blanks are allowed, while "31.02.x"
// fails at execute and inserts nothing, leaving one row.
TEST_F(FreeStatementTest, textForDateColumnsIsReadAsADateAndTime)
{
    target.attachTarget().exec(u"create table t_gun (gun date, zaman timestamp)"_s);
    setText(u"insert into t_gun values (:gun, :zaman)"_s);
    qry.paramByName(u"gun"_s).setAsString(u"2024-03-05"_s);
    qry.paramByName(u"zaman"_s).setAsString(u" 2024-03-05 10:20:30 "_s);
    qry.execute();
    qry.paramByName(u"gun"_s).setAsString(u"31.02.x"_s);
    EXPECT_EQ(korvat::test::errorMessage([&] { qry.execute(); }),
              u"'31.02.x' is not a valid date and time"_s);

    const auto rows = committedRows(u"select gun, zaman from t_gun"_s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(rows[0][1].toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
}

// Under Turkish settings a one-digit day is accepted, a time alone is put on 1899-12-30, and an
// empty text gives no value at all.
TEST(ReadDateTimeText, acceptsTheLocaleShortFormsAndATimeAlone)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    EXPECT_EQ(readDateTimeText(u"05.03.2024 10:20", turkish), QDateTime(QDate(2024, 3, 5), QTime(10, 20)));
    EXPECT_EQ(readDateTimeText(u"5.03.2024", turkish), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(readDateTimeText(u"21:57:33", turkish), QDateTime(QDate(1899, 12, 30), QTime(21, 57, 33)));
    EXPECT_EQ(readDateTimeText(u"", turkish), std::nullopt);
}

// Compares encodeTimestamp with the client library across years 1 to 9999 and every month; day 28
// exists in every month. std::tm counts years from 1900 and months from zero.
TEST(EncodeTimestamp, reckonsAsTheClientLibraryDoes)
{
    for (const int year : {1, 2, 100, 1582, 1858, 1899, 1900, 2000, 2024, 2100, 9999})
        for (int month = 1; month <= 12; ++month)
            for (const int day : {1, 28}) {
                const QDateTime value(QDate(year, month, day), QTime(23, 59, 58));
                std::tm parts{};
                parts.tm_year = year - 1900;
                parts.tm_mon = month - 1;
                parts.tm_mday = day;
                parts.tm_hour = 23;
                parts.tm_min = 59;
                parts.tm_sec = 58;
                ISC_TIMESTAMP expected{};
                ::isc_encode_timestamp(&parts, &expected);
                const ISC_TIMESTAMP ours = encodeTimestamp(value);
                EXPECT_EQ(ours.timestamp_date, expected.timestamp_date) << year << '-' << month << '-' << day;
                EXPECT_EQ(ours.timestamp_time, expected.timestamp_time);
            }
}

// Running the same text again does not prepare it a second time, and values are checked against
// the described varchar(5): "Şekér" is five characters (seven bytes in UTF-8) and fits, while six
// characters are refused with the length message.
TEST_F(FreeStatementTest, reexecutingTheSameTextBindsTheNewValuesByTheDescribedColumn)
{
    target.attachTarget().exec(u"create table t_ad (ad varchar(5))"_s);
    setText(u"insert into t_ad values (:ad)"_s);
    qry.paramByName(u"ad"_s).setAsString(u"ab"_s);
    qry.execute();
    qry.paramByName(u"ad"_s).setAsString(QString::fromUtf8("Şekér"));
    qry.execute();
    ASSERT_TRUE(qry.isPrepared());

    qry.paramByName(u"ad"_s).setAsString(u"abcdef"_s);
    EXPECT_EQ(korvat::test::errorMessage([&] { qry.execute(); }),
              u"Trying to store a string of length 6 into a field that can only contain 5"_s);

    const auto rows = committedRows(u"select ad from t_ad order by ad"_s);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), u"ab"_s);
    EXPECT_EQ(rows[1][0].toString(), QString::fromUtf8("Şekér"));
}

// The value set before the second line is added survives the new parse, and lookup ignores case,
// so "STOK_ID" finds :stok_id.
TEST_F(FreeStatementTest, aLineAddedLaterKeepsTheValuesOfLikeNamedParameters)
{
    qry.addLine(u"insert into t_stok_hareket (stok_id, turu_id) values (:stok_id, "_s);
    qry.paramByName(u"STOK_ID"_s).setAsString(u"5"_s);
    qry.addLine(u":turu_id)"_s);
    qry.paramByName(u"turu_id"_s).setAsString(u"8"_s);
    qry.execute();

    const auto rows = committedRows(kStockRows);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QVariant(5));
    EXPECT_EQ(rows[0][1], QVariant(8));
}

// The message carries the statement's name and the name exactly as asked; since this text has
// parameters, the failed lookup leaves it unprepared.
TEST_F(FreeStatementTest, unknownParameterNamesTheObjectAndTheNameAsWritten)
{
    fillStockEntry(u"1"_s, 1, std::nullopt);
    EXPECT_EQ(korvat::test::errorMessage([&] { qry.paramByName(u"Miktar"_s); }),
              u"qry: Parameter 'Miktar' not found"_s);
    EXPECT_FALSE(qry.isPrepared());
}

// With no parameters in the text, the lookup prepares first, so a missing table surfaces as the
// server error; a valid text ends up prepared and then reports the name as not found.
TEST_F(FreeStatementTest, lookupInATextWithoutParametersPreparesItFirst)
{
    setText(u"delete from t_yok"_s);
    EXPECT_THROW(qry.paramByName(u"x"_s), ServerError);

    setText(u"delete from t_stok_hareket"_s);
    EXPECT_EQ(korvat::test::errorMessage([&] { qry.paramByName(u"x"_s); }),
              u"qry: Parameter 'x' not found"_s);
    EXPECT_TRUE(qry.isPrepared());
}

// Both a statement with no text and one holding only blanks fail with the same message.
TEST_F(FreeStatementTest, emptyOrBlankTextIsAnEmptyStatement)
{
    EXPECT_EQ(korvat::test::errorMessage([&] { qry.execute(); }), u"Empty SQL Statement"_s);
    setText(u"   "_s);
    EXPECT_EQ(korvat::test::errorMessage([&] { qry.execute(); }), u"Empty SQL Statement"_s);
}

// After the server refuses the insert, the two lines and the bound values remain, so setting only
// fiyat is enough for the next execute to store stok_id 7.
TEST_F(FreeStatementNotNullTest, refusedInsertRaisesTheServerErrorAndKeepsTextAndValues)
{
    fillStockEntry(u"7"_s, 2, std::nullopt);
    EXPECT_THROW(qry.execute(), ServerError);
    EXPECT_EQ(qry.text().size(), 2);
    EXPECT_EQ(std::get<QString>(qry.paramByName(u"stok_id"_s).value()), u"7"_s);

    qry.paramByName(u"fiyat"_s).setAsFloat(1.5);
    qry.execute();
    const auto rows = committedRows(kStockRows);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QVariant(7));
}

// Execute starts the transaction the commit ended and leaves it running.
TEST_F(FreeStatementTest, executeStartsAnInactiveTransactionWhichStaysActive)
{
    transaction.commit();
    fillStockEntry(u"3"_s, 1, std::nullopt);
    qry.execute();
    EXPECT_TRUE(transaction.inTransaction());
    EXPECT_EQ(committedRows(kStockRows).size(), 1);
}

// The commit unprepares the statement; the next execute prepares it again and, keeping the bound
// values, inserts a second row.
TEST_F(FreeStatementTest, aCommitClosesTheStatementAndTheNextExecutePreparesAgain)
{
    fillStockEntry(u"4"_s, 1, std::nullopt);
    qry.execute();
    transaction.commit();
    EXPECT_FALSE(qry.isPrepared());

    qry.execute();
    EXPECT_TRUE(qry.isPrepared());
    EXPECT_EQ(committedRows(kStockRows).size(), 2);
}

// Two texts alternate for three rows, so there are six prepares (3 × 2), yet only one statement
// handle is allocated, and the kind of the select is asked once.
TEST(FreeStatementCalls, aTextThatChangesForEveryRowIsPreparedEachTimeButKeepsItsHandleAndItsKindIsAskedOnce)
{
    // Counting has to be switched on before NewTarget loads the client library, or the calls below
    // go uncounted.
    client_calls::enable();  // before the library below is loaded
    NewTarget target;
    target.openAndStart();
    FreeStatement qry(u"qry"_s, *target.connection, *target.transaction, RegionalSettings());
    const quint64 handlesBefore = callsTo("isc_dsql_alloc_statement2");
    const quint64 infoBefore = callsTo("isc_dsql_sql_info");
    const quint64 preparesBefore = callsTo("isc_dsql_prepare");
    for (int row = 1; row <= 3; ++row) {
        for (const char* text : {"insert into t_stok_hareket (stok_id) values (:stok_id)",
                                 "select gen_id(t_stok_stok_id_gen, 1) from rdb$database"}) {
            qry.close();
            qry.clearText();
            qry.addLine(QString::fromLatin1(text));
            // Only the insert has a parameter, so the count tells the two texts apart.
            if (qry.params().size() == 1)
                qry.paramByName(u"stok_id"_s).setAsString(QString::number(row));
            qry.execute();
        }
    }
    EXPECT_EQ(callsTo("isc_dsql_prepare") - preparesBefore, 6u);
    EXPECT_EQ(callsTo("isc_dsql_alloc_statement2") - handlesBefore, 1u);
    // An insert has no column to ask about; the select's kind is asked once.
    EXPECT_EQ(callsTo("isc_dsql_sql_info") - infoBefore, 1u);
}

// Identical text rebuilt for each row is prepared once and executed three times; giren is row ×
// 1.5, giving 1.5, 3.0 and 4.5.
TEST(FreeStatementCalls, anEntryWrittenTheSameWayForEveryRowIsPreparedOnceAndExecutedForEach)
{
    client_calls::enable();
    NewTarget target;
    target.openAndStart();
    FreeStatement qry(u"qry"_s, *target.connection, *target.transaction, RegionalSettings());
    const quint64 preparesBefore = callsTo("isc_dsql_prepare");
    const quint64 executesBefore = callsTo("isc_dsql_execute");
    for (int row = 1; row <= 3; ++row) {
        qry.close();
        qry.clearText();
        qry.addLine(u"insert into t_stok_hareket (stok_id, giren) "_s);
        qry.addLine(u"values (:stok_id, :giren)"_s);
        qry.paramByName(u"stok_id"_s).setAsString(QString::number(row));
        qry.paramByName(u"giren"_s).setAsFloat(row * 1.5);
        qry.execute();
    }
    EXPECT_EQ(callsTo("isc_dsql_prepare") - preparesBefore, 1u);
    EXPECT_EQ(callsTo("isc_dsql_execute") - executesBefore, 3u);
    target.transaction->commitRetaining();
    EXPECT_EQ(target.committed(u"select stok_id, giren from t_stok_hareket order by stok_id"_s),
              (QList<QVariantList>{{1, 1.5}, {2, 3.0}, {3, 4.5}}));
}
