// The fixtures are what every database test trusts, so they get tests of
// their own: what the builder writes must really be in the file, and the
// loopback server must really be a separate server that can be lost.
#include "tests/fixtures/SharedServer.h"
#include "tools/builder/TestDatabase.h"
#include "tools/builder/TestSchema.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <bit>
#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;

namespace korvat::test {
namespace {

// Column names of a table in table order, straight from the system tables.
QStringList storedColumns(TestDatabase& db, const QString& table)
{
    QStringList names;
    const auto rows = db.query(u"SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                               "WHERE RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION"_s.arg(table));
    for (const auto& row : rows)
        names.append(row.at(0).toString().trimmed());
    return names;
}

// RDB$FIELDS type code and character length of one column.
QPair<int, int> storedType(TestDatabase& db, const QString& table, const QString& column)
{
    const auto rows =
        db.query(u"SELECT F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                 "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                 "WHERE R.RDB$RELATION_NAME = '%1' AND R.RDB$FIELD_NAME = '%2'"_s.arg(table, column));
    // {-1, -1} marks a column that was not found exactly once.
    if (rows.size() != 1)
        return {-1, -1};
    // A null character length, as for numeric columns, is reported as 0.
    return {rows[0][0].toInt(), rows[0][1].isNull() ? 0 : rows[0][1].toInt()};
}

// Type codes as stored in RDB$FIELDS.RDB$FIELD_TYPE for the column types these tests check.
constexpr int kSmallIntType = 7, kIntegerType = 8, kDoubleType = 27, kTimestampType = 35, kCharType = 14,
              kVarCharType = 37;

TEST(TestSchemaTest, ColumnsRenderTheirTypeDefaultAndKey)
{
    // The lowercase table and column names are found, and the SQL comes out with uppercase names.
    const TableDef cari = tableDef(u"t_cari"_s);
    EXPECT_EQ(cari.columns.first().sql(), u"CARI_ID INTEGER NOT NULL PRIMARY KEY"_s);
    EXPECT_EQ(cari.column(u"vergi_dairesi"_s)->sql(), u"VERGI_DAIRESI VARCHAR(30)"_s);
    EXPECT_EQ(cari.column(u"BORC"_s)->sql(), u"BORC DOUBLE PRECISION"_s);
    EXPECT_EQ(cari.generator, QString::fromLatin1(kCariGenerator));

    SchemaOptions options;
    options.cariWithDefaultAndComputed = true;
    // With the option on, T_CARI has 15 columns, yet its stored column names equal the plain
    // table's column names.
    const TableDef withDefault = tableDef(u"T_CARI"_s, options);
    EXPECT_EQ(withDefault.column(u"AKTIFLIK"_s)->sql(), u"AKTIFLIK SMALLINT DEFAULT 1"_s);
    EXPECT_EQ(withDefault.columns.size(), 15);
    EXPECT_EQ(withDefault.storedColumnNames(), cari.columnNames());
    // An unknown table name throws invalid_argument.
    EXPECT_THROW(tableDef(u"T_YOK"_s), std::invalid_argument);
}

// Each option changes its own table and nothing else.
TEST(TestSchemaTest, EachVariantChangesOnlyItsOwnTable)
{
    // Maps each table name to its CREATE statement, so two schemas can be compared table by table.
    const auto ddlByTable = [](const SchemaOptions& options) {
        QMap<QString, QString> ddl;
        for (const TableDef& t : schemaTables(options))
            ddl.insert(t.name, t.createSql());
        return ddl;
    };
    const QMap<QString, QString> standard = ddlByTable({});
    // The standard schema has five tables.
    ASSERT_EQ(standard.size(), 5);

    struct Variant {
        void (*apply)(SchemaOptions&);
        QStringList changedTables;
    };
    // Each entry sets one option and names the tables whose DDL must change.
    // movementColumnsNotNull is the only one that touches two tables.
    const Variant variants[] = {
        {[](SchemaOptions& o) { o.stokWithoutKmpM2 = true; }, {u"T_STOK"_s}},
        {[](SchemaOptions& o) { o.grubuAsChar = true; }, {u"T_GRUBU"_s}},
        {[](SchemaOptions& o) { o.cariWithDefaultAndComputed = true; }, {u"T_CARI"_s}},
        {[](SchemaOptions& o) { o.dekontRefusesInserts = true; }, {u"T_DEKONT_HAREKET"_s}},
        {[](SchemaOptions& o) { o.movementColumnsNotNull = true; },
         {u"T_STOK_HAREKET"_s, u"T_DEKONT_HAREKET"_s}},
    };
    for (const Variant& variant : variants) {
        SchemaOptions options;
        variant.apply(options);
        const QMap<QString, QString> changed = ddlByTable(options);
        // A table's DDL must differ exactly when the table is listed. An unlisted table that
        // changed, or a listed one that did not, fails with the new DDL printed.
        for (auto it = standard.constBegin(); it != standard.constEnd(); ++it)
            EXPECT_EQ(changed.value(it.key()) != it.value(), variant.changedTables.contains(it.key()))
                << it.key().toStdString() << ": " << changed.value(it.key()).toStdString();
    }
    SchemaOptions wrongDialect;
    wrongDialect.dialect = 2;
    // Dialect 2 is refused with invalid_argument.
    EXPECT_THROW(schemaStatements(wrongDialect), std::invalid_argument);
}

TEST(SqlLiteralTest, ValuesBecomeLiteralsBothDialectsRead)
{
    // Null becomes NULL, quotes inside text are doubled, and integers are written plainly. Doubles
    // are written in exponent form with 17 significant digits, so 0.1 gives
    // 1.0000000000000001e-01. Dates and timestamps are quoted, with milliseconds. Infinity and
    // lists are refused.
    EXPECT_EQ(sqlLiteral(QVariant()), u"NULL"_s);
    EXPECT_EQ(sqlLiteral(QString::fromUtf8("Ali'nin 'dükkanı'")),
              QString::fromUtf8("'Ali''nin ''dükkanı'''"));
    EXPECT_EQ(sqlLiteral(u""_s), u"''"_s);
    EXPECT_EQ(sqlLiteral(-32768), u"-32768"_s);
    EXPECT_EQ(sqlLiteral(qlonglong(9007199254740993LL)), u"9007199254740993"_s);
    EXPECT_EQ(sqlLiteral(0.1), u"1.0000000000000001e-01"_s);
    EXPECT_EQ(sqlLiteral(-2.5), u"-2.5000000000000000e+00"_s);
    EXPECT_EQ(sqlLiteral(QDate(2024, 3, 1)), u"'2024-03-01'"_s);
    EXPECT_EQ(sqlLiteral(QDateTime(QDate(2024, 3, 1), QTime(21, 57, 33, 446))),
              u"'2024-03-01 21:57:33.446'"_s);
    EXPECT_THROW(sqlLiteral(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(sqlLiteral(QVariant::fromValue(QStringList{u"a"_s})), std::invalid_argument);
}

TEST(TestDatabaseTest, TurkishTextIsStoredAsWindows1254BytesAndReadBackUnchanged)
{
    TempFolder folder;
    TestDatabase db = TestDatabase::create(folder.filePath(u"tr.fdb"_s));
    const QString text = QString::fromUtf8("Şeker Ğ İı");
    db.insertRow(u"T_GRUBU"_s, {{u"GRUBU_ID"_s, 1}, {u"GRUBU"_s, text}, {u"KISA_YOL"_s, u"O'Brien"_s}});

    // The bytes the column must hold: ten characters make ten bytes.
    const QByteArray expected = toWindows1254(text);
    ASSERT_EQ(expected.size(), 10);
    QStringList byteColumns;
    // One ASCII_VAL per character position reads each stored byte. The check therefore sees the
    // bytes in the file and not only the decoded string.
    for (int i = 1; i <= expected.size(); ++i)
        byteColumns.append(u"ASCII_VAL(SUBSTRING(GRUBU FROM %1 FOR 1))"_s.arg(i));
    const auto rows = db.query(
        u"SELECT GRUBU, KISA_YOL, OCTET_LENGTH(GRUBU), %1 FROM T_GRUBU"_s.arg(byteColumns.join(u", "_s)));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), text);
    EXPECT_EQ(rows[0][1].toString(), u"O'Brien"_s);
    // OCTET_LENGTH of 10 confirms one byte per character.
    EXPECT_EQ(rows[0][2].toInt(), 10);
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows[0][3 + i].toInt(), static_cast<unsigned char>(expected[i])) << "byte " << i;
    EXPECT_EQ(static_cast<unsigned char>(expected[0]), 0xDE);  // 'Ş' in Windows-1254
}

TEST(TestDatabaseTest, TextOutsideTheCodePageIsRefusedInsteadOfStoredAsQuestionMarks)
{
    EXPECT_THROW(toWindows1254(QString::fromUtf8("Жук")), std::invalid_argument);
}

TEST(TestDatabaseTest, CharColumnsKeepTheirPaddingVarCharColumnsDoNot)
{
    TempFolder folder;
    SchemaOptions asChar;
    asChar.grubuAsChar = true;
    TestDatabase padded = TestDatabase::create(folder.filePath(u"char.fdb"_s), asChar);
    TestDatabase plain = TestDatabase::create(folder.filePath(u"varchar.fdb"_s));
    for (TestDatabase* db : {&padded, &plain})
        db->insertRow(u"T_GRUBU"_s, {{u"GRUBU_ID"_s, 1}, {u"GRUBU"_s, u"Ab"_s}});

    // The padded GRUBU column holds 40 characters: "Ab" plus 38 spaces. The VARCHAR column returns
    // "Ab" alone.
    EXPECT_EQ(padded.scalar(u"SELECT GRUBU FROM T_GRUBU"_s).toString(),
              u"Ab"_s + QString(38, QLatin1Char(' ')));
    EXPECT_EQ(plain.scalar(u"SELECT GRUBU FROM T_GRUBU"_s).toString(), u"Ab"_s);
    // With grubuAsChar, KISA_YOL is also stored as CHAR of length 20.
    EXPECT_EQ(storedType(padded, u"T_GRUBU"_s, u"KISA_YOL"_s), qMakePair(kCharType, 20));
}

TEST(TestDatabaseTest, DialectOneDatabaseReallyHasDialectOneAndTheWholeSchema)
{
    TempFolder folder;
    SchemaOptions dialect1;
    dialect1.dialect = 1;
    TestDatabase db = TestDatabase::create(folder.filePath(u"d1.fdb"_s), dialect1);
    // MON$DATABASE reports the dialect, page size and forced-writes setting of the file actually
    // created.
    const auto settings =
        db.query(u"SELECT MON$SQL_DIALECT, MON$PAGE_SIZE, MON$FORCED_WRITES FROM MON$DATABASE"_s);
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings[0][0].toInt(), 1);
    EXPECT_EQ(settings[0][1].toInt(), 8192);
    EXPECT_EQ(settings[0][2].toInt(), 0);  // no fsync per commit in test files
    EXPECT_EQ(db.dialect(), 1);
    // The dialect-1 file still has all 39 T_STOK columns, and TARIH is stored with the timestamp
    // type code.
    EXPECT_EQ(storedColumns(db, u"T_STOK"_s).size(), 39);
    EXPECT_EQ(storedType(db, u"T_STOK_HAREKET"_s, u"TARIH"_s).first, kTimestampType);

