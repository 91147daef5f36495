/*
 * Turns caught exceptions into the text the operator reads. messageForErrorBox goes down through
 * nested errors with innermostMessage, takes the deepest non-empty message that messageOf gives,
 * and adds a period where withPeriodIfNeeded finds one missing; startupFailureText and
 * errorTypeName fill the start-up failure box.
 */
#include "data/values/ErrorText.h"

#include "data/values/Errors.h"

#include <stdexcept>

namespace {

QString lostConnectionLine()
{
    return QStringLiteral("Sunucuyla bağlantı koptu (sunucu kapanmış ya da ağ kesilmiş olabilir).");
}

QString messageOf(const std::exception& error)
{
    // The server's words on a lost connection are the client library's
    // English; the operator reads first what happened.
    if (auto lost = dynamic_cast<const korvat::ConnectionLostError*>(&error))
        return lost->message().isEmpty() ? lostConnectionLine()
                                         : lostConnectionLine() + QLatin1Char('\n') + lost->message();
    if (auto dataError = dynamic_cast<const korvat::DataError*>(&error))
        return dataError->message();
    return QString::fromUtf8(error.what());
}

// Recurses through std::rethrow_if_nested. An error with nothing nested falls through the try. A
// nested error that is no std::exception, or whose innermost message is empty, leaves the outer
// error's own message.
QString innermostMessage(const std::exception& error)
{
    // A failed transfer's message already holds its error's, with the lines around it.
    if (dynamic_cast<const korvat::TransferFailedError*>(&error))
        return messageOf(error);
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        const QString message = innermostMessage(inner);
        if (!message.isEmpty())
            return message;
    } catch (...) {
    }
    return messageOf(error);
}

}  // namespace

QString messageForErrorBox(const std::exception_ptr& error)
{
    try {
        // Rethrowing is the way to reach the stored exception as a typed reference.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return messageForErrorBox(caught);
    } catch (...) {
        // Not one of ours nor of the standard library: nothing to read from it.
        return messageForErrorBox(std::runtime_error("Unknown error"));
    }
}

QString withPeriodIfNeeded(const QString& message)
{
    // Compares by character code: "Done" becomes "Done.", while text ending in ')' or '!', which
    // sort below '.', is left as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString messageForErrorBox(const std::exception& error)
{
    return withPeriodIfNeeded(innermostMessage(error));
}

QString startupFailureText(const QString& typeName, const QString& moduleName, quintptr address,
                           const QString& message)
{
    // Here a period follows any last character but '.', unlike withPeriodIfNeeded.
    const QString period =
        !message.isEmpty() && !message.endsWith(QLatin1Char('.')) ? QStringLiteral(".") : QString();
    return QStringLiteral("Exception %1 in module %2 at %3.\r\n%4%5\r\n")
        .arg(typeName, moduleName,
             QStringLiteral("%1").arg(address, int(sizeof(quintptr) * 2), 16, QLatin1Char('0')).toUpper(),
             message, period);
}

QString errorTypeName(const std::exception& error)
{
    if (auto dataError = dynamic_cast<const korvat::DataError*>(&error))
        return QString::fromLatin1(dataError->typeName());
    return QStringLiteral("Exception");
}
