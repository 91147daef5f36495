/*
 * Checks the byte blocks built from "name=value" option lines for attaching to a database and for
 * starting a transaction. Each block begins with one leading byte and then holds each accepted
 * option as a tag byte, sometimes followed by a length and data. Names are matched without regard
 * to case, with or without their prefix, and empty or blank lines are skipped. Unknown or
 * unsupported names raise a DataError whose message names the constant.
 */
#include "data/client/ParameterBlocks.h"
#include "data/values/Errors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace korvat;

namespace {

// Builds the expected block from small integers, one char for each.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray block;
    for (int value : values)
        block.append(char(value));
    return block;
}

// Gives back the DataError message, or "<no error>" when the action throws nothing, so each test
// can compare one string.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DataError& error) {
        return error.message();
    }
    return u"<no error>"_s;
}

}  // namespace

TEST(DatabaseParameterBlock, holdsVersionUserNameAndPasswordOnly)
{
    // Each value follows a tag and a one-byte length: 6 for "SYSDBA" and 9 for the password.
    const QByteArray block = buildDatabaseParameterBlock({u"user_name=SYSDBA"_s, u"password=quietbolt"_s});
    EXPECT_EQ(block, bytes({1, 28, 6}) + "SYSDBA" + bytes({29, 9}) + "quietbolt");
}

TEST(DatabaseParameterBlock, namesMatchWithoutCaseWithOrWithoutPrefixAndSkipEmptyLines)
{
    const QByteArray block =
        buildDatabaseParameterBlock({QString(), u"ISC_DPB_User_Name=a"_s, QString(), u"Password="_s});
    // An empty value still writes its tag and a zero length.
    EXPECT_EQ(block, bytes({1, 28, 1}) + "a" + bytes({29, 0}));
}

TEST(DatabaseParameterBlock, refusesAnUnknownName)
{
    EXPECT_EQ(messageOf([] { buildDatabaseParameterBlock({u"lc_ctype=UTF8"_s}); }),
              u"DPB Constant (isc_dpb_lc_ctype) is unknown"_s);
}

TEST(TransactionParameterBlock, ofTheTargetTransactionIsExactlyFourBytes)
{
    // The leading byte plus one byte for each of the three options makes four.
    EXPECT_EQ(buildTransactionParameterBlock({u"read_committed"_s, u"rec_version"_s, u"nowait"_s}),
              bytes({3, 15, 17, 7}));
}

TEST(TransactionParameterBlock, ofTheReadTransactionAddsRead)
{
    EXPECT_EQ(buildTransactionParameterBlock({u"read_committed"_s, u"rec_version"_s, u"nowait"_s, u"read"_s}),
              bytes({3, 15, 17, 7, 8}));
}

TEST(TransactionParameterBlock, emptyListGivesEmptyBlockAndBlankLinesAreSkipped)
{
    EXPECT_TRUE(buildTransactionParameterBlock({}).isEmpty());
    // A blank line adds nothing, so the block holds just the leading byte and the wait tag.
    EXPECT_EQ(buildTransactionParameterBlock({u"   "_s, u"ISC_TPB_Wait"_s}), bytes({3, 6}));
}

TEST(TransactionParameterBlock, tableLocksCarryTheTableNameAndWaitTimeFourBytes)
{
    // The lock carries its table name with length 6; wait_time is written as four bytes, low byte
    // first, so 5 becomes 5, 0, 0, 0.
    EXPECT_EQ(buildTransactionParameterBlock({u"lock_write=T_STOK"_s, u"wait_time=5"_s}),
              bytes({3, 11, 6}) + "T_STOK" + bytes({23, 4, 5, 0, 0, 0}));
}

TEST(TransactionParameterBlock, refusesUnsupportedAndUnknownNames)
{
    for (const char* name : {"verb_time", "commit_time", "autocommit"}) {
        EXPECT_EQ(messageOf([&] { buildTransactionParameterBlock({QString::fromLatin1(name)}); }),
                  u"TPB Constant (isc_tpb_%1) is unsupported"_s.arg(QLatin1String(name)));
    }
    // A name that is already prefixed is repeated as written in the unknown-name message.
    EXPECT_EQ(messageOf([] { buildTransactionParameterBlock({u"isc_tpb_fast"_s}); }),
              u"TPB Constant (isc_tpb_fast) is unknown"_s);
}
