/*
 * Checks the text conversions of field values. formatFloat writes a double in a
 * 15-significant-digit general form with the decimal separator of a RegionalSettings, parseFloat
 * reads that form back and refuses any other text, and parseInteger reads signed decimal qint64
 * values. The error helpers build their messages from the values they are given. The later suites
 * check that name folding maps each character by simple case mapping rather than Turkish rules,
 * that AnsiCodePage turns Turkish letters into their code-page bytes and back, and that
 * isLocalDatabaseName tells a file path from a server name. The round-trip suite ties formatting
 * and parsing together: each written text must read back and be written again unchanged.
 */
#include "data/values/FieldText.h"
#include "data/values/AnsiCodePage.h"
#include "data/values/LocalPaths.h"
#include "data/values/NameFolding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;
using namespace korvat;

namespace {

// The two settings differ only in the separator character. Under the Turkish one every float case
// below is written with a comma, so "12,5" rather than "12.5".
const RegionalSettings turkish(QLatin1Char(','));
const RegionalSettings english(QLatin1Char('.'));

// One formatFloat case: the double given and the exact text expected back.
struct FloatCase {
    double value;
    const char* text;  // as written under Turkish settings
};

class FieldTextFormatFloat : public ::testing::TestWithParam<FloatCase> { };

// Worked case from the table: 0.1 + 0.2 is 0.30000000000000004 as a double. Cut to 15 significant
// digits it is 0.300000000000000, and with the trailing zeros dropped it gives "0,3".
// 999999999999999.9 rounds up into a sixteenth digit and so takes exponent form, "1E15", while
// 999999999999999.0 fits in 15 digits and stays plain.
TEST_P(FieldTextFormatFloat, WritesFifteenDigitGeneralForm)
{
    EXPECT_EQ(formatFloat(GetParam().value, turkish), QString::fromUtf8(GetParam().text));
}

// The cases fix where exponent form starts: 0.0001 stays plain, 5e-5 becomes "5E-5", and 1e15
// becomes "1E15". Exponents carry no plus sign and no leading zeros, negative zero prints as "0",
// and NaN and the infinities print as "NAN", "INF" and "-INF".
INSTANTIATE_TEST_SUITE_P(
    FieldText, FieldTextFormatFloat,
    ::testing::Values(FloatCase{12.5, "12,5"}, FloatCase{1e6, "1000000"}, FloatCase{0.1 + 0.2, "0,3"},
                      FloatCase{5e-5, "5E-5"}, FloatCase{0.0001, "0,0001"}, FloatCase{1.5e20, "1,5E20"},
                      FloatCase{123456789012345678.0, "1,23456789012346E17"},
                      FloatCase{999999999999999.9, "1E15"}, FloatCase{999999999999999.0, "999999999999999"},
                      FloatCase{1e15, "1E15"}, FloatCase{0.00012345, "0,00012345"},
                      FloatCase{-0.000099999, "-9,9999E-5"}, FloatCase{-2.5e-7, "-2,5E-7"},
                      FloatCase{0.0, "0"}, FloatCase{-0.0, "0"}, FloatCase{-1234.5678, "-1234,5678"},
                      FloatCase{1.0 / 3.0, "0,333333333333333"}, FloatCase{2.0 / 3.0, "0,666666666666667"},
                      FloatCase{1e100, "1E100"}, FloatCase{1.7976931348623157e308, "1,79769313486232E308"},
                      FloatCase{5e-324, "4,94065645841247E-324"},
                      FloatCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
                      FloatCase{std::numeric_limits<double>::infinity(), "INF"},
                      FloatCase{-std::numeric_limits<double>::infinity(), "-INF"}));

// Called without settings, formatGeneral writes a full stop and, for 0.1 + 0.2, all 17 digits that
// recover the double exactly instead of 15. With the Turkish settings it writes a comma. Integer
// arguments print plainly, while 1e15 still takes exponent form.
TEST(FieldTextFormat, UsesTheSeparatorOfTheSettings)
{
    EXPECT_EQ(formatFloat(12.5, english), u"12.5"_s);
    EXPECT_EQ(formatFloat(1.5e20, english), u"1.5E20"_s);
    EXPECT_EQ(formatGeneral(0.1 + 0.2), u"0.30000000000000004"_s);
    EXPECT_EQ(formatGeneral(2.5, turkish), u"2,5"_s);
    EXPECT_EQ(formatGeneral(-32768), u"-32768"_s);
    EXPECT_EQ(formatGeneral(2147483647), u"2147483647"_s);
    EXPECT_EQ(formatGeneral(1e15), u"1E15"_s);
    EXPECT_EQ(formatInteger(-9223372036854775807LL - 1), u"-9223372036854775808"_s);
}

// expected is nullopt where parseFloat must refuse the text.
struct ParseFloatCase {
    const char* text;
    std::optional<double> expected;  // under Turkish settings
};

class FieldTextParseFloat : public ::testing::TestWithParam<ParseFloatCase> { };

// The sign bit is compared as well because EXPECT_EQ counts 0.0 and -0.0 as equal. This is what
// tells "-1e-400", which underflows to negative zero, apart from "1e-400".
TEST_P(FieldTextParseFloat, ReadsTheRegionalForm)
{
    const auto parsed = parseFloat(QString::fromUtf8(GetParam().text), turkish);
    ASSERT_EQ(parsed.has_value(), GetParam().expected.has_value()) << GetParam().text;
    if (parsed) {
        EXPECT_EQ(*parsed, *GetParam().expected) << GetParam().text;
        EXPECT_EQ(std::signbit(*parsed), std::signbit(*GetParam().expected)) << GetParam().text;
    }
}

// Accepted forms: an optional sign, digits on either side of a single comma, and an exponent
// letter of either case with an optional sign. Underflow gives a zero that keeps its sign, but
// overflow ("1e400") is refused. Also refused are the full stop under Turkish settings, group
// separators, surrounding spaces, an empty mantissa or exponent, a doubled sign or separator,
// hexadecimal, and the written NaN and infinity.
INSTANTIATE_TEST_SUITE_P(
    FieldText, FieldTextParseFloat,
    ::testing::Values(ParseFloatCase{"12,5", 12.5}, ParseFloatCase{"-12,5", -12.5}, ParseFloatCase{"+3", 3.0},
                      ParseFloatCase{",5", 0.5}, ParseFloatCase{"5,", 5.0}, ParseFloatCase{"5E-5", 5e-5},
                      ParseFloatCase{"1,5e20", 1.5e20}, ParseFloatCase{"2e+3", 2000.0},
                      ParseFloatCase{"0,3", 0.3}, ParseFloatCase{"1e-400", 0.0},
                      ParseFloatCase{"-1e-400", -0.0}, ParseFloatCase{"0,1e-400", 0.0},
                      ParseFloatCase{"1e400", std::nullopt}, ParseFloatCase{"1.5", std::nullopt},
                      ParseFloatCase{"1.000,5", std::nullopt}, ParseFloatCase{"1 000", std::nullopt},
                      ParseFloatCase{" 1", std::nullopt}, ParseFloatCase{"1 ", std::nullopt},
                      ParseFloatCase{"", std::nullopt}, ParseFloatCase{",", std::nullopt},
                      ParseFloatCase{"-", std::nullopt}, ParseFloatCase{"E5", std::nullopt},
                      ParseFloatCase{"1E", std::nullopt}, ParseFloatCase{"1E+", std::nullopt},
                      ParseFloatCase{"1,5,5", std::nullopt}, ParseFloatCase{"--1", std::nullopt},
                      ParseFloatCase{"inf", std::nullopt}, ParseFloatCase{"NAN", std::nullopt},
                      ParseFloatCase{"0x10", std::nullopt}, ParseFloatCase{"\xd9\xa1", std::nullopt}));

TEST(FieldTextParseFloatSettings, FullStopIsTheSeparatorOnlyUnderItsSettings)
{
    // Underflow without an exponent: 400 zeros after the separator.
    EXPECT_EQ(parseFloat(u"0."_s + QString(400, u'0') + u'1', english), 0.0);
    // Four hundred nines with no exponent lie past the double range, so, as with "1e400", the
    // result is nullopt and not infinity.
    EXPECT_EQ(parseFloat(QString(400, u'9'), english), std::nullopt);
    EXPECT_EQ(parseFloat(u"1.5", english), 1.5);
    EXPECT_EQ(parseFloat(u"1,5", english), std::nullopt);
}

// Every value must survive its own text form to 15 significant digits.
class FieldTextRoundTrip : public ::testing::TestWithParam<double> { };

// Each value is written and read back under both settings. The value read back must write out to
// the same text and lie within a relative 1e-14 of the original, which is what 15 digits allow.
// For 0.0 the tolerance is zero, so that read-back must be exact.
TEST_P(FieldTextRoundTrip, TextFormReadsBackToFifteenDigits)
{
    for (const auto& settings : {turkish, english}) {
        const QString text = formatFloat(GetParam(), settings);
        const auto back = parseFloat(text, settings);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(formatFloat(*back, settings), text);
        EXPECT_NEAR(*back, GetParam(), std::abs(GetParam()) * 1e-14);
    }
}

// 123456789012345678.0 has more digits than fit, so its text "1,23456789012346E17" reads back
// about 320 off. That is a relative error of about 2.6e-15, within the tolerance.
INSTANTIATE_TEST_SUITE_P(FieldText, FieldTextRoundTrip,
                         ::testing::Values(0.0, 12.5, -0.1, 5e-5, 1.5e20, 123456789012345678.0, 1e-300,
                                           3.141592653589793, -8.25e-5));

struct IntegerCase {
    const char* text;
    std::optional<qint64> expected;
};

class FieldTextParseInteger : public ::testing::TestWithParam<IntegerCase> { };

// parseInteger takes no settings. It accepts leading zeros and a single optional sign and covers
// the whole qint64 range. It refuses one past the maximum, spaces, a comma, an exponent and a "$"
// prefix.
TEST_P(FieldTextParseInteger, ReadsSignedDecimalDigits)
{
    EXPECT_EQ(parseInteger(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(FieldText, FieldTextParseInteger,
                         ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"40000", 40000},
                                           IntegerCase{"+8", 8}, IntegerCase{"-32768", -32768},
                                           IntegerCase{"007", 7},
                                           IntegerCase{"9223372036854775807", 9223372036854775807LL},
                                           IntegerCase{"-9223372036854775808", -9223372036854775807LL - 1},
                                           IntegerCase{"9223372036854775808", std::nullopt},
                                           IntegerCase{"", std::nullopt}, IntegerCase{"-", std::nullopt},
                                           IntegerCase{" 1", std::nullopt}, IntegerCase{"1 ", std::nullopt},
                                           IntegerCase{"1,0", std::nullopt}, IntegerCase{"1e3", std::nullopt},
                                           IntegerCase{"+-1", std::nullopt},
                                           IntegerCase{"$FF", std::nullopt}));

// The messages quote the text exactly, so a "%2" in the input stays as it is and is not taken as a
// placeholder. Every one of these errors reports "LayerError" as its typeName.
TEST(FieldTextErrors, MessagesCarryTheirValues)
{
    EXPECT_EQ(invalidIntegerError(u"12a", u"MIKTAR").message(),
              u"'12a' is not a valid integer value for field 'MIKTAR'"_s);
    EXPECT_EQ(invalidFloatError(u"1.5", u"FIYAT").message(),
              u"'1.5' is not a valid floating point value for field 'FIYAT'"_s);
    EXPECT_EQ(invalidFloatError(u"%2", u"F").message(),
              u"'%2' is not a valid floating point value for field 'F'"_s);
    EXPECT_EQ(outOfRangeError(40000, u"GRUBU_ID", -32768, 32767, turkish).message(),
              u"40000 is not a valid value for field 'GRUBU_ID'. "
              "The allowed range is -32768 to 32767"_s);
    EXPECT_EQ(stringTooLongError(41, 40).message(), u"Trying to store a string of length 41 into a field "
                                                    "that can only contain 40"_s);
    EXPECT_STREQ(invalidIntegerError(u"x", u"F").typeName(), "LayerError");
}

// A name and its folded form, as UTF-16 literals so that characters outside the Basic Multilingual
// Plane can be written.
struct FoldCase {
    const char16_t* name;
    const char16_t* folded;
};

class FieldTextFoldName : public ::testing::TestWithParam<FoldCase> { };

// Folding must keep the length in UTF-16 units, and sameName must match the name against the
// expected folded form. equalsFolded is given the name and foldName's result.
TEST_P(FieldTextFoldName, FoldsBySimpleMappingNotTurkishRules)
{
    const QString name = QString::fromUtf16(GetParam().name);
    const QString folded = foldName(name);
    EXPECT_EQ(folded, QString::fromUtf16(GetParam().folded));
    EXPECT_EQ(folded.size(), name.size());
    EXPECT_TRUE(sameName(name, QString::fromUtf16(GetParam().folded)));
    EXPECT_TRUE(equalsFolded(name, folded));
}

INSTANTIATE_TEST_SUITE_P(
    FieldText, FieldTextFoldName,
    ::testing::Values(FoldCase{u"STOK_KODU", u"stok_kodu"}, FoldCase{u"Stok_kodu", u"stok_kodu"},
                      FoldCase{u"AKTIFLIK", u"aktiflik"}, FoldCase{u"\u0130L", u"il"},
                      FoldCase{u"\u0131", u"\u0131"},
                      FoldCase{u"\u00c7\u015e\u011e\u00d6\u00dc", u"\u00e7\u015f\u011f\u00f6\u00fc"},
                      FoldCase{u"\U00010400$1", u"\U00010428$1"}, FoldCase{u"", u""}));

// Because "I" folds to "i" and not to "ı", the capital spelling and the dotless lowercase spelling
// are different names. The last check shows that equalsFolded does not fold its second argument:
// an unfolded capital never equals itself there.
TEST(FieldTextSameName, DistinguishesDifferentNames)
{
    EXPECT_FALSE(sameName(u"stok_kodu", u"stok_kod"));
    EXPECT_FALSE(sameName(u"KIRMIZI", u"k\u0131rm\u0131z\u0131"));
    EXPECT_FALSE(equalsFolded(u"KIRMIZI", u"k\u0131rm\u0131z\u0131"));
    EXPECT_FALSE(equalsFolded(u"\U00010400", u"\U00010400"));
}

}  // namespace

// Found by fuzzing: the largest doubles round up past the double range when
// written with 15 digits, and must still read back.
TEST(FieldTextRoundTrip, theLargestDoublesReadBackFromTheirTextForm)
{
    // A local variable that hides the file-level constant of the same name.
    const korvat::RegionalSettings turkish(QLatin1Char(','));
    for (const double value : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
        const QString written = korvat::formatFloat(value, turkish);
        // The largest double, 1.7976931348623157e308, rounded to 15 digits is
        // 1.79769313486232e308, which lies above the maximum. parseFloat must still accept that
        // text and return the maximum itself.
        EXPECT_EQ(written, value > 0 ? u"1,79769313486232E308"_s : u"-1,79769313486232E308"_s);
        const std::optional<double> again = korvat::parseFloat(written, turkish);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, value);
    }
    // One more in the fifteenth digit is refused, like any other overflow.
    EXPECT_FALSE(korvat::parseFloat(u"1,79769313486233E308"_s, turkish).has_value());
}