    // With no options the file gets dialect 3.
    TestDatabase db3 = TestDatabase::create(folder.filePath(u"d3.fdb"_s));
    EXPECT_EQ(db3.scalar(u"SELECT MON$SQL_DIALECT FROM MON$DATABASE"_s).toInt(), 3);
}

TEST(TestDatabaseTest, MasterTablesHaveTheirColumnsInTableOrderWithTheirTypes)
{
    TempFolder folder;
    TestDatabase db = TestDatabase::create(folder.filePath(u"order.fdb"_s));
    // Written out by hand rather than taken from TestSchema, so a slip there shows up here.
    const QStringList stok =
        u"STOK_ID STOK_ADI SATIS_FIYATI ALIS_FIYATI GRUBU GRUBU_ID EK_MENU STOK_KODU SIRA_NO RESIM_YERI "
        u"BIRIM "
        "STOK_TIPI STOK_TIPI_ID GIREN CIKAN ENVANTER AKTIFLIK MALIYET SATIS_FIYATI_2 BARKOD KISA_YOL KDV "
        "SATIS_ISKONTO ALIS_ISKONTO A_KDV S_KDV SON_ALIS SON_SATIS ACIKLAMA KAR_MARJI YERLI_URUN_FT "
        "AGIRLIK_TIPI "
        "TERAZI_PLU KRITIK_SEVIYE BIRIM_AGIRLIK_FIYAT AGIRLIK KAPMANYA KMP_M KMP_M2"_s.split(
            QLatin1Char(' '));
    const QStringList cari =
        u"CARI_ID CARI_KODU CARI_ADI TELEFON BORC ALACAK BAKIYE TELEFON2 "
        "VERGI_NO VERGI_DAIRESI ADRES ADRES2 ACIKLAMA AKTIFLIK"_s.split(QLatin1Char(' '));
    // Whole lists are compared, so both the names and their order must match.
    EXPECT_EQ(storedColumns(db, u"T_STOK"_s), stok);
    EXPECT_EQ(storedColumns(db, u"T_CARI"_s), cari);
    EXPECT_EQ(storedColumns(db, u"T_GRUBU"_s), u"GRUBU_ID GRUBU SIRA_NO KISA_YOL"_s.split(QLatin1Char(' ')));

    // SIRA_NO is SMALLINT in T_GRUBU but INTEGER in T_STOK: the same column name has a different
    // type in each table.
    EXPECT_EQ(storedType(db, u"T_GRUBU"_s, u"GRUBU_ID"_s).first, kSmallIntType);
    EXPECT_EQ(storedType(db, u"T_GRUBU"_s, u"SIRA_NO"_s).first, kSmallIntType);
    EXPECT_EQ(storedType(db, u"T_STOK"_s, u"SIRA_NO"_s).first, kIntegerType);
    EXPECT_EQ(storedType(db, u"T_STOK"_s, u"ACIKLAMA"_s), qMakePair(kVarCharType, 75));
    EXPECT_EQ(storedType(db, u"T_CARI"_s, u"ACIKLAMA"_s), qMakePair(kVarCharType, 65));
    EXPECT_EQ(storedType(db, u"T_CARI"_s, u"BAKIYE"_s).first, kDoubleType);

    // Keys are NOT NULL primary keys, everything else of the master tables takes NULL.
    EXPECT_THROW(db.insertRow(u"T_CARI"_s, {{u"CARI_ID"_s, QVariant()}}), FirebirdError);
    db.insertRow(u"T_CARI"_s, {{u"CARI_ID"_s, 7}});
    EXPECT_THROW(db.insertRow(u"T_CARI"_s, {{u"CARI_ID"_s, 7}}), FirebirdError);
}

TEST(TestDatabaseTest, ValuesComeBackExactlyAsInserted)
{
    TempFolder folder;
    TestDatabase db = TestDatabase::create(folder.filePath(u"values.fdb"_s));
    // 755.16 and 448.91607574777692 are among the values that Firebird 3 reads
    // a few units off when they come as literals.
    const QList<double> doubles{0.1 + 0.2,
                                1e-300,
                                -123456.789,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::denorm_min(),
                                0.0,
                                755.16,
                                448.91607574777692};
    // Every row also stores the smallest SMALLINT and the largest INTEGER value.
    for (int i = 0; i < doubles.size(); ++i)
        db.insertRow(u"T_STOK"_s, {{u"STOK_ID"_s, i + 1},
                                   {u"ENVANTER"_s, doubles[i]},
                                   {u"STOK_TIPI_ID"_s, -32768},
                                   {u"TERAZI_PLU"_s, 2147483647}});
    const auto rows =
        db.query(u"SELECT ENVANTER, STOK_TIPI_ID, TERAZI_PLU, BARKOD FROM T_STOK ORDER BY STOK_ID"_s);
    ASSERT_EQ(rows.size(), doubles.size());
    for (int i = 0; i < doubles.size(); ++i) {
        ASSERT_EQ(rows[i][0].typeId(), QMetaType::Double);
        // Bit patterns are compared, so even a difference in sign or in the last bit of a
        // subnormal fails.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(rows[i][0].toDouble()),
                  std::bit_cast<std::uint64_t>(doubles[i]))
            << "double " << doubles[i];
        EXPECT_EQ(rows[i][1].typeId(), QMetaType::Int);
        EXPECT_EQ(rows[i][1].toInt(), -32768);
        EXPECT_EQ(rows[i][2].toInt(), 2147483647);
        // BARKOD was not set and comes back NULL.
        EXPECT_TRUE(rows[i][3].isNull());
    }

