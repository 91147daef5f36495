/*
 * Keeps an XSQLDA in a byte vector sized by XSQLDA_LENGTH and points its variables into vectors
 * held beside it. Output variables share one buffer for fetched values, and each variable has its
 * own null indicator. Input variables use per-variable room for bound texts, byte strings and
 * small numbers. reset sizes the area and clears everything else; after a describe,
 * growToDescribed and allocateDescribedBuffers give output variables their storage, while the bind
 * members rewrite input variables one at a time.
 */
#include "data/client/SqlDescriptorArea.h"

#include <algorithm>

namespace korvat {

namespace {

// The bytes a fetch writes for a variable of this description.
std::size_t bufferSize(const XSQLVAR& var)
{
    switch (baseType(var)) {
    // A varying value carries its two-byte length ahead of the text: a VARCHAR(10) of one-byte
    // characters takes 12 bytes.
    case SQL_VARYING: return std::size_t(var.sqllen) + sizeof(short);
    // At least one byte, so after rounding each variable gets an address of its own in the shared
    // buffer.
    default: return std::size_t(std::max<short>(var.sqllen, 1));
    }
}

constexpr std::size_t bufferAlignment = 8;

}  // namespace

SqlDescriptorArea::SqlDescriptorArea(int capacity)
{
    reset(capacity);
}

void SqlDescriptorArea::reset(int capacity)
{
    // At least one variable, so sqln and XSQLDA_LENGTH never describe an empty area.
    capacity = std::max(capacity, 1);
    m_area.assign(XSQLDA_LENGTH(capacity), std::byte{0});
    XSQLDA* area = get();
    area->version = SQLDA_VERSION1;
    area->sqln = short(capacity);
    area->sqld = 0;
    m_buffers.clear();
    m_nullIndicators.clear();
    m_bound.clear();
    m_valueSlots.clear();
    m_describedSets.clear();
}

void SqlDescriptorArea::keepDescribedCharacterSets()
{
    m_describedSets.clear();
    for (int i = 0; i < count(); ++i)
        m_describedSets.push_back(CharacterSet::ofColumn(var(i)));
}

bool SqlDescriptorArea::growToDescribed()
{
    const int described = count();
    if (described <= capacity())
        return false;
    reset(described);
    return true;
}

void SqlDescriptorArea::allocateDescribedBuffers()
{
    const int n = count();
    auto alignedSize = [this](int i) {
        // Each buffer starts on an 8-byte boundary, so doubles and 64-bit integers are read
        // aligned: a VARCHAR(10) needing 12 bytes takes 16, and an INTEGER of 4 takes 8.
        return (bufferSize(var(i)) + bufferAlignment - 1) / bufferAlignment * bufferAlignment;
    };
    std::size_t total = 0;
    for (int i = 0; i < n; ++i)
        total += alignedSize(i);
    // One allocation for all columns, kept at one byte or more even with no columns.
    m_buffers.assign(std::max<std::size_t>(total, 1), std::byte{0});
    m_nullIndicators.assign(std::size_t(std::max(n, 1)), 0);
    std::size_t offset = 0;
    for (int i = 0; i < n; ++i) {
        // Pointers are set only after both vectors are assigned, since assign may move their
        // storage.
        var(i).sqldata = reinterpret_cast<char*>(m_buffers.data() + offset);
        var(i).sqlind = &m_nullIndicators[i];
        offset += alignedSize(i);
    }
}

void SqlDescriptorArea::bind(int index, short sqlType, const QByteArray& storage, short length)
{
    if (m_bound.size() < std::size_t(count()))
        m_bound.resize(std::size_t(count()));
    m_bound[index] = storage;
    point(index, sqlType, m_bound[index].constData(), length);
}

char* SqlDescriptorArea::textRoom(int index, short length)
{
    if (m_bound.size() < std::size_t(count()))
        m_bound.resize(std::size_t(count()));
    QByteArray& room = m_bound[index];
    room.resize(length);  // keeps its capacity from bind to bind
    point(index, SQL_TEXT, room.constData(), length);
    return room.data();
}

void SqlDescriptorArea::point(int index, short sqlType, const char* data, short length)
{
    if (m_nullIndicators.size() < std::size_t(count()))
        m_nullIndicators.assign(std::size_t(count()), 0);
    m_nullIndicators[index] = 0;
    XSQLVAR& v = var(index);
    // The nullable bit is set on every bound variable so that the server reads its indicator,
    // which is cleared here to mean a value is present.
    v.sqltype = short(sqlType | 1);
    v.sqllen = length;
    v.sqlscale = 0;
    v.sqlsubtype = 0;  // text goes as bytes of the connection's character set
    v.sqldata = const_cast<char*>(data);
    v.sqlind = &m_nullIndicators[index];
}

void SqlDescriptorArea::bindNull(int index)
{
    if (m_nullIndicators.size() < std::size_t(count()))
        m_nullIndicators.assign(std::size_t(count()), 0);
    XSQLVAR& v = var(index);
    // Keeps the described type and length; only the nullable bit and an indicator of -1 say that
    // there is no value.
    v.sqltype = short(v.sqltype | 1);
    v.sqldata = nullptr;
    m_nullIndicators[index] = -1;
    v.sqlind = &m_nullIndicators[index];
}

bool SqlDescriptorArea::isNull(int index) const
{
    const XSQLVAR& v = var(index);
    // A variable without the nullable bit is never null, whatever its indicator holds.
    return (v.sqltype & 1) && v.sqlind && *v.sqlind < 0;
}

}  // namespace korvat