// Turkish letters cross as their Windows-1254 bytes, both ways, on every
// platform (Windows' Qt has no such converter of its own), and a character
// the code page lacks becomes the substitute 0x1A.
TEST(AnsiCodePageTest, TurkishLettersAreTheirCodePageBytes)
{
    // Twelve letters, each expected as one byte, so the byte array has the same length.
    const QString letters = u"İğşçöüĞŞÇÖÜı"_s;
    const QByteArray bytes("\xDD\xF0\xFE\xE7\xF6\xFC\xD0\xDE\xC7\xD6\xDC\xFD");
    AnsiCodePage codePage;
    EXPECT_EQ(codePage.encode(letters), bytes);
    EXPECT_EQ(codePage.decode(bytes), letters);
    // The Cyrillic letter and the supplementary-plane character each become a single 0x1A. The
    // latter is one 0x1A even though it is two UTF-16 units.
    EXPECT_EQ(codePage.encode(u"Şu \u0416 ve \U0001F600"_s), QByteArray("\xDEu \x1A ve \x1A"));
}

#ifndef Q_OS_WIN
// The code page's own table gives what Qt's converter gives, both ways, and a
// character the code page lacks gets the converter's substitute.
TEST(AnsiCodePageTest, ConvertsAsQtsConverter)
{
    // Byte values 1 to 255; byte 0 is left out.
    QByteArray everyByte;
    for (int byte = 1; byte < 256; ++byte)
        everyByte.append(char(byte));
    AnsiCodePage codePage;
    // Qt's converter for the same code-page name gives the expected text. Encoding that text back
    // must reproduce every byte, so no two byte values map to the same character.
    const QString expected = QStringDecoder(AnsiCodePage::name).decode(everyByte);
    EXPECT_EQ(codePage.decode(everyByte), expected);
    EXPECT_EQ(codePage.encode(expected), everyByte);

    const QString lacking = u"Şu \u0416 ve \U0001F600"_s;
    EXPECT_EQ(codePage.encode(lacking), QByteArray(QStringEncoder(AnsiCodePage::name).encode(lacking)));
}
#endif