    const QDateTime at(QDate(2024, 2, 29), QTime(21, 57, 33, 446));
    // STOK_ID is given as text and reads back as the number 12.
    db.insertRow(u"T_STOK_HAREKET"_s,
                 {{u"STOK_ID"_s, u"12"_s}, {u"TURU_ID"_s, 8}, {u"TARIH"_s, at}, {u"FIYAT"_s, QVariant()}});
    const auto movement =
        db.query(u"SELECT ID, STOK_ID, TARIH, FIYAT, CAST(TARIH AS DATE) FROM T_STOK_HAREKET"_s);
    ASSERT_EQ(movement.size(), 1);
    EXPECT_EQ(movement[0][0].toInt(), 1);  // drawn by the trigger
    EXPECT_EQ(movement[0][1].toInt(), 12);
    EXPECT_EQ(movement[0][2].toDateTime(), at);
    EXPECT_TRUE(movement[0][3].isNull());
    EXPECT_EQ(movement[0][4].toDate(), QDate(2024, 2, 29));
    // COUNT(*) comes back as a 64-bit integer.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM T_STOK"_s).typeId(), QMetaType::LongLong);

    // The same kinds as binary parameters.
    db.exec(u"INSERT INTO T_DEKONT_HAREKET (CARI_ID, TURU_ID, TARIH, GIREN, CIKAN) VALUES (?, ?, ?, ?, ?)"_s,
            {u"34"_s, QVariant(), at, 755.16, 0});
    const auto entry = db.query(
        u"SELECT CARI_ID, TURU_ID, TARIH, GIREN, CIKAN FROM T_DEKONT_HAREKET WHERE CARI_ID = ?"_s, {34});
    ASSERT_EQ(entry.size(), 1);
    EXPECT_TRUE(entry[0][1].isNull());
    EXPECT_EQ(entry[0][2].toDateTime(), at);
    EXPECT_EQ(entry[0][3].toDouble(), 755.16);
    EXPECT_EQ(entry[0][4].toDouble(), 0.0);
}

