/*
 * Reads the columns of a fetched row into forms that can be compared across databases and shown.
 * packColumns writes a run of columns as one byte string of tagged values: a tag byte, then an
 * eight-byte integer, an eight-byte double, or a two-byte length and UTF-8 text. Text is UTF-8
 * whatever the column's character set, and empty text is packed as null. unpackValues walks that
 * string back into FieldValues, and textForm turns one value into text. The single-column readers
 * (text, value, integer, number, timestamp) return empty or nullopt for NULL or for a column of
 * the wrong kind.
 */
#include "kontrol/PackedValues.h"

#include "data/client/ColumnValue.h"
#include "data/values/FieldText.h"

#include <cmath>
#include <cstring>

namespace korvat::kontrol {

namespace {

// Every tag is one byte. unpackValues reads any byte other than I, F and S, N included, as null.
enum Tag : char {
    NullTag = 'N',
    IntegerTag = 'I',
    NumberTag = 'F',
    TextTag = 'S'
};

// Copies the bytes out instead of casting the pointer, so a value at an unaligned place in the
// buffer can still be read.
template <typename T> T readData(const char* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

template <typename T> void appendData(QByteArray& packed, T value)
{
    packed.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A number column as the data layer reads it: a whole number as an integer,
// a scaled or floating one as a double. Numbers never touch the code page.
FieldValue numericValue(const SqlDescriptorArea& area, int index)
{
    // Built on the first call and shared by every later one.
    static const FieldDef wholeNumbers = [] {
        FieldDef def;
        def.kind = FieldKind::Integer;
        return def;
    }();
    return readColumnValue(area, index, wholeNumbers);
}

// The bytes of a text column; a CHAR loses its padding, as the data layer's
// fields of variable length read it.
QByteArrayView textBytes(const XSQLVAR& column, const char* data)
{
    // A VARYING column holds a two-byte length followed by its bytes. A CHAR fills all sqllen
    // bytes with padding.
    if (baseType(column) == SQL_VARYING)
        return QByteArrayView(data + sizeof(quint16), readData<quint16>(data));
    qsizetype length = column.sqllen;
    // Every trailing byte up to 0x20 is cut, control bytes included: "AB  " with sqllen 4 gives
    // "AB", and an all-blank CHAR gives nothing.
    while (length > 0 && quint8(data[length - 1]) <= 0x20)
        --length;
    return QByteArrayView(data, length);
}

bool isText(const XSQLVAR& column)
{
    return baseType(column) == SQL_TEXT || baseType(column) == SQL_VARYING;
}

}  // namespace

QByteArray packColumns(const SqlDescriptorArea& area, int first, int count)
{
    QByteArray packed;
    for (int index = first; index < first + count; ++index) {
        const XSQLVAR& column = area.var(index);
        if (area.isNull(index)) {
            packed.append(NullTag);
        } else if (isText(column)) {
            const QByteArrayView bytes = textBytes(column, area.data(index));
            // Empty text packs as null, so an empty string in one database and NULL in the other
            // compare equal.
            if (bytes.isEmpty()) {
                packed.append(NullTag);
                continue;
            }
            // Packed as UTF-8 whatever the column's set, so that a text of
            // a WIN1254 source and the same text of a UTF8 target compare equal.
            const CharacterSet set = CharacterSet::ofColumn(column);
            const QByteArray utf8 = set.isUtf8() ? bytes.toByteArray() : set.decode(bytes).toUtf8();
            packed.append(TextTag);
            appendData(packed, quint16(utf8.size()));
            packed.append(utf8);
        } else {
            const FieldValue value = numericValue(area, index);
            if (const auto* integer = std::get_if<qint32>(&value)) {
                packed.append(IntegerTag);
                // Stored in eight bytes; unpackValues narrows it back to qint32.
                appendData(packed, qint64(*integer));
            } else if (const auto* number = std::get_if<double>(&value)) {
                packed.append(NumberTag);
                appendData(packed, *number);
            } else {
                packed.append(NullTag);  // a kind no transfer copies
            }
        }
    }
    return packed;
}

std::vector<FieldValue> unpackValues(const QByteArray& packed)
{
    std::vector<FieldValue> values;
    const char* at = packed.constData();
    const char* end = at + packed.size();
    while (at < end) {
        switch (*at++) {
        case IntegerTag:
            values.emplace_back(qint32(readData<qint64>(at)));
            at += sizeof(qint64);
            break;
        case NumberTag:
            values.emplace_back(readData<double>(at));
            at += sizeof(double);
            break;
        case TextTag: {
            const quint16 length = readData<quint16>(at);
            at += sizeof(quint16);
            values.emplace_back(QString::fromUtf8(QByteArrayView(at, length)));
            at += length;
            break;
        }
        default: values.emplace_back(std::monostate{}); break;
        }
    }
    return values;
}

QString textForm(const FieldValue& value, const RegionalSettings& settings)
{
    // Null and empty text both give an empty string. Doubles follow the regional settings.
    if (const auto* integer = std::get_if<qint32>(&value))
        return formatInteger(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return formatFloat(*number, settings);
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    return QString();
}

QString textColumn(const SqlDescriptorArea& area, int index)
{
    const XSQLVAR& column = area.var(index);
    // A numeric column gives an empty string here; unlike packColumns, nothing separates NULL from
    // empty text.
    if (area.isNull(index) || !isText(column))
        return QString();
    const QByteArrayView bytes = textBytes(column, area.data(index));
    const CharacterSet set = CharacterSet::ofColumn(column);
    return set.isUtf8() ? QString::fromUtf8(bytes) : set.decode(bytes);
}

FieldValue valueColumn(const SqlDescriptorArea& area, int index)
{
    // A text column gives no value, so integerColumn and numberColumn return nullopt for it.
    if (area.isNull(index) || isText(area.var(index)))
        return std::monostate{};
    return numericValue(area, index);
}

std::optional<qint64> integerColumn(const SqlDescriptorArea& area, int index)
{
    const FieldValue value = valueColumn(area, index);
    if (const auto* integer = std::get_if<qint32>(&value))
        return *integer;
    // Rounds half away from zero: 2.5 gives 3, -2.5 gives -3.
    if (const auto* number = std::get_if<double>(&value))
        return qint64(std::llround(*number));
    return std::nullopt;
}

std::optional<double> numberColumn(const SqlDescriptorArea& area, int index)
{
    const FieldValue value = valueColumn(area, index);
    if (const auto* integer = std::get_if<qint32>(&value))
        return double(*integer);
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    return std::nullopt;
}

std::optional<QDateTime> timestampColumn(const SqlDescriptorArea& area, int index)
{
    if (area.isNull(index))
        return std::nullopt;
    // Days since 17 November 1858 (Julian day 2400001) and ten-thousandths of a second.
    constexpr qint64 julianDayOfDayZero = 2400001;
    const char* data = area.data(index);
    switch (baseType(area.var(index))) {
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP stamp = readData<ISC_TIMESTAMP>(data);
        // The time is in ten-thousandths of a second; dividing by ten gives milliseconds and drops
        // the last digit. For example, 123456789 gives 12345678 ms, which is 03:25:45.678. A date
        // of 1 is 18 November 1858.
        return QDateTime(QDate::fromJulianDay(julianDayOfDayZero + stamp.timestamp_date),
                         QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / 10)));
    }
    case SQL_TYPE_DATE:
        // A DATE column reads as that day at midnight.
        return QDateTime(QDate::fromJulianDay(julianDayOfDayZero + readData<ISC_DATE>(data)), QTime(0, 0));
    // Any other column type, a time of day alone included, gives no value.
    default: return std::nullopt;
    }
}

}  // namespace korvat::kontrol
