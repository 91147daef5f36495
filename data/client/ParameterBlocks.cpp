/*
 * Turns the text parameter lists of a connection and a transaction into the byte blocks the client
 * library takes. Each line is split into a lower-cased name, with its isc_dpb_ or isc_tpb_ prefix
 * removed, and a value. The name picks the item code. A text value, encoded in the ANSI code page,
 * follows as a one-byte length and its bytes. Unknown or unsupported names and values that do not
 * fit throw LayerError.
 */
#include "data/client/ParameterBlocks.h"

#include "data/values/AnsiCodePage.h"
#include "data/values/Errors.h"

#include <ibase.h>

#include <QtEndian>
#include <array>

namespace korvat {

namespace {

struct SplitLine {
    QString name;
    QString value;
};

// "name=value" or a bare name; the name in lower case without its prefix.
SplitLine splitLine(const QString& line, QLatin1StringView prefix)
{
    SplitLine split;
    // Only the first '=' splits, so a value may itself hold '='. Only the name is trimmed:
    // "ISC_DPB_User_Name = sys" gives the name "user_name" and the value " sys", its space kept.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    split.name = (equals < 0 ? line : line.left(equals)).trimmed().toLower();
    if (equals >= 0)
        split.value = line.mid(equals + 1);
    // The prefix is matched after lower-casing, so "ISC_TPB_wait" and "wait" name the same item.
    if (split.name.startsWith(prefix))
        split.name.remove(0, prefix.size());
    return split;
}

void appendCounted(QByteArray& block, const QByteArray& bytes, const QString& what)
{
    // The length goes in a single byte, so a value may have at most 255 bytes.
    if (bytes.size() > 255)
        throw LayerError(QStringLiteral("Parameter value too long for %1").arg(what));
    block.append(char(bytes.size()));
    block.append(bytes);
}

// The transaction constants in their standard order: each name stands for its
// position in the list, counting from 1.
constexpr std::array<const char*, 23> transactionConstantNames = {
    "consistency",      "concurrency",  "shared",         "protected",   "exclusive",   "wait",
    "nowait",           "read",         "write",          "lock_read",   "lock_write",  "verb_time",
    "commit_time",      "ignore_limbo", "read_committed", "autocommit",  "rec_version", "no_rec_version",
    "restart_requests", "no_auto_undo", "no_savepoint",   "exclusivity", "wait_time"};

// Returns the position counted from 1, so "read_committed" gives 15. 0 means the name is unknown,
// and the caller turns it into an error.
int transactionConstant(const QString& name)
{
    for (std::size_t i = 0; i < transactionConstantNames.size(); ++i)
        if (name == QLatin1StringView(transactionConstantNames[i]))
            return int(i) + 1;
    return 0;
}

}  // namespace

QByteArray buildDatabaseParameterBlock(const QStringList& parameters)
{
    AnsiCodePage codePage;
    // The version byte is written even when no line follows.
    QByteArray block(1, char(isc_dpb_version1));
    for (const QString& line : parameters) {
        if (line.isEmpty())
            continue;
        const SplitLine item = splitLine(line, QLatin1StringView("isc_dpb_"));
        char code = 0;
        if (item.name == QLatin1StringView("user_name"))
            code = isc_dpb_user_name;
        else if (item.name == QLatin1StringView("password"))
            code = isc_dpb_password;
        else
            throw LayerError(QStringLiteral("DPB Constant (isc_dpb_%1) is unknown").arg(item.name));
        block.append(code);
        appendCounted(block, codePage.encode(item.value), item.name);
    }
    return block;
}

QByteArray buildTransactionParameterBlock(const QStringList& parameters)
{
    QByteArray block;
    if (parameters.isEmpty())
        return block;
    AnsiCodePage codePage;
    block.append(char(isc_tpb_version3));
    for (const QString& line : parameters) {
        // Unlike the database block, a line of only spaces is skipped here.
        if (line.trimmed().isEmpty())
            continue;
        const SplitLine item = splitLine(line, QLatin1StringView("isc_tpb_"));
        const int code = transactionConstant(item.name);
        if (code == 0)
            throw LayerError(QStringLiteral("TPB Constant (isc_tpb_%1) is unknown").arg(item.name));
        const QLatin1StringView name(transactionConstantNames[code - 1]);
        // These three names are known, but they are refused with their own error.
        if (name == QLatin1StringView("verb_time") || name == QLatin1StringView("commit_time") ||
            name == QLatin1StringView("autocommit"))
            throw LayerError(QStringLiteral("TPB Constant (isc_tpb_%1) is unsupported").arg(name));
        // Each item starts with its code byte. Names other than the three below take no value, and
        // any text after '=' is ignored for them.
        block.append(char(code));
        if (name == QLatin1StringView("lock_read") || name == QLatin1StringView("lock_write")) {
            // Both lock items are followed by a table name as a counted string.
            appendCounted(block, codePage.encode(item.value), item.name);
        } else if (name == QLatin1StringView("wait_time")) {
            bool ok = false;
            // For example, "wait_time=10" appends 4, then 0A 00 00 00. A value that is not a whole
            // number throws.
            const qint32 seconds = item.value.trimmed().toInt(&ok);
            if (!ok)
                throw LayerError(QStringLiteral("Invalid wait_time value '%1'").arg(item.value));
            block.append(char(4));
            char bytes[4];
            qToLittleEndian(seconds, bytes);
            block.append(bytes, 4);
        }
    }
    return block;
}

}  // namespace korvat