// What names a file of this computer and what a server's.
TEST(LocalPathsTest, AServersNameIsNoLocalPath)
{
#ifdef Q_OS_WIN
    // On Windows a drive-letter path with either kind of slash is local. A UNC path and a path
    // behind a host prefix are not.
    EXPECT_TRUE(korvat::isLocalDatabaseName(u"C:\\Korvat\\KORVAT.FDB"_s));
    EXPECT_TRUE(korvat::isLocalDatabaseName(u"d:/Yedek/KORVAT.FDB"_s));
    EXPECT_FALSE(korvat::isLocalDatabaseName(u"\\\\kasa\\Korvat\\KORVAT.FDB"_s));
    EXPECT_FALSE(korvat::isLocalDatabaseName(u"kasa:C:\\Korvat\\KORVAT.FDB"_s));
#else
    EXPECT_TRUE(korvat::isLocalDatabaseName(u"/home/kasa/Korvat/KORVAT.FDB"_s));
    EXPECT_FALSE(korvat::isLocalDatabaseName(u"kasa:/var/lib/KORVAT.FDB"_s));
#endif
    // A bare file name with no host counts as local on every platform. A host with a port before
    // the colon does not, even when the host is localhost.
    EXPECT_TRUE(korvat::isLocalDatabaseName(u"KORVAT.FDB"_s));
    EXPECT_FALSE(korvat::isLocalDatabaseName(u"localhost/3051:KORVAT.FDB"_s));
}