TEST(TestDatabaseTest, GeneratorsCanBeSetAndRead)
{
    TempFolder folder;
    TestDatabase db = TestDatabase::create(folder.filePath(u"gen.fdb"_s));
    // Generators start at 0. After setting 100, GEN_ID with step 1 gives 101, which shows that
    // kCariGenerator names T_CARI_CARI_ID_GEN.
    EXPECT_EQ(db.generatorValue(QString::fromLatin1(kCariGenerator)), 0);
    db.setGenerator(QString::fromLatin1(kCariGenerator), 100);
    EXPECT_EQ(db.generatorValue(QString::fromLatin1(kCariGenerator)), 100);
    EXPECT_EQ(db.scalar(u"SELECT GEN_ID(T_CARI_CARI_ID_GEN, 1) FROM RDB$DATABASE"_s).toLongLong(), 101);
    EXPECT_EQ(db.generatorValue(QString::fromLatin1(kStokGenerator)), 0);
    EXPECT_EQ(db.generatorValue(QString::fromLatin1(kGrubuGenerator)), 0);
}

TEST(TestDatabaseTest, SchemaVariantsChangeWhatTheyName)
{
    TempFolder folder;
    SchemaOptions options;
    options.stokWithoutKmpM2 = true;
    options.movementColumnsNotNull = true;
    options.cariWithDefaultAndComputed = true;
    options.dekontRefusesInserts = true;
    TestDatabase db = TestDatabase::create(folder.filePath(u"variants.fdb"_s), options);

    const QStringList stok = storedColumns(db, u"T_STOK"_s);
    // Without KMP_M2, T_STOK has 38 columns instead of 39, and KMP_M is now last.
    EXPECT_EQ(stok.size(), 38);
    EXPECT_EQ(stok.last(), u"KMP_M"_s);

    try {
        db.insertRow(u"T_STOK_HAREKET"_s, {{u"STOK_ID"_s, 1}, {u"FIYAT"_s, QVariant()}});
        ADD_FAILURE() << "NULL went into a NOT NULL movement column";
    } catch (const FirebirdError& e) {
        // The engine code tells a NOT NULL refusal apart from any other failed insert.
        EXPECT_TRUE(e.hasEngineCode(kNotNullViolationCode)) << e.what();
    }
    try {
        db.insertRow(u"T_DEKONT_HAREKET"_s, {{u"CARI_ID"_s, 1},
                                             {u"TURU_ID"_s, 1},
                                             {u"TARIH"_s, QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
                                             {u"GIREN"_s, 1.0},
                                             {u"CIKAN"_s, 0.0}});
        ADD_FAILURE() << "t_dekont_hareket took a row";
    } catch (const FirebirdError& e) {
        // The dekont variant refuses even a complete row, by a check constraint.
        EXPECT_TRUE(e.hasEngineCode(kCheckConstraintCode)) << e.what();
    }

    // Only BORC and ALACAK are set. AKTIFLIK takes its default of 1, and the computed column gives
    // 10.5 - 4.0 = 6.5.
    db.insertRow(u"T_CARI"_s, {{u"CARI_ID"_s, 1}, {u"BORC"_s, 10.5}, {u"ALACAK"_s, 4.0}});
    const auto cari =
        db.query(u"SELECT AKTIFLIK, %1 FROM T_CARI"_s.arg(QString::fromLatin1(kCariComputedColumn)));
    EXPECT_EQ(cari.at(0).at(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(cari.at(0).at(1).toDouble(), 6.5);
    // The computed column comes last in stored order.
    EXPECT_EQ(storedColumns(db, u"T_CARI"_s).last(), QString::fromLatin1(kCariComputedColumn));

    // The standard schema takes the NULLs and the account entries that the variants refuse.
    TestDatabase standard = TestDatabase::create(folder.filePath(u"standard.fdb"_s));
    standard.insertRow(u"T_STOK_HAREKET"_s, {{u"STOK_ID"_s, 1}, {u"FIYAT"_s, QVariant()}});
    // The standard schema takes a NULL TURU_ID, and the row is counted.
    standard.insertRow(u"T_DEKONT_HAREKET"_s, {{u"CARI_ID"_s, 1}, {u"TURU_ID"_s, QVariant()}});
    EXPECT_EQ(standard.rowCount(u"T_DEKONT_HAREKET"_s), 1);
    standard.insertRow(u"T_CARI"_s, {{u"CARI_ID"_s, 1}});
    EXPECT_TRUE(standard.scalar(u"SELECT AKTIFLIK FROM T_CARI"_s).isNull());
}

TEST(TestDatabaseTest, ErrorsCarryTheEngineText)
{
    TempFolder folder;
    TestDatabase db = TestDatabase::create(folder.filePath(u"err.fdb"_s));
    try {
        db.exec(u"INSERT INTO NO_SUCH_TABLE (A) VALUES (1)"_s);
        ADD_FAILURE() << "no error";
    } catch (const FirebirdError& e) {
        const QString message = QString::fromLocal8Bit(e.what());
        EXPECT_TRUE(message.contains(u"Table unknown"_s)) << e.what();
        EXPECT_TRUE(message.contains(u"NO_SUCH_TABLE"_s)) << e.what();
        // An unknown table gives SQLCODE -204.
        EXPECT_EQ(e.sqlCode(), -204);
    }
}

TEST(TestDatabaseTest, OpenTransactionKeepsRowsFromOtherAttachmentsUntilCommitted)
{
    TempFolder folder;
    const QString path = folder.filePath(u"tx.fdb"_s);
    TestDatabase writer = TestDatabase::create(path);
    TestDatabase reader = TestDatabase::attach(path);
    // This row is committed before the transaction below begins.
    writer.insertRow(u"T_GRUBU"_s, {{u"GRUBU_ID"_s, 1}, {u"SIRA_NO"_s, 1}});

    TestTransaction holder = writer.begin();
    holder.exec(u"UPDATE T_GRUBU SET SIRA_NO = 2"_s);
    holder.exec(u"INSERT INTO T_GRUBU (GRUBU_ID) VALUES (2)"_s);
    // The reader still sees one row: the holder's insert is not committed.
    EXPECT_EQ(reader.rowCount(u"T_GRUBU"_s), 1);
    try {
        reader.exec(u"UPDATE T_GRUBU SET SIRA_NO = 3"_s);
        ADD_FAILURE() << "a locked row was updated";
    } catch (const FirebirdError& e) {
        // The engine may report either a lock conflict or an update conflict for the held row, so
        // both codes are accepted.
        EXPECT_TRUE(e.hasEngineCode(kLockConflictCode) || e.hasEngineCode(kUpdateConflictCode)) << e.what();
    }
    holder.commit();
    // After commit the reader sees both rows.
    EXPECT_EQ(reader.rowCount(u"T_GRUBU"_s), 2);
}

TEST(TestDatabaseTest, RolledBackAndDroppedTransactionsLeaveNothing)
{
    TempFolder folder;
    TestDatabase db = TestDatabase::create(folder.filePath(u"rollback.fdb"_s));
    {
        // The transaction ends with its scope without a commit. Inside it, its own insert is
        // visible.
        TestTransaction dropped = db.begin();
        dropped.exec(u"INSERT INTO T_GRUBU (GRUBU_ID) VALUES (1)"_s);
        EXPECT_EQ(dropped.query(u"SELECT COUNT(*) FROM T_GRUBU"_s).at(0).at(0).toInt(), 1);
    }
    TestTransaction rolledBack = db.begin();
    rolledBack.exec(u"INSERT INTO T_GRUBU (GRUBU_ID) VALUES (2)"_s);
    rolledBack.rollback();
    EXPECT_FALSE(rolledBack.active());
    // After rollback the transaction is inactive, and running a statement on it throws
    // logic_error.
    EXPECT_THROW(rolledBack.exec(u"SELECT 1 FROM RDB$DATABASE"_s), std::logic_error);
    // Neither insert remains.
    EXPECT_EQ(db.rowCount(u"T_GRUBU"_s), 0);
}

TEST(TestDatabaseTest, ReturningRowsAndTextBlobsAreRead)
{
    TempFolder folder;
    SchemaOptions options;
    options.cariWithDefaultAndComputed = true;
    TestDatabase db = TestDatabase::create(folder.filePath(u"returning.fdb"_s), options);
    // With the generator at 41, the trigger draws 42, and RETURNING hands it back.
    db.setGenerator(QString::fromLatin1(kStokHareketGenerator), 41);
    const auto returned =
        db.query(u"INSERT INTO T_STOK_HAREKET (STOK_ID) VALUES (5) RETURNING ID, STOK_ID"_s);
    ASSERT_EQ(returned.size(), 1);
    EXPECT_EQ(returned[0][0].toInt(), 42);
    EXPECT_EQ(returned[0][1].toInt(), 5);

    // The default's source is a text blob, and it comes back as a QString.
    const QVariant source = db.scalar(u"SELECT RDB$DEFAULT_SOURCE FROM RDB$RELATION_FIELDS "
                                      "WHERE RDB$RELATION_NAME = 'T_CARI' AND RDB$FIELD_NAME = 'AKTIFLIK'"_s);
    EXPECT_EQ(source.typeId(), QMetaType::QString);
    EXPECT_EQ(source.toString().simplified(), u"DEFAULT 1"_s);
}

TEST(LoopbackServerTest, DatabaseIsCreatedAndAttachedThroughTheServer)
{
    LoopbackServer& server = loopbackServer();
    ASSERT_TRUE(server.running());
    const QString remote = server.remoteName(server.databasePath(u"remote.fdb"_s));
    EXPECT_TRUE(remote.startsWith(u"127.0.0.1/%1:"_s.arg(server.port())));
    {
        TestDatabase db = TestDatabase::create(remote);
        db.insertRow(u"T_GRUBU"_s, {{u"GRUBU_ID"_s, 1}, {u"GRUBU"_s, QString::fromUtf8("İçecek")}});
    }
    TestDatabase db = TestDatabase::attach(remote);
    // TCPv4 as the remote protocol shows that the attachment went through the server and not
    // through the embedded engine.
    EXPECT_EQ(db.scalar(u"SELECT TRIM(MON$REMOTE_PROTOCOL) FROM MON$ATTACHMENTS "
                        "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s)
                  .toString(),
              u"TCPv4"_s);
    EXPECT_EQ(db.scalar(u"SELECT GRUBU FROM T_GRUBU"_s).toString(), QString::fromUtf8("İçecek"));

    // The server holds the file: the embedded engine cannot open it meanwhile,
    // and can as soon as the last remote attachment is gone.
    const QString local = server.databasePath(u"remote.fdb"_s);
    if (serversRunOnAnotherSystem())
        GTEST_SKIP() << "a server on another system holds its files apart from this one's engine";
    // The embedded attach is refused while the remote one is open. After detach it opens the file
    // and finds the single row.
    EXPECT_THROW(TestDatabase::attach(local), FirebirdError);
    db.detach();
    EXPECT_EQ(TestDatabase::attach(local).rowCount(u"T_GRUBU"_s), 1);
}

TEST(LoopbackServerTest, SharedServerComesBackOnItsPortAfterAKill)
{
    const int port = loopbackServer().port();
    const qint64 killedProcess = loopbackServer().processId();
    loopbackServer().kill();
    LoopbackServer& server = loopbackServer();  // started again on the way
    EXPECT_TRUE(server.running());
    // A new process, on the port the killed one had.
    EXPECT_NE(server.processId(), killedProcess);
    EXPECT_EQ(server.port(), port);
    const QString remote = server.remoteName(server.databasePath(u"again.fdb"_s));
    // The restarted server can create a database.
    EXPECT_NO_THROW(TestDatabase::createEmpty(remote));
}

TEST(LoopbackServerTest, WrongPasswordIsRefused)
{
    LoopbackServer& server = loopbackServer();
    const QString remote = server.remoteName(server.databasePath(u"login.fdb"_s));
    TestDatabase::createEmpty(remote);
    try {
        TestDatabase::attach(remote, u"SYSDBA"_s, u"wrong"_s);
        ADD_FAILURE() << "attached with a wrong password";
    } catch (const FirebirdError& e) {
        // A wrong password fails with the login error code, and the correct one still attaches
        // afterwards.
        EXPECT_TRUE(e.hasEngineCode(kLoginErrorCode)) << e.what();
    }
    EXPECT_NO_THROW(TestDatabase::attach(remote));
}

TEST(LoopbackServerTest, KilledServerFailsTheNextStatementAndComesBackOnTheSamePort)
{
    LoopbackServer server;  // a private one: the shared server stays up for others
    server.start();
    const int port = server.port();
    const QString remote = server.remoteName(server.databasePath(u"killed.fdb"_s));
    TestDatabase db = TestDatabase::create(remote);
    db.insertRow(u"T_GRUBU"_s, {{u"GRUBU_ID"_s, 1}});

    server.kill();
    EXPECT_FALSE(server.running());
    try {
        db.query(u"SELECT COUNT(*) FROM T_GRUBU"_s);
        ADD_FAILURE() << "a statement ran on a killed server";
    } catch (const FirebirdError& e) {
        // The statement fails with an error that isConnectionLost recognises.
        EXPECT_TRUE(isConnectionLost(e)) << e.what();
    }
    db.detach();  // must not throw on a dead connection
    EXPECT_FALSE(db.attached());

    server.start();
    // The server is started again on its old port.
    EXPECT_EQ(server.port(), port);
    TestDatabase again = TestDatabase::attach(remote);
    EXPECT_EQ(again.rowCount(u"T_GRUBU"_s), 1);  // committed before the kill

    // An orderly restart serves the same file on the same port.
    again.detach();
    // An orderly restart also keeps the port.
    server.restart();
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(TestDatabase::attach(remote).rowCount(u"T_GRUBU"_s), 1);
}

}  // namespace
}  // namespace korvat::test
