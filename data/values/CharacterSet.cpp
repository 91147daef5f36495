/*
 * Maps the server's character-set numbers and names to a CharacterSet and converts texts to and
 * from a column's bytes: UTF8 and UNICODE_FSS through Qt's UTF-8 encoder and decoder, every other
 * set through AnsiCodePage's table. encode reports a text the set cannot hold, and
 * unrepresentableTextMessage then finds the first missing character to name in its message.
 */
#include "data/values/CharacterSet.h"

#include "data/values/AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <utility>

namespace korvat {

namespace {

// The sets a point-of-sale file is likely to name, by their numbers in RDB$CHARACTER_SETS.
constexpr std::array<std::pair<int, const char*>, 9> knownNames = {{
    {CharacterSet::none, "NONE"},
    {1, "OCTETS"},
    {2, "ASCII"},
    {CharacterSet::unicodeFss, "UNICODE_FSS"},
    {CharacterSet::utf8, "UTF8"},
    {21, "ISO8859_1"},
    {39, "ISO8859_9"},
    {53, "WIN1252"},
    {CharacterSet::win1254, "WIN1254"},
}};

// The first character of the text, as a whole code point, that the code page lacks.
QString firstMissingCharacter(QStringView text, CharacterSet set)
{
    for (qsizetype at = 0; at < text.size();) {
        // A high surrogate with a unit after it is taken as a pair, so a character beyond the
        // first plane is tested and named whole; a pair at index 4 tests text.mid(4, 2).
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QStringView character = text.mid(at, length);
        QByteArray ignored;
        if (!set.encode(character, ignored))
            return character.toString();
        at += length;
    }
    return QString();
}

}  // namespace

CharacterSet CharacterSet::ofColumn(const XSQLVAR& column)
{
    // The low bit of sqltype only flags a nullable column, so it is masked off before the types
    // are compared.
    const short type = short(column.sqltype & ~1);
    if (type != SQL_TEXT && type != SQL_VARYING)
        return CharacterSet();
    // A subtype of 0x104 gives id 4, UTF8.
    return CharacterSet(column.sqlsubtype & 0xFF);
}

CharacterSet CharacterSet::named(QStringView name)
{
    const QStringView trimmed = name.trimmed();
    for (const auto& [id, known] : knownNames)
        if (trimmed.compare(QLatin1StringView(known), Qt::CaseInsensitive) == 0)
            return CharacterSet(id);
    return CharacterSet();
}

QString CharacterSet::name() const
{
    for (const auto& [id, known] : knownNames)
        if (id == m_id)
            return QString::fromLatin1(known);
    // A set not in knownNames is named by its number, such as "45".
    return QString::number(m_id);
}

QString CharacterSet::decode(QByteArrayView bytes) const
{
    if (isUtf8())
        return QString::fromUtf8(bytes);
    AnsiCodePage codePage;
    return codePage.decode(bytes);
}

bool CharacterSet::encode(QStringView text, QByteArray& bytes) const
{
    if (isUtf8()) {
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray encoded = utf8.encode(text);
        if (utf8.hasError())  // a lone surrogate
            return false;
        bytes = std::move(encoded);
        return true;
    }
    // The code page takes one byte per UTF-16 unit, so the buffer is sized to the text; a
    // surrogate or any unit not in the table makes encodeInto fail and bytes is left as it was.
    QByteArray encoded(text.size(), Qt::Uninitialized);
    if (!AnsiCodePage::encodeInto(text, encoded.data()))
        return false;
    bytes = std::move(encoded);
    return true;
}

QString unrepresentableTextMessage(QStringView text, CharacterSet set)
{
    return QStringLiteral("\"%1\" metni veritabanının %2 karakter kümesinde yazılamıyor: \"%3\" karakteri bu "
                          "kümede yok")
        .arg(text.toString(), set.name(), firstMissingCharacter(text, set));
}

}  // namespace korvat
